#pragma once
// What the client needs of a game-backend client: device authentication, a realtime socket with
// notification, connected and closed events, RPC over HTTP(S) and over the socket, friend
// operations and social-account linking. The real one speaks HTTP and WebSocket on an I/O
// thread of its own (makeBackendClient); tests use a fake.
//
// Every operation returns at once; its AsyncResult completes on the I/O thread. A failure that
// the backend reports as an API error response completes with ApiError; every other failure
// (no connection, time-out, broken answer) with NetworkError.

#include "engine/AsyncResult.h"
#include "protocol/records/Notification.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink {

struct Session {
    std::string token;         // never logged
    std::string refreshToken;  // never logged
    std::string userId;
    std::string username;
    bool created = false;      // the account was made by this authentication
};

// The backend's own error answer: a non-2xx status with {"error","code","message"}.
class ApiError : public std::runtime_error {
public:
    ApiError(int httpStatus, int code, std::string message);
    int httpStatus;
    int code;             // gRPC numbering
    std::string message;
};

// Anything else that went wrong: no answer, a broken answer, a time-out.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RpcAnswer {
    std::string id;
    std::string payload;
};

class RealtimeSocket {
public:
    virtual ~RealtimeSocket() = default;

    // Handlers run on the I/O thread. Adding and removing is safe from any thread; a handler
    // removed while an event is being raised may still be called that once.
    virtual void addNotificationHandler(const void* key, std::function<void(const Notification&)> handler) = 0;
    // The notifications of every frame read in one go, in arrival order: one call for the lot.
    // A socket that reads frame by frame calls it with one notification at a time.
    virtual void addNotificationBatchHandler(const void* key,
                                             std::function<void(std::span<const Notification>)> handler) {
        addNotificationHandler(key, [handler = std::move(handler)](const Notification& n) { handler({&n, 1}); });
    }
    virtual void addConnectedHandler(const void* key, std::function<void()> handler) = 0;
    virtual void addClosedHandler(const void* key, std::function<void()> handler) = 0;
    virtual void removeClosedHandler(const void* key) = 0;

    // Connects with the session's token; completes when the socket is open, or fails.
    virtual engine::AsyncResult<> connect(const Session& session, bool appearOnline,
                                          std::chrono::seconds timeout) = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    // RPC over the socket.
    virtual engine::AsyncResult<RpcAnswer> rpc(const std::string& id, const std::string& payload) = 0;
    // Closes the socket. The closed handlers hear of it like any other close.
    virtual void close() = 0;
};

class BackendClient {
public:
    virtual ~BackendClient() = default;

    virtual engine::AsyncResult<Session> authenticateDevice(const std::string& deviceId, bool create) = 0;
    virtual std::unique_ptr<RealtimeSocket> createSocket() = 0;
    virtual engine::AsyncResult<RpcAnswer> rpc(const Session& session, const std::string& id,
                                               const std::string& payload) = 0;
    virtual engine::AsyncResult<> addFriends(const Session& session, const std::vector<std::string>& ids) = 0;
    virtual engine::AsyncResult<> deleteFriends(const Session& session, const std::vector<std::string>& ids) = 0;
    virtual engine::AsyncResult<> linkFacebook(const Session& session, const std::string& token, bool importFriends) = 0;
    virtual engine::AsyncResult<> importFacebookFriends(const Session& session, const std::string& token,
                                                        std::optional<bool> reset) = 0;
};

struct BackendClientConfig {
    std::string scheme = "http";  // "https" turns on TLS for HTTP and the socket
    std::string host = "127.0.0.1";
    int port = 7350;
    std::string serverKey;        // never logged
    std::chrono::seconds connectTimeout{60};
    std::string caFile;           // extra CA certificates for TLS, optional
    std::function<void()> wake;   // called on the I/O thread whenever a result arrives
};

// The real client (HTTP/WebSocket over Boost.Beast, OpenSSL for TLS), with one I/O thread.
std::unique_ptr<BackendClient> makeBackendClient(const BackendClientConfig& config);

}  // namespace QuorvexUtilities::ServerLink
