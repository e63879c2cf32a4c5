/*
 * Makes two HTTP requests and turns each into a single event. A body goes to a parsing method that
 * raises the result; a network failure, unreadable JSON or a malformed version goes to a refuse
 * method that logs the reason and raises it. The two checks do not call each other: whoever
 * handles the first one's events calls getVersion().
 */
#include "UpdateManager.h"

#include "engine/Engine.h"
#include "protocol/wire/FromJson.h"
#include "protocol/wire/WireError.h"
#include "startup/Version.h"

#include <stdexcept>

using QuorvexUtilities::ServerLink::ServerSelectionResponse;
using QuorvexUtilities::ServerLink::VersionResponse;
namespace wire = QuorvexUtilities::ServerLink::wire;

namespace {

// `what` names the culprit in the message and may be empty when the caller adds its own name. For
// "1.x" and "the app's version" the message starts "the app's version '1.x' is not a version";
// with an empty `what` it starts at the quoted text.
std::vector<std::uint64_t> requireVersion(const std::string& text, const std::string& what) {
    auto parts = QuorvexUtilities::Startup::parseVersion(text);
    if (!parts)
        throw std::invalid_argument((what.empty() ? "" : what + " ") + "'" + text +
                                    "' is not a version (decimal numbers joined by '.')");
    return *parts;
}

}  // namespace

void UpdateManager::getServer() {
    startRoutine(GetRequest(
        settings.serverSelectionUrl + engine().device().appVersion,
        [this](const std::string& body) { serverSelectServerDataReceived(body); },
        [this](const std::string& error) { refuseServerSelection("the server selection could not be reached: " + error); }));
}

void UpdateManager::getVersion() {
    startRoutine(GetRequest(
        settings.versionUrl, [this](const std::string& body) { versionReceived(body); },
        [this](const std::string& error) { refuseVersion("the version check could not be reached: " + error); }));
}

// The address and both handlers are taken by value because the routine outlives the call that
// starts it. References to the caller's temporaries would dangle once the routine suspends at
// co_await.
engine::Routine UpdateManager::GetRequest(std::string url, std::function<void(const std::string&)> callback,
                                          std::function<void(const std::string&)> failure) {
    const engine::WebResponse response = co_await engine().web().get(url);
    // An HTTP error status still carries a body: it goes to the callback like any other.
    if (response.isNetworkError) failure(url + ": " + response.error);
    else callback(response.text);
}

void UpdateManager::serverSelectServerDataReceived(const std::string& rawData) {
    engine().log().info("Server selection: " + rawData);
    ServerSelectionResponse answer;
    try {
        answer = wire::fromJson<ServerSelectionResponse>(rawData);
    } catch (const wire::WireError& e) {
        refuseServerSelection(std::string("the server selection's answer is not readable: ") + e.what());
        return;
    }
    // The name goes out as received; what it means is for the subscribers to decide.
    onSelectServerDataReceived.raise(answer.server);
}

void UpdateManager::versionReceived(const std::string& rawData) {
    engine().log().info("Version: " + rawData);
    VersionResponse answer;
    try {
        answer = wire::fromJson<VersionResponse>(rawData);
    } catch (const wire::WireError& e) {
        refuseVersion(std::string("the version check's answer is not readable: ") + e.what());
        return;
    }
    // Puts the JSON key in front of the error, since compareVersion() knows only the text and not
    // which field it came from.
    auto against = [this](const char* key, const std::string& version) {
        try {
            return compareVersion(version);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(std::string(key) + ": " + e.what());
        }
    };
    int forced = 0;
    int soft = 0;
    // The app's own version is checked first, so that a bad one is not blamed on
    // force_update_version. Both comparisons finish before any event is raised, so a malformed
    // soft version refuses the whole answer even when the forced one alone would have decided it.
    try {
        (void)requireVersion(engine().device().appVersion, "the app's version");
        forced = against("force_update_version", answer.force_update_version);
        soft = against("soft_update_version", answer.soft_update_version);
    } catch (const std::invalid_argument& e) {
        refuseVersion(e.what());
        return;
    }
    // A negative result means the app is older than that version, and forced wins when both are
    // negative. App 1.4.2 with force 1.4.0 and soft 1.5.0 gives 1 and -1, a soft update; with
    // force 1.5.0 it is a hard one. An app equal to the soft version counts as up to date.
    if (forced < 0) onHardUpdate.raise(getStoreUrl(answer));
    else if (soft >= 0) onUpToDate.raise();
    else onSoftUpdate.raise(getStoreUrl(answer));
}

int UpdateManager::compareVersion(const std::string& compareTo) const {
    const auto app = requireVersion(engine().device().appVersion, "the app's version");
    return QuorvexUtilities::Startup::compareVersions(app, requireVersion(compareTo, ""));
}

std::string UpdateManager::getStoreUrl(const VersionResponse& response) const {
    // Every platform other than Android gets the iOS address.
    return engine().device().platform == engine::RuntimePlatform::Android ? response.android_url : response.ios_url;
}

void UpdateManager::refuseServerSelection(const std::string& why) {
    engine().log().warning("Server selection refused: " + why + "; staying on the configured server");
    onServerSelectionRefused.raise(why);
}

void UpdateManager::refuseVersion(const std::string& why) {
    engine().log().warning("Version check refused: " + why + "; no update is asked for");
    onVersionRefused.raise(why);
}
