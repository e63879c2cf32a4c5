// The boot scene: the services that live for the whole run, made once, then the way in.

#include "Scenes.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "diagnostics/LogManager.h"
#include "engine/Engine.h"
#include "localization/LocalizationManager.h"
#include "menu/MyUtilities.h"
#include "server_link/NetworkManager.h"
#include "startup/signin/CustomFacebookManager.h"
#include "startup/signin/SocialAuthManager.h"
#include "startup/signin/StandInSocialNetwork.h"

namespace app {

namespace {

// Until the splash screen hands over: connect, fetch the profile, then sign-in for a first-time
// player and the main menu for everyone else.
class Boot : public engine::Component {
public:
    Boot(std::string onBoarding, std::string mainMenu, double patience)
        : onBoarding_(std::move(onBoarding)), mainMenu_(std::move(mainMenu)), patience_(patience) {}

protected:
    void start() override { startRoutine(wayIn()); }

private:
    engine::Routine wayIn() {
        // The services come up in this frame; the way in begins in the next, as a scene of its
        // own would (and a test can hand NetworkManager its client in between).
        co_await engine::nextFrame();
        NetworkManager& network = *NetworkManager::Instance;
        if (!network.isConnected()) network.connect();
        const double until = engine().time() + patience_;
        while (!network.isConnected()) {
            if (engine().time() > until) {
                engine().log().error("Cannot reach the game server at " + network.serverAddress() + ". Is it running?");
                co_return;
            }
            co_await engine::seconds(0.1);
        }
        network.proxyManager.userProxy.requestUserProfile();
        while (!network.proxyManager.userProxy.user && engine().time() < until) co_await engine::seconds(0.05);
        engine().loadScene(MyUtilities::isFirstEntry(engine().preferences()) ? onBoarding_ : mainMenu_);
    }

    std::string onBoarding_;
    std::string mainMenu_;
    double patience_;
};

// This installation's account at the social network's stand-in.
std::shared_ptr<QuorvexUtilities::Social::SocialNetworkSdk> socialNetwork(engine::Engine& engine,
                                                                         const SocialSettings& s) {
    const std::string& device = engine.device().deviceId;
    return std::make_shared<QuorvexUtilities::Social::StandInSocialNetwork>(
        engine, s.graphUrl, "desktop-" + device, "Player " + device.substr(0, 4));
}

void configure(NetworkManager& network, const ServerSettings& s, const std::string& disconnectScene) {
    network.settings = s;
    network.disconnectSceneName = disconnectScene;
    network.setBasicInfo();
}

}  // namespace

void registerBootScene(engine::Engine& engine, const SceneContext& context) {
    engine.registerScene(kBootScene, [context](engine::Scene& scene) {
        auto& root = scene.createRoot("Services");
        root.addChild("LogManager").add<LogManager>();
        configure(root.addChild("NetworkManager").add<NetworkManager>(), context.settings.server,
                  context.settings.scenes.disconnect);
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
        auto& facebook = root.addChild("CustomFacebookManager").add<CustomFacebookManager>(
            CustomFacebookManager::Settings{context.settings.social.graphUrl},
            socialNetwork(root.engine(), context.settings.social));
        analytics.get<AnalyticsManager>()->appEvents = [&facebook](const std::string& name) {
            facebook.sendLogCustomEvent(name);
        };
        root.addChild("SocialAuthManager").add<SocialAuthManager>();
        scene.createRoot("Boot").add<Boot>(context.settings.scenes.onBoarding, context.settings.scenes.mainMenu,
                                           context.settings.server.connectTimeout + 1);
    });
}

}  // namespace app
