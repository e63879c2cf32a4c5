/*
 * Every method returns without waiting for the network: requests give an AsyncResult that the I/O
 * thread completes later. Requests and sockets share one hub, which holds the endpoint and the
 * work in flight, and destroying the client ends that hub.
 */
#pragma once
// The game-backend client over HTTP(S) and WebSocket, with one I/O thread of its own.

#include "server_link/BackendClient.h"
#include "platform/net/TransportTimings.h"

#include <memory>

namespace QuorvexUtilities::ServerLink::Transport {

// Declared only, so that users of this header do not pull in Asio and Beast. The constructor and
// destructor need the full types and are therefore defined in the .cpp.
class IoHub;
class IoThread;
struct HttpCall;

class HttpBackendClient final : public BackendClient {
public:
    HttpBackendClient(const BackendClientConfig& config, const TransportTimings& timings);
    ~HttpBackendClient() override;

    engine::AsyncResult<Session> authenticateDevice(const std::string& deviceId, bool create) override;
    std::unique_ptr<RealtimeSocket> createSocket() override;
    engine::AsyncResult<RpcAnswer> rpc(const Session& session, const std::string& id,
                                       const std::string& payload) override;
    engine::AsyncResult<> addFriends(const Session& session, const std::vector<std::string>& ids) override;
    engine::AsyncResult<> deleteFriends(const Session& session, const std::vector<std::string>& ids) override;
    engine::AsyncResult<> linkFacebook(const Session& session, const std::string& token, bool importFriends) override;
    engine::AsyncResult<> importFacebookFriends(const Session& session, const std::string& token,
                                                std::optional<bool> reset) override;

private:
    // Sends `call` and completes `result` with what `read` makes of a 2xx answer.
    template <typename T, typename Read>
    engine::AsyncResult<T> send(HttpCall call, Read read);
    engine::AsyncResult<> sendExpectingNothing(HttpCall call);

    BackendClientConfig config_;
    TransportTimings timings_;
    // Shared with sockets and queued tasks, which may keep it alive after the client.
    std::shared_ptr<IoHub> hub_;
    // Keep this after hub_: it is built from the hub, and must be destroyed first so that the
    // thread stops before the client lets the hub go.
    std::unique_ptr<IoThread> thread_;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
