/*
 * Chooses the events file, starts the service in awake() and forwards each design event to it. An
 * empty service_ means not started.
 */
#include "diagnostics/DesignEventsManager.h"

#include "engine/Engine.h"
#include "engine/Node.h"

std::filesystem::path DesignEventsManager::eventsPath() const {
    std::filesystem::path name(settings.eventsFile);
    // Only a plain file name: the setting must not point the events out of the data folder.
    if (name.empty() || name != name.filename() || name == "." || name == "..") {
        engine().log().error("Analytics: eventsFile must be a file name in the data folder, not '" + settings.eventsFile +
                             "'; writing to " + DEFAULT_EVENTS_FILE);
        name = DEFAULT_EVENTS_FILE;
    }
    return engine().device().dataFolder / name;
}

void DesignEventsManager::awake() {
    if (!settings.appKey.empty()) engine().log().redact(settings.appKey);
    service_.emplace(eventsPath(), engine().log(), clock);
    engine().log().info("Analytics: events of " + (settings.appId.empty() ? std::string("the app") : settings.appId) + " go to " +
                        service_->file().string());
}

void DesignEventsManager::sendDesignEvent(const std::string& eventName) {
    if (!service_) {
        engine().log().warning("Analytics: the design event '" + eventName +
                               "' was dropped because the analytics service has not started");
        return;
    }
    // The result can be ignored because append() logs its own failures.
    service_->append(eventName);
}
