// The zembrik-server program itself: its one line on stdout, its exit on SIGTERM, and its
// refusals on bad options.

#include "server/testing/ProtocolClient.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace server::test {
namespace {

// The program as a child process, its stdout on a pipe and its stderr in a file.
class Child {
public:
    // Starts the program with its stdout on a new pipe and its stderr in errorFile. The file is
    // truncated at each start, so a path used for several runs holds only the latest run's
    // messages.
    Child(const std::vector<std::string>& arguments, const std::filesystem::path& errorFile) {
        int out[2];
        // O_CLOEXEC closes both original pipe ends at execv. The copies dup2 makes do not carry
        // that flag, so the program still has its stdout and stderr.
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            std::vector<char*> argv;
            std::string binary = ZEMBRIK_SERVER_BINARY;
            argv.push_back(binary.data());
            // execv wants writable char pointers, so the strings are copied first. The copies must
            // not grow or move once argv points into them.
            std::vector<std::string> copies = arguments;
            for (auto& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and stream flushes
            // inherited from the test process, and waitForExit then reports 127.
            _exit(127);
        }
        // Without this the parent would itself hold a write end, and reading would never reach end
        // of file after the child ends.
        close(out[1]);
        stdout_ = out[0];
    }

    // A failed ASSERT leaves a test early with the program still running, so it is killed and
    // reaped here. After waitForExit has reaped it, the pid may belong to another process and must
    // not be signalled.
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }

    // Everything the child wrote to stdout up to the first newline, or up to its end.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            // The remaining time is worked out again for each byte, so output that trickles in
            // cannot stretch the wait past the timeout.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{stdout_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char c;
            // Reading one byte at a time leaves whatever follows the newline in the pipe for
            // waitForExit to drain.
            const auto n = read(stdout_, &c, 1);
            if (n <= 0) return line;
            if (c == '\n') return line;
            line.push_back(c);
        }
    }

    // A client of the port its first line names, "listening on 127.0.0.1:PORT"; nothing when the
    // line is not that.
    std::optional<testing::ProtocolClient::Options> clientOptions() {
        const auto line = readLine(std::chrono::seconds(10));
        std::smatch match;
        if (!line || !std::regex_match(*line, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
            return std::nullopt;
        }
        testing::ProtocolClient::Options options;
        options.port = static_cast<std::uint16_t>(std::stoi(match[1]));
        return options;
    }

    // The exit status, once stdout closes (the child has ended) or nothing at the time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        std::string rest;
        while (true) {
            pollfd fd{stdout_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
            char buffer[256];
            // Output is thrown away, but it has to be read: a child blocked on a full pipe would
            // never end.
            if (read(stdout_, buffer, sizeof buffer) <= 0) break;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        // A death by signal is reported the way shells do it: an unhandled SIGTERM (15) gives 143,
        // so it cannot pass for a clean 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void signal(int number) const { kill(pid_, number); }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    bool exited_ = false;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServerProgram, PrintsWhereItListensServesAndStopsOnSigterm) {
    TempDirectory folder;
    const auto db = (folder.path() / "program.db").string();
    const auto errors = folder.path() / "stderr.txt";
    std::string userId;
    for (int run = 0; run < 2; ++run) {
        Child child({"--listen", "127.0.0.1:0", "--db", db, "--seed", "3", "--time-scale", "10"}, errors);
        const auto options = child.clientOptions();
        ASSERT_TRUE(options);
        testing::ProtocolClient client(*options);
        ASSERT_TRUE(client.authenticate("program-test-device").ok());
        EXPECT_EQ(client.created(), run == 0);
        if (run == 0) userId = client.userId();
        EXPECT_EQ(client.userId(), userId);
        ASSERT_EQ(client.connectSocket().status, 101);
        child.signal(run == 0 ? SIGTERM : SIGINT);
        EXPECT_EQ(client.waitForClose(), 1001);
        EXPECT_EQ(child.waitForExit(std::chrono::seconds(10)), 0);
        const auto log = readFile(errors);
        EXPECT_NE(log.find("stopping"), std::string::npos) << log;
        EXPECT_EQ(log.find("defaultkey"), std::string::npos);
    }
}

// A handler that holds the loop does not hold the stop: past its bound the process exits at once.
TEST(ServerProgram, ALoopHeldByAHandlerStillEndsSoonAfterSigterm) {
    TempDirectory folder;
    const auto errors = folder.path() / "stderr.txt";
    Child child({"--listen", "127.0.0.1:0", "--db", (folder.path() / "stuck.db").string(), "--test-hooks"}, errors);
    const auto options = child.clientOptions();
    ASSERT_TRUE(options);
    testing::ProtocolClient client(*options);
    ASSERT_TRUE(client.authenticate("stuck-loop-device").ok());
    // Answered only when the process is gone: ten seconds is far beyond any bound of the stop.
    std::thread stalled([&client] { client.rpc("test_stall", R"({"ms":10000})"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readFile(errors).find("test_stall: the loop stalls") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(readFile(errors).find("test_stall: the loop stalls"), std::string::npos);
    child.signal(SIGTERM);
    // The stall has most of its ten seconds to go: only the bound of the stop ends it this soon.
    EXPECT_EQ(child.waitForExit(std::chrono::seconds(5)), 1);
    stalled.join();
    EXPECT_NE(readFile(errors).find("stopping took longer than"), std::string::npos) << readFile(errors);
}

TEST(ServerProgram, RefusesBadOptionsAndAnUnusableDatabase) {
    TempDirectory folder;
    const auto errors = folder.path() / "stderr.txt";
    {
        Child child({"--time-scale", "nope"}, errors);
        // Status 2 means refused options, while the database failure below gives 1. Waiting for
        // the exit also ensures the error text is complete before it is read.
        EXPECT_EQ(child.waitForExit(std::chrono::seconds(10)), 2);
        EXPECT_NE(readFile(errors).find("--time-scale"), std::string::npos);
    }
    {
        // The folder "missing" is never created, so the database file cannot be opened there.
        Child child({"--listen", "127.0.0.1:0", "--db", (folder.path() / "missing" / "x.db").string()}, errors);
        EXPECT_EQ(child.waitForExit(std::chrono::seconds(10)), 1);
        EXPECT_NE(readFile(errors).find("database"), std::string::npos);
    }
}

}  // namespace
}  // namespace server::test
