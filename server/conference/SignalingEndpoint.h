#pragma once
// The conference's signalling socket (/signaling, docs/backend-signaling.md): a player seated at
// a table listens on its code; the server joins every listener of one code with every other,
// pairwise, and relays their offers, answers, candidates and texts between them. It knows the
// tables only through the seat question it is handed.

#include "server/auth/RequestAuth.h"
#include "server/conference/Listeners.h"
#include "server/conference/SignalingMessages.h"
#include "server/core/LogThrottle.h"
#include "server/core/RateLimiter.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/Timers.h"
#include "server/net/SocketEndpoint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace server {

class SignalingEndpoint : public SocketEndpoint {
public:
    // Whether the user sits at the open table with that code.
    using SeatCheck = std::function<bool(const std::string& userId, int tableCode)>;

    struct Limits {
        std::chrono::seconds listenTimeout{5};  // real time from the open to the listen
        std::uint32_t listensPerMinute = 12;    // per account; 0: no limit
    };

    static constexpr std::size_t kMaxFrameBytes = 64 << 10;
    // Two let a client that reconnects open its new socket before the server has seen the old go.
    static constexpr std::size_t kSocketsPerUser = 2;
    // Per account, over all its sockets, so that a new socket starts with what the old one left.
    static constexpr std::uint32_t kFramesPerPeriod = 200;
    // What one account may have relayed to another: the five others of an address together stay
    // well under what may wait on one socket (1 MiB), so a receiver is never the one cut off.
    static constexpr std::uint32_t kRelayBytesPerPeriod = 128 << 10;
    static constexpr std::chrono::seconds kFramePeriod{10};

    SignalingEndpoint(const RequestAuth& auth, const ServerClock& clock, Timers& timers, ServerLog& log,
                      SeatCheck seatedAt, Limits limits)
        : auth_(auth),
          timers_(timers),
          log_(log),
          seatedAt_(std::move(seatedAt)),
          limits_(limits),
          frames_(clock, kFramesPerPeriod, kFramePeriod),
          relayed_(clock, kRelayBytesPerPeriod, kFramePeriod),
          listens_(clock, limits.listensPerMinute),
          refusals_(log, clock, kFramePeriod),
          refusedOpens_(log, clock, kFramePeriod) {}

    Admission admit(const HttpRequest& upgrade) override;
    void opened(const std::shared_ptr<SocketLink>& link) override;
    void received(SocketLink& link, std::string_view frame, bool binary) override;
    void closed(SocketLink& link) override;
    [[nodiscard]] std::size_t maxFrameBytes() const override { return kMaxFrameBytes; }

    // The user's seat at that table was freed: their listener there is closed with 1000.
    void stoodUp(const std::string& userId, int tableCode);
    // The user's sessions were ended (their device moved to another player): every signalling
    // socket of theirs is closed with 1008.
    void endSessions(const std::string& userId);

private:
    struct Socket {
        std::shared_ptr<SocketLink> link;
        std::uint64_t listenerId = 0;
        bool listenAsked = false;
        Timer listenDeadline;
    };

    void listen(Socket& socket, const signaling::Incoming& message);
    void relay(Socket& socket, const signaling::Incoming& message);
    void listenTimedOut(const SocketLink* key);
    // Answers with an error and logs it (at most once per socket and window); the socket goes on.
    void refuse(SocketLink& link, std::string_view reason, std::string_view logged);
    // Takes the listener out (the others hear "peer-left") and closes its socket.
    void part(std::uint64_t listenerId, int closeCode, std::string_view reason);
    // The socket closes; as a listener, through part().
    void shut(Socket& socket, int closeCode, std::string_view reason);
    void takeOut(std::uint64_t listenerId);
    void log(const SocketLink& link, std::string_view what);
    [[nodiscard]] std::string logPrefix(const SocketLink& link) const;

    const RequestAuth& auth_;
    Timers& timers_;
    ServerLog& log_;
    SeatCheck seatedAt_;
    Limits limits_;
    RateLimiter frames_;   // per account
    RateLimiter relayed_;  // bytes, per sending and receiving account
    RateLimiter listens_;  // per account
    LogThrottle refusals_;     // per socket
    LogThrottle refusedOpens_;  // per account
    Listeners listeners_;
    std::unordered_map<const SocketLink*, Socket> sockets_;
    std::unordered_map<std::string, std::size_t> socketsOfUser_;
};

}  // namespace server
