#pragma once
// A small client of the protocol for tests and load drivers: device authentication, RPC over
// HTTP and over the socket, friends and social-account calls, raw requests and frames for
// bad-input tests, and the notifications received, with waits that end at a time-out.
//
// HTTP calls block the calling thread (one connection per call). The socket runs on a thread of
// its own; everything it receives is queued until a wait takes it. Any thread may call.

#include "protocol/records/Notification.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server::testing {

struct HttpReply {
    int status = 0;     // 0: no answer; see `error`
    std::string body;
    std::string error;  // what went wrong on the way, when status is 0

    [[nodiscard]] bool ok() const { return status >= 200 && status < 300; }
    // The "code" of an error body; -1 when the body is not one.
    [[nodiscard]] int errorCode() const;
};

struct RawRequest {
    std::string method = "GET";
    std::string target = "/";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

using ReceivedNotification = QuorvexUtilities::ServerLink::Notification;

// A socket envelope other than notifications: the answer to an RPC or a ping, or an error.
struct SocketAnswer {
    std::string raw;
    std::optional<std::string> cid;
    bool isRpc = false;
    std::string rpcId;
    std::string payload;
    bool isPong = false;
    bool isError = false;
    int errorCode = 0;
    std::string errorMessage;
};

class ProtocolClient {
public:
    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 7350;
        std::string serverKey = "defaultkey";
        std::chrono::milliseconds timeout{5000};  // of every call and wait
        // false: the socket is opened but never read, so it answers no ping (silence tests);
        // resumeReading() starts reading.
        bool readSocket = true;
        std::string from;  // the local address of every connection (such as 127.0.0.2); empty: any
    };

    explicit ProtocolClient(Options options);
    ~ProtocolClient();
    ProtocolClient(const ProtocolClient&) = delete;
    ProtocolClient& operator=(const ProtocolClient&) = delete;

    // --- HTTP
    HttpReply send(const RawRequest& request);
    // Writes `bytes` as they are (a request of the caller's making, broken or not) and reads
    // one HTTP answer.
    HttpReply sendBytes(const std::string& bytes);
    // On success keeps the session (token, user id, user name, created).
    HttpReply authenticate(const std::string& deviceId, bool create = true);
    // POST /v2/rpc/<id> with the payload as a JSON string.
    HttpReply rpc(const std::string& id, const std::string& payload);
    // The answer's payload, or nothing when the call failed.
    std::optional<std::string> rpcPayload(const std::string& id, const std::string& payload);
    HttpReply addFriends(const std::vector<std::string>& ids);
    HttpReply removeFriends(const std::vector<std::string>& ids);
    HttpReply linkFacebook(const std::string& accessToken, bool sync);
    HttpReply importFacebookFriends(const std::string& accessToken, bool reset);
    // An access token of the social network's local stand-in; the account's secret is
    // `secret`, or one made from the id when empty.
    std::optional<std::string> socialToken(const std::string& socialId, const std::string& name,
                                           const std::vector<std::string>& friends = {},
                                           const std::string& secret = {});
    // A signed identity of the games platforms' local stand-in, the secret as above.
    std::optional<std::string> platformIdentity(const std::string& platform, const std::string& playerId,
                                                const std::string& secret = {});

    [[nodiscard]] const std::string& token() const { return token_; }
    [[nodiscard]] const std::string& userId() const { return userId_; }
    [[nodiscard]] const std::string& username() const { return username_; }
    [[nodiscard]] bool created() const { return created_; }
    void setToken(std::string token) { token_ = std::move(token); }
    [[nodiscard]] std::string bearer() const { return "Bearer " + token_; }

    // --- Socket
    // Opens /ws with the session token. Status 101 when open; otherwise the server's refusal.
    HttpReply connectSocket();
    // Opens the socket at a target of the caller's making ("/ws?token=...").
    HttpReply connectSocketAt(const std::string& target);
    [[nodiscard]] bool socketOpen() const;
    void sendFrame(std::string text);
    void sendBinaryFrame(std::string bytes);
    // Sends {"cid","rpc":{"id","payload"}} and waits for the envelope with that cid.
    std::optional<SocketAnswer> socketRpc(const std::string& id, const std::string& payload);
    // Sends {"cid","ping":{}}; true when the pong came back.
    bool ping();
    // The next answer with this cid / with no cid.
    std::optional<SocketAnswer> waitForAnswer(const std::string& cid);
    std::optional<SocketAnswer> waitForUncorrelated();
    // The first notification not taken yet that matches; it is taken.
    std::optional<ReceivedNotification> waitForNotification(const std::string& subject);
    std::optional<ReceivedNotification> waitForNotification(
        const std::function<bool(const ReceivedNotification&)>& matches);
    // Every notification not taken yet, in arrival order.
    std::vector<ReceivedNotification> takeNotifications();
    // Waits until the server closed the socket; its close code, or nothing at the time-out.
    std::optional<int> waitForClose();
    void resumeReading();
    void closeSocket();

    struct SocketState;

private:
    Options options_;
    std::string token_;
    std::string userId_;
    std::string username_;
    bool created_ = false;
    std::unique_ptr<SocketState> socket_;
};

}  // namespace server::testing
