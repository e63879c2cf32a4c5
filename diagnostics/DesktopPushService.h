#pragma once
// The desktop has no push-notification service: this stand-in says so in the log and never has a
// push id, so nothing is sent to the backend.

#include "diagnostics/PushService.h"

namespace engine {
class Log;
}

class DesktopPushService : public PushService {
public:
    static constexpr const char* NOT_AVAILABLE = "Push: there is no push-notification service on the desktop";

    explicit DesktopPushService(engine::Log& log) : log_(log) {}

    void observeSubscription(std::function<void(const SubscriptionChange&)>) override {}
    void initialise(const Options& options) override;
    void showForegroundNotifications() override {}
    void promptForPermission(std::function<void(bool)>) override {}
    [[nodiscard]] std::string pushUserId() const override { return {}; }

private:
    engine::Log& log_;
};
