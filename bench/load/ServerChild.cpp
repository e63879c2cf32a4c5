/*
 * Runs the server as a child process and learns its port from the first line it prints. The
 * constructor returns only once that line has come, so port() is usable from then on. running()
 * and stop() reap the child when it has ended and set pid_ to -1, which keeps later calls and the
 * destructor from signalling a process id that may belong to another process.
 */
#include "bench/load/ServerChild.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zembrik::bench {

ServerChild::ServerChild(const std::string& binary, const std::vector<std::string>& options, const std::string& logPath) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zembrik-load-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp folder");
    folder_ = pattern;
    int out[2];
    // Close-on-exec keeps both ends out of the server, while the copy made by adddup2 stays open
    // as its stdout.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--db", (folder_ / "load.db").string()};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Returns the error number itself rather than setting errno.
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(rc));
    }
    stdout_ = out[0];
    std::string seen;
    // One limit for the whole line, however many reads it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{stdout_, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        const auto n = ::read(stdout_, buffer, sizeof buffer);
        // End of file means the server closed its stdout, usually by exiting, so there is no need
        // to wait out the limit.
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    const auto colon = seen.rfind(':');
    if (seen.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("the server did not start; it printed: " + seen);
    }
    port_ = static_cast<std::uint16_t>(std::stoi(seen.substr(colon + 1)));
}

// The child is reaped before its folder is removed, so it cannot write there any more.
ServerChild::~ServerChild() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool ServerChild::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means the child is still running; otherwise it has been reaped here.
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

bool ServerChild::stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // Death by a signal counts as false, as does a non-zero status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<long> peakMemoryKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // stol skips the blanks after the colon and stops before "kB".
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

}  // namespace zembrik::bench
