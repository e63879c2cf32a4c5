#pragma once
// What the transport tests share: waiting on results and events fed from the I/O thread (with
// a bound, never a fixed sleep), session tokens, and a client pointed at the fake server.

#include "FakeServer.h"

#include "server_link/BackendClient.h"
#include "protocol/encoding/Base64.h"
#include "platform/net/TransportTimings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace transporttest {

using namespace QuorvexUtilities::ServerLink;

// A condition variable fed by the client's wake and by test handlers.
class Waiter {
public:
    std::function<void()> wake() {
        return [this] { note([] {}); };
    }

    // Runs `change` under the waiter's lock, then wakes the waiting test.
    template <typename Change>
    void note(Change change) {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    template <typename Predicate>
    bool until(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, predicate);
    }

    template <typename T>
    bool done(const engine::AsyncResult<T>& result, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return until([&] { return result.isDone(); }, timeout);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

inline std::string base64Url(const std::string& bytes) {
    return QuorvexUtilities::ServerLink::encoding::base64UrlEncode(bytes);
}

inline std::string sessionToken(const std::string& claimsJson) {
    return base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64Url(claimsJson) + ".c2lnbmF0dXJl";
}

inline Session testSession() {
    Session session;
    session.token = sessionToken(R"({"uid":"user-1","usn":"zed","exp":4102444800})");
    session.userId = "user-1";
    session.username = "zed";
    return session;
}

// The error the result failed with, as E; fails the test when it failed otherwise or succeeded.
template <typename E, typename T>
std::optional<E> errorOf(const engine::AsyncResult<T>& result) {
    if (!result.isDone()) {
        ADD_FAILURE() << "the result has not arrived";
        return std::nullopt;
    }
    try {
        result.get();
        ADD_FAILURE() << "the call succeeded";
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the call failed with another kind of error: " << e.what();
    }
    return std::nullopt;
}

// The two socket upgrades that never complete: one never answered, one answered a byte at a time.
struct UnfinishedUpgrade {
    const char* what;
    UpgradeMode mode;
    ScriptedAnswer answer;
};
inline const UnfinishedUpgrade kUnfinishedUpgrades[] = {
    {"silent", UpgradeMode::Stall, {}},
    {"dripping", UpgradeMode::Refuse, {101, "", ScriptedAnswer::Delivery::Drip}},
};

inline constexpr const char* kServerKey = "s3cret-server-key";

inline BackendClientConfig configFor(const FakeServer& server, Waiter& waiter) {
    BackendClientConfig config;
    config.scheme = "http";
    config.host = "127.0.0.1";
    config.port = server.port();
    config.serverKey = kServerKey;
    config.connectTimeout = std::chrono::seconds(5);
    config.wake = waiter.wake();
    return config;
}

}  // namespace transporttest
