#pragma once
// A text channel to the conference's signalling service (one WebSocket): the call sends its
// JSON messages through it and hears the service's. Handlers run on the link's own thread.

#include <functional>
#include <memory>
#include <string>

namespace video {

struct SignalingHandlers {
    std::function<void()> opened;
    std::function<void(const std::string&)> message;
    std::function<void(const std::string&)> closed;  // why; once, also when opening failed
};

class SignalingLink {
public:
    virtual ~SignalingLink() = default;
    // Any thread; dropped once the link has closed.
    virtual void send(std::string text) = 0;
};

// Opens `url` (ws:// or wss://, the token already in its query) at once and reports through the
// handlers; the link closes when the object goes.
using SignalingConnector =
    std::function<std::unique_ptr<SignalingLink>(const std::string& url, SignalingHandlers handlers)>;

}  // namespace video
