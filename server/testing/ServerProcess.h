#pragma once
// The zembrik-server program as a child process on a loopback port (a free one unless told), for
// end-to-end tests, benchmarks and load drivers: started with a database and extra options, ready
// once it says "listening on HOST:PORT", stopped with SIGTERM (also when this object goes) or killed with
// SIGKILL as a crash would.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace server::testing {

// A backend binary run for a test. It is killed when the thread that started it ends, so a test
// that aborts leaves no server behind; start it from the thread that outlives it.
class ServerProcess {
public:
    struct Options {
        std::filesystem::path database;
        std::vector<std::string> extraOptions;
        std::string binary;          // empty: serverBinary()
        std::filesystem::path log;   // where its stderr goes; empty: "<database>.log"
        bool truncateLog = false;    // false: appended to
        std::chrono::milliseconds startTimeout{20000};
        std::string listen = "127.0.0.1:0";  // HOST:PORT; port 0 picks a free one
        // The child's RLIMIT_NOFILE (soft), to run it out of descriptors; empty: this process's.
        std::optional<unsigned> maxDescriptors;
    };

    // Throws std::runtime_error when it cannot start or does not say it is listening in time.
    explicit ServerProcess(Options options);
    ServerProcess(const std::filesystem::path& database, std::vector<std::string> extraOptions = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] const std::string& host() const { return host_; }
    [[nodiscard]] std::uint16_t port() const { return port_; }
    [[nodiscard]] int pid() const { return pid_; }
    // False once it has exited (it is reaped then).
    [[nodiscard]] bool running();
    // SIGTERM and wait; the exit status as waitpid reports it (0: exited with 0). When it had
    // already gone, the status it went with.
    int stop();
    // The same, but SIGKILL when it has not exited within `grace` (a server stuck under load).
    int stop(std::chrono::milliseconds grace);
    // SIGKILL, as a crash would.
    void kill();

private:
    void reap(int signal);
    void closeOutput();

    int pid_ = -1;
    int stdout_ = -1;  // kept open while it runs so that a later line never meets a closed pipe
    int lastStatus_ = 0;
    std::string host_;
    std::uint16_t port_ = 0;
};

// The network threads every test server runs with, from ZEMBRIK_TEST_IO_THREADS (so the suite
// can run on the game loop alone too); empty: the server's default. Also --io-threads of every
// ServerProcess before its own options.
std::optional<std::size_t> testIoThreads();

// The server binary this build made, or the one named by ZEMBRIK_TEST_SERVER.
std::string serverBinary();

// VmHWM of /proc/<pid>/status in kB; nothing when it cannot be read.
std::optional<long> peakMemoryKb(int pid);
// VmRSS, the same way: what it holds now.
std::optional<long> residentMemoryKb(int pid);

}  // namespace server::testing
