#pragma once
// The screens' one way to analytics for the whole run: it owns the design events and reports
// the player's first completed turn, once per installation, as an app event of the social
// network. A second copy that comes with a later scene destroys itself.

#include "engine/LongLived.h"

#include <functional>
#include <string>

class DesignEventsManager;

class AnalyticsManager : public engine::LongLived<AnalyticsManager, engine::DuplicatePolicy::KeepFirst> {
public:
    // Set with the scene; its object is shown (and the analytics service started) when this
    // manager comes up, and it is kept for the whole run with it.
    DesignEventsManager* designEvents = nullptr;

    // The social network's app events (CustomFacebookManager::sendLogCustomEvent): true when the
    // event was handed to its SDK, false while that SDK is not ready. Without it, events are
    // dropped with a log line.
    std::function<bool(const std::string& eventName)> appEvents;

    static constexpr const char* ANALYTICSPREFIX = "analytics";
    static constexpr const char* TURNCOMPLETE = "turn_complete";
    // The preference that marks the first completed turn as reported: "analyticsturn_complete".
    static std::string firstTurnKey() { return std::string(ANALYTICSPREFIX) + TURNCOMPLETE; }

    // True once the first completed turn has been reported on this installation.
    [[nodiscard]] bool checkFirstTurn() const;
    // Reports the first completed turn; does nothing after the first time. The turn counts as
    // reported only once its event reached the SDK: until then it waits and is retried each frame.
    void sendTurnComplete();
    [[nodiscard]] bool turnCompletePending() const { return turnCompletePending_; }
    // True when the event was handed to the social network's SDK.
    bool sendFacebookLogEvent(const std::string& eventName);

    // A screen's design event through the running manager; without one it is dropped with a warning.
    static void sendDesignEvent(engine::Log& log, const std::string& eventName);

protected:
    void awake() override;
    void update(float dt) override;

private:
    bool turnCompletePending_ = false;
};
