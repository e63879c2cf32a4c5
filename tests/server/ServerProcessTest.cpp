// The test harness's server process: a test that dies must not leave its server running.

#include "server/testing/ServerProcess.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace server::test {
namespace {

TEST(ServerProcess, DiesWithTheTestThatStartedIt) {
    TempDirectory dir;
    int pidPipe[2];
    ASSERT_EQ(::pipe(pidPipe), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // The "test": starts a server, says its pid, then aborts without running any destructor.
        ::close(pidPipe[0]);
        try {
            testing::ServerProcess server(dir.path() / "db.sqlite");
            const pid_t serverPid = server.pid();
            (void)!::write(pidPipe[1], &serverPid, sizeof serverPid);
            std::abort();
        } catch (...) {
            ::_exit(2);
        }
    }
    ::close(pidPipe[1]);
    pid_t serverPid = 0;
    ASSERT_EQ(::read(pidPipe[0], &serverPid, sizeof serverPid), static_cast<ssize_t>(sizeof serverPid));
    ::close(pidPipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The server was the aborted test's child and is reparented; it is gone once kill() says so.
    bool gone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        gone = ::kill(serverPid, 0) != 0 && errno == ESRCH;
        if (!gone) ::poll(nullptr, 0, 10);
    }
    if (!gone) ::kill(serverPid, SIGKILL);
    EXPECT_TRUE(gone) << "server " << serverPid << " outlived the test that started it";
}

}  // namespace
}  // namespace server::test
