#pragma once
// The zembrik-server program as a child process on a free loopback port, for the tests that
// kill it: started with the given options, stopped with SIGTERM or killed with SIGKILL.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zembrik::server::test {

class ServerBinary {
public:
    // Waits for "listening on HOST:PORT"; throws std::runtime_error when it does not come.
    ServerBinary(const std::filesystem::path& database, const std::vector<std::string>& options);
    ~ServerBinary();
    ServerBinary(const ServerBinary&) = delete;
    ServerBinary& operator=(const ServerBinary&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    [[nodiscard]] int pid() const { return pid_; }
    // SIGTERM, then the exit status.
    int stop();
    // SIGKILL, as a crash would.
    void kill();

private:
    void reap(int signal);

    int pid_ = -1;
    int stdout_ = -1;
    int lastStatus_ = 0;
    std::uint16_t port_ = 0;
};

}  // namespace zembrik::server::test
