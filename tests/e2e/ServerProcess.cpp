/*
 * Launches the server as a child with its standard output on a pipe, and reads that pipe until a
 * whole line has arrived, from which the host and port are parsed. The constructor so returns only
 * once the address is known. stop() and kill() share pid_ and stdout_ and set both back to -1, so
 * either can be called again, and the destructor stops only a child that is still held.
 */
#include "ServerProcess.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace e2e {

std::string serverBinary() {
    // Another build's server may stand in, e.g. to try a client change against it.
    if (const char* other = std::getenv("ZEMBRIK_TEST_SERVER"); other && *other) return other;
    return ZEMBRIK_SERVER_BINARY;
}

ServerProcess::ServerProcess(const std::filesystem::path& database, std::vector<std::string> extraOptions,
                             std::chrono::milliseconds startTimeout) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes as its
    // stdout does not carry the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    std::vector<std::string> args = {serverBinary(), "--listen", "127.0.0.1:0", "--db", database.string()};
    args.insert(args.end(), extraOptions.begin(), extraOptions.end());
    // These pointers lead into the strings of args, which must not change before the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Its log goes beside the database, to read when a test fails.
    const std::string logFile = (database.parent_path() / (database.filename().string() + ".log")).string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    }

    // Read until the ready line, within the time limit.
    std::string seen;
    // Fixed once, so output that trickles in without a newline cannot extend the limit.
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (seen.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[256];
        const auto n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    stdout_ = out[0];  // kept open so that a later line never meets a closed pipe
    const std::string prefix = "listening on ";
    const auto at = seen.find(prefix);
    const auto colon = seen.rfind(':');
    if (at == std::string::npos || colon == std::string::npos || colon < at) {
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here.
        kill();
        throw std::runtime_error("the server did not say it was listening; it printed: " + seen);
    }
    host_ = seen.substr(at + prefix.size(), colon - at - prefix.size());
    port_ = std::stoi(seen.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) stop();
}

int ServerProcess::stop() {
    if (stdout_ >= 0) ::close(std::exchange(stdout_, -1));
    // A pid of -1 would make the call below signal every process it may reach.
    if (pid_ <= 0) return 0;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Once reaped, the number may go to another process, so it must not be signalled again.
    pid_ = -1;
    return status;
}

void ServerProcess::kill() {
    if (stdout_ >= 0) ::close(std::exchange(stdout_, -1));
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace e2e
