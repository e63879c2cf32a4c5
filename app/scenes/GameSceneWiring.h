#pragma once
// Binds the table's components and its heads-up display to the nodes of the "Game" layout.
// Throws std::out_of_range naming the first element the layout lacks.

#include "app/scenes/Scenes.h"
#include "app/settings/Settings.h"
#include "table/GameSceneBinding.h"

class GameHUD;
namespace engine {
class Scene;
}

namespace app {

struct WiredGameScene {
    GameScene table;
    GameHUD* hud = nullptr;
};

// The conferences' calls come from `makeCall` (none: the table plays without video).
WiredGameScene wireGameScene(engine::Scene& scene, const Settings& settings, const CallMaker& makeCall = {});

}  // namespace app
