#pragma once
// A loopback WebSocket server that floods each reader with the same prepared frames: it accepts
// one connection at a time, waits for the reader's first text frame, then writes `count` copies
// of the frame stream as fast as the socket takes them and reads until the reader leaves.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bench {

class FloodServer {
public:
    // `frames` are text payloads, sent in turn, over and over, until `count` have gone.
    FloodServer(std::vector<std::string> frames, std::size_t count);
    ~FloodServer();
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    [[nodiscard]] int port() const;
    [[nodiscard]] std::size_t payloadBytes() const { return payloadBytes_; }  // of all `count` frames

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::size_t payloadBytes_ = 0;
};

}  // namespace bench
