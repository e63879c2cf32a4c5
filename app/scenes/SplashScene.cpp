// The splash: its layout, the update checks and the screen that drives them.

#include "Scenes.h"

#include "app/scenes/LocalizedLabels.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "startup/SplashManager.h"
#include "startup/UpdateManager.h"

namespace app {

namespace {

// Narrows the app's settings to what the splash manager takes.
SplashManager::Settings splashSettings(const Settings& s) {
    SplashManager::Settings out;
    out.mainMenuScene = s.scenes.mainMenu;
    out.onBoardingScene = s.scenes.onBoarding;
    out.loadingTime = s.startup.loadingTime;
    // Keeps the patience one above the server's connect timeout: a timeout of 10 gives 11.
    out.connectPatience = s.server.connectTimeout + 1;
    return out;
}

}  // namespace

void registerSplashScene(engine::Engine& engine, const SceneContext& context) {
    // The context is captured by copy, so the callback does not depend on the caller's object
    // still being there when the scene is built.
    engine.registerScene(context.settings.scenes.splash, [context](engine::Scene& scene) {
        const auto layout = engine::loadLayout(scene, context.assetRoot / "layouts/Splash.json");
        for (engine::Node* root : layout.roots) localizeLabels(*root);
        // The layout must hold a node named "Splash"; both managers are added to it.
        auto& splash = *scene.find("Splash");
        auto& updates = splash.add<UpdateManager>();
        updates.settings = context.settings.startup;
        auto& manager = splash.add<SplashManager>();
        manager.settings = splashSettings(context.settings);
        // The paths below start at the Splash node and must match the names in Splash.json.
        // Addresses are stored, so these nodes and components must stay in place while the manager
        // uses them.
        auto& refs = manager.refs;
        refs.updateManager = &updates;
        refs.serverText = &splash.child("Server").require<engine::Text>();
        refs.versionText = &splash.child("Version").require<engine::Text>();
        refs.statusText = &splash.child("Status").require<engine::Text>();
        refs.noticeText = &splash.child("Notice").require<engine::Text>();
        refs.loadingBar = &splash.child("LoadingBar/Fill").require<engine::Image>();
        refs.updatePanel = &splash.child("UpdateRequired");
        refs.updateButton = &splash.child("UpdateRequired/Panel/Update").require<engine::Button>();
        refs.offerPanel = &splash.child("UpdateOffered");
        refs.offerUpdateButton = &splash.child("UpdateOffered/Panel/Update").require<engine::Button>();
        refs.laterButton = &splash.child("UpdateOffered/Panel/Later").require<engine::Button>();
    });
}

}  // namespace app
