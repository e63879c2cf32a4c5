#pragma once
// The Android platform's runtime permissions: a long-lived service that an Android front end puts
// into the boot scene. Elsewhere there is none, and PermissionsHelper counts every permission as
// granted without asking anybody.

#include "engine/LongLived.h"

#include <functional>
#include <string>

// What the system's question calls back with; either may be left empty.
struct PermissionCallbacks {
    std::function<void(const std::string& permission)> PermissionGranted;
    std::function<void(const std::string& permission)> PermissionDenied;
};

class AndroidPermissions : public engine::LongLived<AndroidPermissions, engine::DuplicatePolicy::KeepFirst> {
public:
    [[nodiscard]] virtual bool HasUserAuthorizedPermission(const std::string& permission) const = 0;
    // Puts the system's question; its answer, if the player gives one, comes later.
    virtual void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) = 0;

protected:
    void awake() override { claimInstance(); }
};
