// The table scene: its layout, the table's components bound to it, and the heads-up display.

#include "Scenes.h"

#include "app/scenes/GameSceneWiring.h"
#include "engine/Engine.h"
#include "app/scenes/LocalizedLabels.h"
#include "engine/Layout.h"

namespace app {

void registerGameScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(context.settings.scenes.game, [context](engine::Scene& scene) {
        const auto layout = engine::loadLayout(scene, context.assetRoot / "layouts/Game.json");
        for (engine::Node* root : layout.roots) localizeLabels(*root);
        wireGameScene(scene, context.settings, context.makeCall);
    });
}

}  // namespace app
