#pragma once
// The local backend as an object: opens the database, builds every module, listens, runs the
// event loop and stops cleanly. main() and the in-process tests both use it.

#include "server/module/ServerOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

struct ServerContext;

class Server {
public:
    // Opens and migrates the database, installs the modules and starts listening; throws
    // std::runtime_error (or DatabaseError) when any of that fails.
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    [[nodiscard]] std::uint16_t port() const;
    // "HOST:PORT" as bound.
    [[nodiscard]] std::string address() const;

    // Serves until stopped; on the calling thread, which becomes the loop's thread.
    void run();
    // Any thread: closes the sockets and ends run() soon after.
    void requestStop();
    // Makes SIGINT and SIGTERM call requestStop().
    void stopOnSignals();
    // Any thread: runs `task` on the loop's thread (tests reach the context this way).
    void post(std::function<void(ServerContext&)> task);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
