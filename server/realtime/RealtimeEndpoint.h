#pragma once
// The realtime socket (/ws): admits a connection with a valid session token, gives each user one
// live socket, and answers the client's envelopes: "rpc" through the RPC registry, "ping" with
// "pong". Anything else is answered with an error envelope and the socket goes on.

#include "server/auth/RequestAuth.h"
#include "server/core/ServerLog.h"
#include "server/net/SocketEndpoint.h"
#include "server/realtime/Presence.h"
#include "server/rpc/Registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace server {

class RealtimeEndpoint : public SocketEndpoint {
public:
    using UserHook = std::function<void(const std::string& userId)>;

    RealtimeEndpoint(const RequestAuth& auth, Presence& presence, const RpcRegistry& rpcs, ServerLog& log,
                     UserHook touchLastOnline)
        : auth_(auth), presence_(presence), rpcs_(rpcs), log_(log), touchLastOnline_(std::move(touchLastOnline)) {}

    Admission admit(const HttpRequest& upgrade) override;
    void opened(const std::shared_ptr<SocketLink>& link) override;
    void received(SocketLink& link, std::string_view frame, bool binary) override;
    void closed(SocketLink& link) override;

    // The user's sessions were ended (their device moved to another player): their socket
    // answers no RPC from now on and is closed with 1008 once what it was answered has gone.
    void endSessions(const std::string& userId);

    // The answer to one frame ("" for none); public for tests of the envelope rules. An RPC
    // under a session that ended is refused with code 16.
    [[nodiscard]] std::string answer(const SocketPeer& peer, std::string_view frame, bool binary,
                                     bool sessionEnded = false) const;

private:
    void closeAfterItsAnswers(const std::shared_ptr<SocketLink>& link);

    const RequestAuth& auth_;
    Presence& presence_;
    const RpcRegistry& rpcs_;
    ServerLog& log_;
    UserHook touchLastOnline_;
    std::unordered_set<std::uint64_t> ended_;  // links whose session ended, until they close
    const SocketLink* answering_ = nullptr;    // the link whose frame is being answered
    bool endedWhileAnswering_ = false;
};

}  // namespace server
