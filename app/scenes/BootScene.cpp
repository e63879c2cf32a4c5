// The boot scene: the services that live for the whole run, made once, then the way in.

#include "Scenes.h"

#include "app/scenes/ConnectionWiring.h"
#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "diagnostics/LogManager.h"
#include "engine/Engine.h"
#include "localization/LocalizationManager.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/NetworkManager.h"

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
    network.isProduction = s.isProduction;
    network.protocole = s.protocole;
    network.productionUrl = s.productionUrl;
    network.productionPort = s.productionPort;
    network.productionKey = s.productionKey;
    network.developmentUrl = s.developmentUrl;
    network.developmentPort = s.developmentPort;
    network.developmentKey = s.developmentKey;
    network.connectTimeout = std::chrono::seconds(static_cast<long>(s.connectTimeout));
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
        root.addChild("ConnectionHandler").add<ConnectionHandler>().settings =
            connectionHandlerSettings(context.settings);
        QuorvexUtilities::Localization::LocalizationSettings localization;
        for (const auto& doc : context.settings.assets.localization.languagesJson)
            localization.languagesJson.push_back(assetPath(context.settings.assets, doc));
        localization.LTRFont = context.settings.assets.fonts.LTRFont;
        localization.RTLFont = context.settings.assets.fonts.RTLFont;
        root.addChild("LocalizationManager").add<QuorvexUtilities::Localization::LocalizationManager>(localization);
        auto& analytics = root.addChild("AnalyticsManager");
        auto& designNode = analytics.addChild("DesignEvents");
        designNode.setActive(false);  // shown by AnalyticsManager when it comes up
        auto& design = designNode.add<DesignEventsManager>();
        design.appId = context.settings.analytics.appId;
        design.appKey = context.settings.analytics.appKey;
        design.eventsFile = context.settings.analytics.eventsFile;
        analytics.add<AnalyticsManager>().designEvents = &design;
        scene.createRoot("Boot").add<Boot>(context.settings.scenes.mainMenu);
    });
}

}  // namespace app
