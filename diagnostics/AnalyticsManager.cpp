/*
 * Passes design events on to the DesignEventsManager and reports the first completed turn through
 * appEvents. A stored preference marks the turn as reported, while turnCompletePending_ lives in
 * memory only and makes update() try again until the event is accepted.
 */
#include "diagnostics/AnalyticsManager.h"

#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void AnalyticsManager::awake() {
    // A copy that loses the claim stops here, before it shows or keeps its own design events
    // object.
    if (!claimInstance()) return;
    if (!designEvents) {
        engine().log().warning("AnalyticsManager on '" + node().path() +
                               "' has no DesignEventsManager; design events will not be sent");
        return;
    }
    engine().keepAlive(designEvents->node());
    designEvents->node().setActive(true);
}

void AnalyticsManager::sendDesignEvent(engine::Log& log, const std::string& eventName) {
    AnalyticsManager* analytics = Instance;
    if (!analytics || !analytics->designEvents) {
        log.warning("Analytics is not running; the design event '" + eventName + "' was not sent");
        return;
    }
    analytics->designEvents->sendDesignEvent(eventName);
}

bool AnalyticsManager::checkFirstTurn() const { return engine().preferences().hasKey(firstTurnKey()); }

void AnalyticsManager::sendTurnComplete() {
    if (checkFirstTurn()) return;
    // The key is the promise that the event went out; stored before that, a turn reported while
    // the SDK starts up would be lost for good.
    turnCompletePending_ = !sendFacebookLogEvent(TURNCOMPLETE);
    if (turnCompletePending_) return;
    auto& preferences = engine().preferences();
    // Only the presence of the key is tested, so the stored 0 still means reported.
    preferences.setInt(firstTurnKey(), 0);
    preferences.save();
}

void AnalyticsManager::update(float /*dt*/) {
    // Without the appEvents test, a pending turn would log a dropped event on every frame.
    if (turnCompletePending_ && appEvents) sendTurnComplete();
}

bool AnalyticsManager::sendFacebookLogEvent(const std::string& eventName) {
    if (!appEvents) {
        engine().log().info("Analytics: the app event '" + eventName +
                            "' was dropped because the social network is not set up");
        return false;
    }
    return appEvents(eventName);
}
