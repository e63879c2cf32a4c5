// The disconnect screen: loaded on top of whatever runs when the connection is lost. Its covers,
// the question after the last attempt, and the question's two buttons.

#include "Scenes.h"

#include "app/scenes/ConnectionWiring.h"
#include "app/scenes/LocalizedLabels.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Ui.h"

namespace app {

void registerDisconnectScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(context.settings.scenes.disconnect, [context](engine::Scene& scene) {
        const auto layout = engine::loadLayout(scene, context.assetRoot / "layouts/Disconnect.json");
        for (engine::Node* root : layout.roots) localizeLabels(*root);
        engine::Node& root = *scene.find("Disconnect");
        auto& manager = root.add<DisconnectManager>();
        manager.settings = disconnectManagerSettings(context.settings);
        auto& refs = manager.references;
        refs.noInternetCover = &root.child("NoInternetCover");
        refs.reconnectingSocketCover = &root.child("ReconnectingSocketCover");
        refs.disconnectFromServerPanel = &root.child("DisconnectFromServerPanel");
        refs.noInternetConnectionPanel = &root.child("NoInternetConnectionPanel");
        auto& question = *refs.disconnectFromServerPanel;
        question.child("TryAgainButton").require<engine::Button>().onClick.subscribe(&manager, &DisconnectManager::tryAgain);
        question.child("ContactUsButton").require<engine::Button>().onClick.subscribe(&manager, &DisconnectManager::contactUs);
    });
}

}  // namespace app
