#pragma once
// Registers the device with the push-notification service, asks the player for the permission
// and hands the device's push id to whoever waits for it (the main menu sends it to the backend).
// The id may come at start, on a change of subscription, with the permission's answer, or from
// the per-frame check until a first non-empty id has come; each time the waiting handler hears
// it, so it may hear the same id several times. An empty id is never handed on: the backend
// would only store nothing. Push ids never reach the log.

#include "diagnostics/PushService.h"
#include "engine/LongLived.h"

#include <functional>
#include <memory>
#include <string>

class CustomPushManager : public engine::LongLived<CustomPushManager, engine::DuplicatePolicy::TakeOver> {
public:
    static constexpr const char* PUSH_ID_LINE = "Push id: ";

    // Set before the first frame; without a service the desktop stand-in is used.
    std::shared_ptr<PushService> service;
    std::string pushAppId = "zembrik-desktop";

    std::string pushUserID;
    // Who waits for the push id; assigning replaces the previous handler.
    std::function<void(const std::string&)> callback;
    bool isReady = false;

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;

private:
    // Reads the id from the service, hides it from the log, and hands it on.
    void readPushId();
    void keep(std::string id);
    void deliver();
    void subscriptionChanged(const PushService::SubscriptionChange& change);
};
