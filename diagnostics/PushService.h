#pragma once
// What the game asks of the push-notification service. A device's service implements it; the
// desktop has none (DesktopPushService). Its handlers are called on the main thread.

#include <functional>
#include <string>

class PushService {
public:
    struct SubscriptionChange {
        std::string description;  // the change as the service writes it
        std::string userId;       // the device's push id after the change
        bool subscribed = false;
    };
    struct Options {
        std::string appId;
        bool promptAutomatically = false;   // the game asks for the permission itself
        bool openLinksInsideApp = false;
    };

    virtual ~PushService() = default;
    virtual void observeSubscription(std::function<void(const SubscriptionChange&)> observer) = 0;
    // Opened notifications need nothing from the game, so there is no handler for them.
    virtual void initialise(const Options& options) = 0;
    // Notifications that arrive while the game is in front show as normal system notifications.
    virtual void showForegroundNotifications() = 0;
    virtual void promptForPermission(std::function<void(bool accepted)> answer) = 0;
    // The device's push id; empty until the service has one.
    [[nodiscard]] virtual std::string pushUserId() const = 0;
};
