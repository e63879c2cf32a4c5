// The main menu: a returning player's first scene, and where leaving a table comes back to.

#include "Scenes.h"

#include "app/scenes/LocalizedLabels.h"
#include "app/scenes/MainMenuSceneWiring.h"
#include "engine/Engine.h"
#include "engine/Layout.h"

namespace app {

void registerMainMenuScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(context.settings.scenes.mainMenu, [context](engine::Scene& scene) {
        const auto layout = engine::loadLayout(scene, context.assetRoot / "layouts/MainMenu.json");
        for (engine::Node* root : layout.roots) localizeLabels(*root);
        wireMainMenuScene(scene, context.settings, context.joinCode, context.cameras);
    });
}

}  // namespace app
