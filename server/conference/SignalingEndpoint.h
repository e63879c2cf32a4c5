#pragma once
// The conference's signalling socket (/signaling, docs/backend-signaling.md): a player seated at
// a table listens on its code; the server joins every listener of one code with every other,
// pairwise, and relays their offers, answers, candidates and texts between them. It knows the
// tables only through the seat question it is handed.

#include "server/auth/RequestAuth.h"
#include "server/conference/Listeners.h"
#include "server/conference/SignalingMessages.h"
#include "server/core/RateLimiter.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/net/SocketEndpoint.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace zembrik::server {

class SignalingEndpoint : public SocketEndpoint {
public:
    // Whether the user sits at the open table with that code.
    using SeatCheck = std::function<bool(const std::string& userId, int tableCode)>;

    static constexpr std::size_t kMaxFrameBytes = 64 << 10;
    static constexpr std::uint32_t kFramesPerPeriod = 200;
    static constexpr std::chrono::seconds kFramePeriod{10};

    SignalingEndpoint(const RequestAuth& auth, const ServerClock& clock, ServerLog& log, SeatCheck seatedAt)
        : auth_(auth), log_(log), seatedAt_(std::move(seatedAt)), frames_(clock, kFramesPerPeriod, kFramePeriod) {}

    Admission admit(const HttpRequest& upgrade) override;
    void opened(const std::shared_ptr<SocketLink>& link) override;
    void received(SocketLink& link, std::string_view frame, bool binary) override;
    void closed(SocketLink& link) override;
    [[nodiscard]] std::size_t maxFrameBytes() const override { return kMaxFrameBytes; }

    // The user's seat at that table was freed: their listener there is closed with 1000.
    void stoodUp(const std::string& userId, int tableCode);

private:
    struct Socket {
        std::shared_ptr<SocketLink> link;
        std::uint64_t listenerId = 0;
        bool listenAsked = false;
    };

    void listen(Socket& socket, const signaling::Incoming& message);
    void relay(const Socket& socket, const signaling::Incoming& message);
    // Answers with an error, logged; the socket goes on.
    void refuse(SocketLink& link, std::string_view reason, std::string_view logged);
    // Takes the listener out (the others hear "peer-left") and closes its socket.
    void part(std::uint64_t listenerId, int closeCode, std::string_view reason);
    // The socket closes; as a listener, through part().
    void shut(Socket& socket, int closeCode, std::string_view reason);
    void takeOut(std::uint64_t listenerId);
    void log(const SocketLink& link, std::string_view what);

    const RequestAuth& auth_;
    ServerLog& log_;
    SeatCheck seatedAt_;
    RateLimiter frames_;  // per socket
    Listeners listeners_;
    std::unordered_map<const SocketLink*, Socket> sockets_;
};

}  // namespace zembrik::server
