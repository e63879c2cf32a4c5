/*
 * Sends permission questions through android(), where null means that nobody has to be asked:
 * HasPermission then says yes, and RequestUserPermission calls the grant handler before it
 * returns. request() builds on both as a routine that asks, waits and looks again.
 */
#include "video/PermissionsHelper.h"

#include "engine/Engine.h"

AndroidPermissions* PermissionsHelper::android() {
    // A service on a device of another platform is passed over too.
    AndroidPermissions* service = AndroidPermissions::Instance;
    return service && service->engine().device().platform == engine::RuntimePlatform::Android ? service : nullptr;
}

bool PermissionsHelper::HasPermission(const std::string& permission) {
    AndroidPermissions* service = android();
    return !service || service->HasUserAuthorizedPermission(permission);
}

void PermissionsHelper::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
    if (AndroidPermissions* service = android()) return service->RequestUserPermission(permission, std::move(callbacks));
    if (callbacks.PermissionGranted) callbacks.PermissionGranted(permission);
}

engine::Routine PermissionsHelper::request(const char* permission, const char* word) {
    if (HasPermission(permission)) {
        co_await engine::nextFrame();
        co_return;
    }
    // Not granted means a service answers; the log outlives every routine of its engine.
    engine::Log& log = android()->engine().log();
    log.info(std::string("Requesting ") + word + " permissions");
    // No handlers are needed, because the answer is read with HasPermission after the wait.
    android()->RequestUserPermission(permission, {});
    co_await engine::seconds(ANSWER_WAIT);
    log.info(std::string(word) + " permission: " + (HasPermission(permission) ? "True" : "False"));
    co_await engine::nextFrame();
}

// onComplete is taken by value so that the routine keeps its own copy across the waits.
engine::Routine PermissionsHelper::RequestPermissions(std::function<void()> onComplete, bool audio, bool video) {
    if (audio) co_await RequestAudioPermission();
    if (video) co_await RequestVideoPermission();
    co_await engine::nextFrame();
    if (onComplete) onComplete();
}
