#pragma once
// The JSON envelopes of the realtime socket, one per text frame.

#include "server_link/BackendClient.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvexUtilities::ServerLink::Transport {

struct SocketError {
    int code = 0;
    std::string message;
};

// What one frame from the server carries; fields the client does not use are dropped.
struct Envelope {
    std::vector<Notification> notifications;
    std::optional<std::string> cid;
    std::optional<RpcAnswer> rpc;
    std::optional<SocketError> error;
};

// Reads frame after frame with one parser, whose buffers are kept from one frame to the next.
class EnvelopeReader {
public:
    EnvelopeReader();
    ~EnvelopeReader();
    EnvelopeReader(const EnvelopeReader&) = delete;
    EnvelopeReader& operator=(const EnvelopeReader&) = delete;

    // false for a frame that is not a JSON object. `out` is overwritten; its strings keep
    // their storage, so a steady stream of frames allocates little.
    bool read(std::string_view frame, Envelope& out);
    // As read, for a frame followed by at least `padding` readable bytes (of any value), which is
    // parsed where it lies rather than copied first; its notifications go into `notifications`
    // from `count` on, over those there, and `count` ends past them (`out`'s stay empty).
    static constexpr std::size_t padding = 64;
    bool readPadded(std::string_view frame, Envelope& out, std::vector<Notification>& notifications,
                    std::size_t& count);

private:
    bool readFrom(std::string_view frame, bool padded, Envelope& out, std::vector<Notification>& notifications,
                  std::size_t& count);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// nullopt for a frame that is not a JSON object.
std::optional<Envelope> readEnvelope(const std::string& frame);

std::string rpcEnvelope(const std::string& cid, const std::string& id, const std::string& payload);
std::string pingEnvelope(const std::string& cid);

}  // namespace QuorvexUtilities::ServerLink::Transport
