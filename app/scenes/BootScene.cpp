// The boot scene: the services that live for the whole run, made once, then the splash.

#include "Scenes.h"

#include "app/scenes/ConnectionWiring.h"
#include "app/scenes/LocalizedLabels.h"
#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/CustomPushManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "diagnostics/LogManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "localization/LocalizationManager.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/NetworkManager.h"
#include "startup/PortraitHint.h"
#include "startup/signin/CustomFacebookManager.h"
#include "startup/signin/SocialAuthManager.h"
#include "engine/Device.h"
#include "startup/signin/StandInSocialNetwork.h"

namespace app {

namespace {

class Boot : public engine::Component {
public:
    explicit Boot(std::string next) : next_(std::move(next)) {}

protected:
    void start() override { engine().loadScene(next_); }

private:
    std::string next_;
};

void configure(NetworkManager& network, const ServerSettings& s, const std::string& disconnectScene) {
    network.settings = s;
    network.disconnectSceneName = disconnectScene;
    network.setBasicInfo();
}

// This installation's account at the social network's stand-in: an id and a secret of its own,
// made once and kept owner-only, as is the access token of its last sign-in. Never the device id, which alone signs in and which the
// social id would show to friends.
std::shared_ptr<QuorvexUtilities::Social::SocialNetworkSdk> socialNetwork(engine::Engine& engine,
                                                                         const SocialSettings& s) {
    const auto& folder = engine.device().dataFolder;
    const std::string account = engine::ownerOnlyId(folder / "social-stand-in-id");
    return std::make_shared<QuorvexUtilities::Social::StandInSocialNetwork>(
        engine, s.graphUrl, QuorvexUtilities::Social::StandInAccount{"desktop-" + account, "Player " + account.substr(0, 4),
                                                                     engine::ownerOnlyId(folder / "social-stand-in-secret")},
        folder / "social-stand-in-token");
}

}  // namespace

void registerBootScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(kBootScene, [context](engine::Scene& scene) {
        auto& root = scene.createRoot("Services");
        root.addChild("LogManager").add<LogManager>();
        configure(root.addChild("NetworkManager").add<NetworkManager>(), context.settings.server,
                  context.settings.scenes.disconnect);
        configureConnectionHandler(root.addChild("ConnectionHandler").add<ConnectionHandler>(), context.settings);
        QuorvexUtilities::Localization::LocalizationSettings localization;
        for (const auto& doc : context.settings.assets.localization.languagesJson)
            localization.languagesJson.push_back(assetPath(context.settings.assets, doc));
        localization.fonts = context.settings.assets.fonts;
        root.addChild("LocalizationManager").add<QuorvexUtilities::Localization::LocalizationManager>(localization);
        auto& analytics = root.addChild("AnalyticsManager");
        auto& designNode = analytics.addChild("DesignEvents");
        designNode.setActive(false);  // shown by AnalyticsManager when it comes up
        auto& design = designNode.add<DesignEventsManager>();
        design.settings = context.settings.analytics;
        analytics.add<AnalyticsManager>().designEvents = &design;
        // The desktop has no push service; the main menu gives it the handler that sends the id.
        root.addChild("CustomPushManager").add<CustomPushManager>();
        auto& facebook = root.addChild("CustomFacebookManager").add<CustomFacebookManager>(
            CustomFacebookManager::Settings{context.settings.social.graphUrl},
            socialNetwork(root.engine(), context.settings.social));
        analytics.get<AnalyticsManager>()->appEvents = [&facebook](const std::string& name) {
            return facebook.sendLogCustomEvent(name);
        };
        root.addChild("SocialAuthManager").add<SocialAuthManager>();
        const auto hint = engine::loadLayout(scene, context.assetRoot / "layouts/PortraitHint.json");
        engine::Node& hintRoot = *hint.roots.front();
        localizeLabels(hintRoot);
        hintRoot.add<PortraitHint>().cover = &hintRoot.child("Cover");
        scene.createRoot("Boot").add<Boot>(context.settings.scenes.splash);
    });
}

}  // namespace app
