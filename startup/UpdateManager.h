#pragma once
// The splash screen's two HTTP checks: which backend to use (the app's version is appended to the
// server-selection address), and whether this version may still play or should be updated.
// An answer that cannot be used is refused with a log line and an event that says why, so the
// start-up goes on instead of waiting for a handler that never runs.

#include "engine/Component.h"
#include "engine/Event.h"
#include "protocol/records/StartupRecords.h"
#include "startup/StartupSettings.h"

#include <functional>
#include <string>

class UpdateManager : public engine::Component {
public:
    StartupSettings settings;  // the two addresses; the loading time is the splash's

    engine::Event<const std::string&> onSelectServerDataReceived;  // the server's name
    engine::Event<const std::string&> onHardUpdate;                // the store address
    engine::Event<const std::string&> onSoftUpdate;                // the store address
    engine::Event<> onUpToDate;
    // Why the answer was refused; the server stays as configured.
    engine::Event<const std::string&> onServerSelectionRefused;
    // Why the answer was refused; no update is asked for.
    engine::Event<const std::string&> onVersionRefused;

    void getServer();
    void getVersion();
    engine::Routine GetRequest(std::string url, std::function<void(const std::string&)> callback,
                               std::function<void(const std::string&)> failure);
    void serverSelectServerDataReceived(const std::string& rawData);
    void versionReceived(const std::string& rawData);
    // The app's version against `compareTo`: -1 older, 0 the same, 1 newer. Throws
    // std::invalid_argument, naming the culprit, when either is not a well-formed version.
    [[nodiscard]] int compareVersion(const std::string& compareTo) const;
    [[nodiscard]] std::string getStoreUrl(const QuorvexUtilities::ServerLink::VersionResponse& response) const;

private:
    void refuseServerSelection(const std::string& why);
    void refuseVersion(const std::string& why);
};
