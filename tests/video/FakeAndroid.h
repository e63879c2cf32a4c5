#pragma once
// Android's permission service as a test plays it: what is granted, and every question put, with
// the engine time it was put at. An answer is given by the test, when it likes.

#include "engine/Engine.h"
#include "video/AndroidPermissions.h"

#include <set>
#include <string>
#include <vector>

namespace videotest {

class FakeAndroid : public AndroidPermissions {
public:
    struct Question {
        std::string permission;
        double time;
        PermissionCallbacks callbacks;
    };
    std::set<std::string> granted;
    std::vector<Question> questions;

    [[nodiscard]] bool HasUserAuthorizedPermission(const std::string& permission) const override {
        return granted.count(permission) != 0;
    }
    void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) override {
        questions.push_back({permission, engine().time(), std::move(callbacks)});
    }

    // The player's answer to the last question.
    void answer(bool grant) {
        const Question& q = questions.back();
        if (grant) granted.insert(q.permission);
        const auto& callback = grant ? q.callbacks.PermissionGranted : q.callbacks.PermissionDenied;
        if (callback) callback(q.permission);
    }
};

// Puts the service into the scene, with `granted` already allowed.
inline FakeAndroid& addFakeAndroid(engine::Scene& scene, std::set<std::string> granted) {
    auto& android = scene.createRoot("AndroidPermissions").add<FakeAndroid>();
    android.granted = std::move(granted);
    return android;
}

}  // namespace videotest
