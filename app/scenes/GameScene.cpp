// The table scene: its layout, the table's components bound to it, and the heads-up display.

#include "Scenes.h"

#include "app/scenes/GameSceneWiring.h"
#include "engine/Engine.h"
#include "engine/Layout.h"

namespace app {

void registerGameScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(context.settings.scenes.game, [context](engine::Scene& scene) {
        engine::loadLayout(scene, context.assetRoot / "layouts/Game.json");
        wireGameScene(scene, context.settings);
    });
}

}  // namespace app
