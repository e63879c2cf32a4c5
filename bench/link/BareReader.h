#pragma once
// The yardstick for the client's socket: a plain WebSocket reader on the calling thread that
// sends one text frame, then reads `count` frames and does nothing else with them.

#include <cstddef>

namespace bench {

struct ReadFigures {
    std::size_t frames = 0;
    std::size_t bytes = 0;  // payload
    double seconds = 0;     // from the first frame sent to the last one read
};

ReadFigures readBare(int port, std::size_t count);

}  // namespace bench
