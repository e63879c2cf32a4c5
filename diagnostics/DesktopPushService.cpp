/*
 * Answers initialisation with a log line only, keeping nothing from the options.
 */
#include "diagnostics/DesktopPushService.h"

#include "engine/Log.h"

void DesktopPushService::initialise(const Options& options) {
    log_.info(std::string(NOT_AVAILABLE) + " (application id " + options.appId + "); no push id is handed out");
}
