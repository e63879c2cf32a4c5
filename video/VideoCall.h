#pragma once
// The video-call library as the conference sees it: one call object in conference mode that
// listens on an address, where the signalling service joins every listener of that address. It
// works on threads of its own and keeps what happens until update(), which raises the queued
// events on the caller's (the main) thread, in the order they happened.

#include "engine/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace video {

using ConnectionId = std::int64_t;
// The connection under which the call delivers the local camera's frames.
inline constexpr ConnectionId INVALID_CONNECTION_ID = 0;

struct NetworkConfig {
    std::vector<std::string> iceServers;  // empty: direct connections only
    std::string signalingUrl;             // ws:// or wss://, without the session token
    bool isConference = true;
};

struct MediaConfig {
    bool Audio = true;
    bool Video = true;
    std::string VideoDevice;  // empty: the library's default camera
};

// One picture: 8-bit RGBA, rows without padding.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

enum class CallEventType {
    WaitForIncomingCall,  // listening: `text` is the address
    CallAccepted,         // a peer joined
    CallEnded,            // a peer left
    FrameUpdate,          // `frame` from `connectionId` (the invalid id: the local camera)
    Message,              // `text` from `connectionId`
    ConnectionFailed,     // `text` says why
    ListeningFailed,      // `text` says why
    ConfigurationComplete,
    ConfigurationFailed,  // `text` says why; the call goes on without that medium
    NoVideo,              // `connectionId` sends no picture (it has no camera)
};

struct CallEvent {
    CallEventType type{};
    ConnectionId connectionId = INVALID_CONNECTION_ID;
    std::string text;
    std::shared_ptr<const Frame> frame;
};

class ICall {
public:
    virtual ~ICall() = default;

    // Raised from update() only.
    engine::Event<ICall&, const CallEvent&> CallEvents;

    virtual void Configure(const MediaConfig& config) = 0;
    virtual void Listen(const std::string& address) = 0;
    // To every connected peer.
    virtual void Send(const std::string& text) = 0;
    virtual void SetMute(bool mute) = 0;
    [[nodiscard]] virtual bool IsMute() const = 0;
    // 0 silent, 1 as received. Throws std::out_of_range for a connection the call does not have.
    virtual void SetVolume(double volume, ConnectionId connectionId) = 0;
    // Raises what happened since the last update.
    virtual void Update() = 0;
};

// Makes a call, or nullptr when the library cannot (its failure is in the log).
using CallFactory = std::function<std::unique_ptr<ICall>(const NetworkConfig&)>;

}  // namespace video
