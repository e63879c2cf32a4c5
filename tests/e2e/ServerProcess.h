#pragma once
// Runs the local backend as a child process on a free loopback port with a fresh database,
// for end-to-end tests. The server is stopped with SIGTERM when this object goes.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

class ServerProcess {
public:
    // Starts the server with its database at `database` and these extra options, and waits until
    // it prints "listening on HOST:PORT". Throws std::runtime_error when it does not.
    ServerProcess(const std::filesystem::path& database, std::vector<std::string> extraOptions = {},
                  std::chrono::milliseconds startTimeout = std::chrono::seconds(20));
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] const std::string& host() const { return host_; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] int pid() const { return pid_; }

    // Stops with SIGTERM and waits; returns the exit status (as waitpid reports it).
    int stop();
    // SIGKILL, as a crash would.
    void kill();

private:
    int pid_ = -1;
    int stdout_ = -1;
    std::string host_;
    int port_ = 0;
};

// The server binary this build made, or the one named by ZEMBRIK_TEST_SERVER.
std::string serverBinary();

}  // namespace e2e
