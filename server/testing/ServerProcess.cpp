/*
 * Runs the real server as a child process for tests. The constructor forks it with stdout on a
 * pipe and waits for the line that names its address, so the object exists only once the server
 * listens. From then on pid_ is positive until the exit status is collected, by reap() or
 * running(), which store it in lastStatus_ and set pid_ to -1. Later stops then do nothing, and no
 * signal can reach a reused process id.
 */
#include "server/testing/ServerProcess.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace server::testing {

namespace {

// The first line the server printed, or what it printed before it stopped or the time ran out.
std::string readFirstLine(int fd, std::chrono::milliseconds timeout) {
    std::string seen;
    // One deadline for the whole line, so output arriving in pieces does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (seen.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        // The check on left comes first because a negative time-out would make poll wait without
        // limit.
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        const auto n = ::read(fd, buffer, sizeof buffer);
        // Zero means the write end is closed, as when the server has exited.
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
}

// "listening on HOST:PORT" -> host and port; false when the line is not that.
bool parseListening(const std::string& seen, std::string& host, std::uint16_t& port) {
    const std::string prefix = "listening on ";
    const std::string line = seen.substr(0, seen.find('\n'));
    // The last colon splits off the port, so "[::1]:7350" keeps "[::1]" as its host.
    const auto colon = line.rfind(':');
    if (line.rfind(prefix, 0) != 0 || colon == std::string::npos || colon < prefix.size()) return false;
    unsigned number = 0;
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(line.data() + colon + 1, end, number);
    // Text after the digits is refused, and the range check comes before the narrowing cast: 65536
    // would otherwise become 0.
    if (error != std::errc() || stop != end || number == 0 || number > 65535) return false;
    host = line.substr(prefix.size(), colon - prefix.size());
    port = static_cast<std::uint16_t>(number);
    return true;
}

}  // namespace

std::optional<std::size_t> testIoThreads() {
    const char* text = std::getenv("ZEMBRIK_TEST_IO_THREADS");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const auto count = std::strtoul(text, &end, 10);
    // The whole text must be a number: "8" gives 8, "8x" throws.
    if (*end != '\0') throw std::runtime_error(std::string("ZEMBRIK_TEST_IO_THREADS is no number: ") + text);
    return count;
}

std::string serverBinary() {
    // Another build's server may stand in, e.g. to try a client change against it.
    if (const char* other = std::getenv("ZEMBRIK_TEST_SERVER"); other && *other) return other;
    return ZEMBRIK_SERVER_BINARY;
}

// Port 0 lets the system pick a free port, so tests can run side by side; the server has 20
// seconds to report it.
ServerProcess::ServerProcess(const std::filesystem::path& database, std::vector<std::string> extraOptions)
    : ServerProcess(Options{database, std::move(extraOptions), {}, {}, false, std::chrono::seconds(20), "127.0.0.1:0", {}}) {}

ServerProcess::ServerProcess(Options options) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile; a stray write
    // end there would hide the server's end of output. The dup2 copy on stdout does not inherit
    // the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    const std::string binary = options.binary.empty() ? serverBinary() : options.binary;
    std::vector<std::string> args = {binary, "--listen", options.listen, "--db", options.database.string()};
    if (const auto threads = testIoThreads()) args.insert(args.end(), {"--io-threads", std::to_string(*threads)});
    args.insert(args.end(), options.extraOptions.begin(), options.extraOptions.end());
    // The pointers lead into the strings of args, which must not change from here on. The array is
    // built before the fork because the child must not allocate.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // By default the log goes beside the database, to read when a test fails.
    const std::string log = options.log.empty() ? options.database.string() + ".log" : options.log.string();
    const int logFlags = O_WRONLY | O_CREAT | (options.truncateLog ? O_TRUNC : O_APPEND);
    const int logFd = ::open(log.c_str(), logFlags | O_CLOEXEC, 0600);
    if (logFd < 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error("cannot open " + log + ": " + std::strerror(error));
    }
    rlimit ours{};
    const bool lower = options.maxDescriptors && ::getrlimit(RLIMIT_NOFILE, &ours) == 0;
    rlimit child = ours;
    // Only the soft limit is lowered, and never above the hard one: asking for 5000 under a hard
    // limit of 4096 gives 4096.
    if (lower) child.rlim_cur = std::min<rlim_t>(*options.maxDescriptors, ours.rlim_max);
    const pid_t parent = ::getpid();

    // fork and exec rather than posix_spawn, so the server can be told to die with the test: a
    // test that aborts must not leave servers behind. Only async-signal-safe calls after fork.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        if (lower) ::setrlimit(RLIMIT_NOFILE, &child);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    // errno is kept before the closes can change it. Our copy of the write end must be closed too,
    // or a server that dies at start would never show as end of file and the wait would run to its
    // time-out.
    const int rc = pid_ < 0 ? errno : 0;
    ::close(logFd);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(rc));
    }
    stdout_ = out[0];

    const std::string seen = readFirstLine(stdout_, options.startTimeout);
    // A failed exec also ends here, with empty output, as the child just exits with 127. The
    // destructor does not run when a constructor throws, so kill() must collect the child and
    // close the pipe.
    if (!parseListening(seen, host_, port_)) {
        kill();
        throw std::runtime_error("the server did not say it was listening; it printed: " + seen);
    }
}

ServerProcess::~ServerProcess() {
    reap(SIGTERM);
    closeOutput();
}

void ServerProcess::closeOutput() {
    // The exchange to -1 makes repeated calls harmless; the number may by then belong to another
    // descriptor.
    if (stdout_ >= 0) ::close(std::exchange(stdout_, -1));
}

// Blocks until the child has exited, however long it takes to act on the signal.
void ServerProcess::reap(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    lastStatus_ = status;
    closeOutput();
}

// Not a pure query: when the child has ended, this call collects its status and closes the pipe.
bool ServerProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    lastStatus_ = status;
    closeOutput();
    return false;
}

// Returns the raw wait status, not the exit code: exit code 3 comes back as 768, death by SIGKILL
// as 9.
int ServerProcess::stop() {
    reap(SIGTERM);
    return lastStatus_;
}

int ServerProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return lastStatus_;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Does nothing if running() already collected the exit; otherwise the grace has run out and
    // the server is killed.
    reap(SIGKILL);
    return lastStatus_;
}

void ServerProcess::kill() { reap(SIGKILL); }

namespace {

// A "Name:   123 kB" line of /proc/<pid>/status.
std::optional<long> statusKb(int pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow directly, so a field name does not match a longer one that begins
        // with it.
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            // stol skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120.
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return std::nullopt;
}

}  // namespace

// VmHWM is the kernel's high-water mark of resident memory, so it does not fall when memory is
// released. Nullopt when the process is gone.
std::optional<long> peakMemoryKb(int pid) { return statusKb(pid, "VmHWM"); }

std::optional<long> residentMemoryKb(int pid) { return statusKb(pid, "VmRSS"); }

}  // namespace server::testing
