#pragma once
// Starts the analytics service when its object is first shown and sends the named design events
// of the screens. Its object is shown by AnalyticsManager, which owns it.

#include "diagnostics/AnalyticsEventsFile.h"
#include "engine/Component.h"
#include "engine/SettingsFields.h"

#include <optional>
#include <string>

class DesignEventsManager : public engine::Component {
public:
    static constexpr const char* DEFAULT_EVENTS_FILE = "analytics.jsonl";

    // The application's identity at the analytics service and the file (a name in the data
    // folder) that the desktop stand-in of the service writes.
    struct Settings {
        std::string appId = "zembrik-desktop";
        std::string appKey;
        std::string eventsFile = DEFAULT_EVENTS_FILE;
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("appId", &Settings::appId),
                              secret("appKey", &Settings::appKey, "ZEMBRIK_ANALYTICS_KEY"),
                              field("eventsFile", &Settings::eventsFile, Check::nonEmpty)};
        }
    };
    Settings settings;

    static constexpr const char* SIGNUPGEUST = "guiClick:signupGuest";  // spelling kept: the name other code and tools know it by
    static constexpr const char* SIGNUPFB = "guiClick:signupFB";
    static constexpr const char* SIGNUPGOOGLE = "guiClick:signupGoogle";
    static constexpr const char* OPENPRIVATELOBBY = "Private:homepage:openLobby";
    static constexpr const char* FRIENDSOPENLOBBY = "Private:friends:openLobby";
    static constexpr const char* OPENTABLE = "Private:lobby:openTable";
    static constexpr const char* JOINFROMINVITE = "Private:home:joinFromInvite";
    static constexpr const char* FRIENDJOINTABLE = "Private:friends:joinTable";
    static constexpr const char* JOINWITHCODE = "Private:home:joinWithCode";
    static constexpr const char* JOINTABLE = "Public:home:joinTable";
    static constexpr const char* INVITEFRIENDTABLE = "Private:table:inviteFriend";
    static constexpr const char* INVITEFRIENDLOBBY = "Private:lobby:inviteFriend";
    static constexpr const char* SHARECODE = "Private:lobby:shareCode";
    static constexpr const char* ALLOW = "Permission:allow";

    // One design event, with no value. Before the service has started the event is dropped
    // with a warning.
    void sendDesignEvent(const std::string& eventName);

    [[nodiscard]] bool isStarted() const { return service_.has_value(); }
    // Where the events go once started.
    [[nodiscard]] std::filesystem::path eventsPath() const;

    // For tests: the clock the service stamps events with.
    AnalyticsEventsFile::Clock clock = std::chrono::system_clock::now;

protected:
    void awake() override;

private:
    std::optional<AnalyticsEventsFile> service_;
};
