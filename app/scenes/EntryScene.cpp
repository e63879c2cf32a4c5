// The way in: the entry layout with its status line and Play button.

#include "Scenes.h"

#include "menu/TableEntry.h"
#include "engine/Engine.h"
#include "app/scenes/LocalizedLabels.h"
#include "engine/Layout.h"

namespace app {

// Registers under the main menu's scene name, the same one registerMainMenuScene uses, so code
// that loads that name needs no change to arrive here.
void registerEntryScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(context.settings.scenes.mainMenu, [context](engine::Scene& scene) {
        const auto layout = engine::loadLayout(scene, context.assetRoot / "layouts/Entry.json");
        for (engine::Node* root : layout.roots) localizeLabels(*root);
        auto& background = *scene.find("Background");
        auto& entry = scene.createRoot("TableEntry").add<TableEntry>();
        entry.refs.status = &background.child("Status").require<engine::Text>();
        entry.refs.play = &background.child("Play").require<engine::Button>();
        entry.gameScene = context.settings.scenes.game;
        // One more than the network's own connect timeout, so an attempt that uses all its time
        // ends before the entry gives up: a timeout of 10 gives 11.
        entry.connectPatience = context.settings.server.connectTimeout + 1;
    });
}

}  // namespace app
