#pragma once
// The client's own path for the same frames: the backend client's realtime socket, whose I/O
// thread hands notifications to the main thread through NetworkManager's execution queue, as
// NetworkManager does; the calling thread is the main thread, taking what arrives.

#include "BareReader.h"

namespace bench {

ReadFigures readThroughClient(int port, std::size_t count);

}  // namespace bench
