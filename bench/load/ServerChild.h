#pragma once
// The server binary started by the load driver: on a free loopback port, with a database in a
// fresh temp folder and its log where the driver says; its peak memory read from /proc.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zembrik::bench {

class ServerChild {
public:
    // Throws std::runtime_error when the server does not say it is listening.
    ServerChild(const std::string& binary, const std::vector<std::string>& options, const std::string& logPath);
    ~ServerChild();
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    [[nodiscard]] int pid() const { return pid_; }
    [[nodiscard]] bool running();
    // SIGTERM; true when it exited with status 0.
    bool stop();

private:
    std::filesystem::path folder_;
    int pid_ = -1;
    int stdout_ = -1;
    std::uint16_t port_ = 0;
};

// VmHWM of /proc/<pid>/status in kB; nothing when it cannot be read.
std::optional<long> peakMemoryKb(int pid);

}  // namespace zembrik::bench
