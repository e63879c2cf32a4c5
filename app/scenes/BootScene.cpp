// The boot scene: the services that live for the whole run, made once, then the splash.

#include "Scenes.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "diagnostics/LogManager.h"
#include "engine/Engine.h"
#include "localization/LocalizationManager.h"
#include "server_link/NetworkManager.h"
#include "startup/signin/CustomFacebookManager.h"
#include "startup/signin/SocialAuthManager.h"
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

// This installation's account at the social network's stand-in.
std::shared_ptr<QuorvexUtilities::Social::SocialNetworkSdk> socialNetwork(engine::Engine& engine,
                                                                         const SocialSettings& s) {
    const std::string& device = engine.device().deviceId;
    return std::make_shared<QuorvexUtilities::Social::StandInSocialNetwork>(
        engine, s.graphUrl, "desktop-" + device, "Player " + device.substr(0, 4));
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
        scene.createRoot("Boot").add<Boot>(context.settings.scenes.splash);
    });
}

}  // namespace app
