/*
 * Gets the push id from the service and passes it to the callback by several routes: start(), the
 * permission answer, a subscription change and the per-frame check. Each route stores the id
 * through keep() before it is logged or handed on.
 */
#include "diagnostics/CustomPushManager.h"

#include "diagnostics/DesktopPushService.h"
#include "engine/Engine.h"
#include "engine/Redactor.h"

void CustomPushManager::awake() {
    if (!claimInstance()) return;
    isReady = false;
}

void CustomPushManager::start() {
    if (!service) service = std::make_shared<DesktopPushService>(engine().log());
    // The observer is registered before initialise, so a change raised during initialisation is
    // heard too.
    service->observeSubscription(guard([this](const PushService::SubscriptionChange& change) {
        subscriptionChanged(change);
    }));
    service->initialise({pushAppId, false, false});
    service->showForegroundNotifications();
    service->promptForPermission(guard([this](bool accepted) {
        engine().log().info(std::string("Push permission: ") + (accepted ? "True" : "False"));
        readPushId();
        deliver();
    }));
    readPushId();
    deliver();
}

void CustomPushManager::update(float /*dt*/) {
    // Only this check sets isReady, so an id already delivered in start() is delivered once more
    // on the first update, and then the polling ends.
    if (isReady) return;
    readPushId();
    if (pushUserID.empty()) return;
    isReady = true;
    if (callback) callback(pushUserID);
}

void CustomPushManager::readPushId() { keep(service->pushUserId()); }

void CustomPushManager::keep(std::string id) {
    pushUserID = std::move(id);
    // The log must know the id before deliver() or subscriptionChanged() writes a line containing
    // it.
    if (pushUserID.size() >= engine::Redactor::minimumLength) engine().log().redact(pushUserID);
}

void CustomPushManager::deliver() {
    if (callback && !pushUserID.empty()) callback(pushUserID);
    engine().log().info(PUSH_ID_LINE + pushUserID);
}

void CustomPushManager::subscriptionChanged(const PushService::SubscriptionChange& change) {
    keep(change.userId);
    engine().log().info("stateChanges: " + change.description);
    engine().log().info("stateChanges.to.userId: " + change.userId);
    engine().log().info(std::string("stateChanges.to.subscribed: ") + (change.subscribed ? "True" : "False"));
    deliver();
}
