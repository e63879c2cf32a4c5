/*
 * Starts the server as a child process, learns its port from the first line it prints and ends it
 * with a signal. The constructor returns only once the port is known. After that stop, kill and
 * the destructor all go through reap, which signals, waits for the child and closes the pipe; it
 * sets pid_ to -1, so a second call does nothing.
 */
#include "tests/server_play/ServerBinary.h"

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zembrik::server::test {

ServerBinary::ServerBinary(const std::filesystem::path& database, const std::vector<std::string>& options) {
    int out[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the child; the copy that dup2 makes as its
    // stdout stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = {ZEMBRIK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", database.string()};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers lead into args, so args must not change after this.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The log goes beside the database, to read when a test fails.
    const std::string log = database.string() + ".log";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error(std::string("cannot start the server: ") + std::strerror(rc));
    }
    stdout_ = out[0];
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The time left is worked out anew each round, so output arriving in pieces cannot stretch the
    // 20 seconds.
    while (seen.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{stdout_, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        const auto n = ::read(stdout_, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    // The last colon is used, since the host may contain some too.
    const auto colon = seen.rfind(':');
    if (seen.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
        // A constructor that throws gets no destructor call, so the child must be ended here.
        kill();
        throw std::runtime_error("the server did not start; it printed: " + seen);
    }
    port_ = static_cast<std::uint16_t>(std::stoi(seen.substr(colon + 1)));
}

ServerBinary::~ServerBinary() {
    if (pid_ > 0) reap(SIGKILL);
    if (stdout_ >= 0) ::close(stdout_);
}

void ServerBinary::reap(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (stdout_ >= 0) ::close(std::exchange(stdout_, -1));
    lastStatus_ = status;
}

int ServerBinary::stop() {
    reap(SIGTERM);
    return lastStatus_;
}

void ServerBinary::kill() { reap(SIGKILL); }

}  // namespace zembrik::server::test
