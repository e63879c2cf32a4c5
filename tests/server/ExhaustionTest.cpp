// The server binary short of resources: with few descriptors it backs off and sheds idle
// connections instead of spinning on accept, and sockets that never read cost it little memory.

#include "server/testing/ProtocolClient.h"
#include "server/testing/ServerProcess.h"
#include "tests/server/IdleConnection.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace server::test {
namespace {

using testing::ProtocolClient;
using testing::ServerProcess;

std::size_t linesWith(const std::filesystem::path& log, const std::string& text) {
    std::ifstream in(log);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

ProtocolClient::Options clientOf(const ServerProcess& server) {
    ProtocolClient::Options options;
    options.port = server.port();
    return options;
}

// Under AddressSanitizer the server keeps freed memory in quarantine and opens descriptors of its
// own, so its peak memory and its count of free descriptors say nothing about the code.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

TEST(DescriptorExhaustion, BacksOffShedsIdleConnectionsAndServesAgain) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "descriptor counts differ under AddressSanitizer";
    TempDirectory folder;
    ServerProcess::Options start;
    start.database = folder.path() / "server.db";
    start.log = folder.path() / "server.log";
    start.maxDescriptors = 48;
    start.extraOptions = {"--max-connections-per-address", "1000"};
    auto server = std::make_unique<ServerProcess>(start);

    // More idle connections than the server has descriptors.
    std::vector<std::unique_ptr<IdleConnection>> idle;
    for (int i = 0; i < 80; ++i) idle.push_back(std::make_unique<IdleConnection>(server->port()));
    bool shed = false;
    for (int attempt = 0; attempt < 50 && !shed; ++attempt) {
        shed = idle.front()->closedByServer(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(shed);
    idle.clear();

    ProtocolClient client(clientOf(*server));
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        served = client.authenticate(ServerHarness::newDeviceId()).ok();
    }
    EXPECT_TRUE(served);
    EXPECT_EQ(server->stop(), 0);
    server.reset();
    // A spinning accept loop logs a line per try, a hundred thousand a second.
    const auto failures = linesWith(start.log, "accept failed");
    EXPECT_GE(failures, 1u);
    EXPECT_LE(failures, 20u);
    EXPECT_GE(linesWith(start.log, "idle connection(s)"), 1u);
}

TEST(SendQueue, FortySocketsThatNeverReadCostLittleMemory) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "peak memory means nothing under AddressSanitizer";
    TempDirectory folder;
    ServerProcess server(folder.path() / "server.db", {"--test-hooks", "--rate-new-accounts", "0"});
    auto options = clientOf(server);
    ProtocolClient sender(options);
    ASSERT_TRUE(sender.authenticate(ServerHarness::newDeviceId()).ok());
    options.readSocket = false;
    std::vector<std::unique_ptr<ProtocolClient>> silent;
    for (int i = 0; i < 40; ++i) {
        auto client = std::make_unique<ProtocolClient>(options);
        ASSERT_TRUE(client->authenticate(ServerHarness::newDeviceId()).ok());
        ASSERT_EQ(client->connectSocket().status, 101);
        silent.push_back(std::move(client));
    }
    // 15 MiB for each, more than the kernel's buffers take: 600 MiB if the server kept it.
    const std::string content(64 << 10, 'x');
    for (const auto& client : silent) {
        const auto flood = nlohmann::json{{"user_id", client->userId()}, {"subject", "flood"},
                                          {"content", content}, {"count", 240}}.dump();
        ASSERT_TRUE(sender.rpcPayload("test_notify", flood));
    }
    ASSERT_TRUE(sender.rpcPayload("user_profile", "{}"));
    const auto peak = testing::peakMemoryKb(server.pid());
    ASSERT_TRUE(peak);
    EXPECT_LT(*peak, 160 * 1024) << "peak kB";
    std::printf("peak memory with 40 sockets that never read: %ld kB\n", *peak);
}

}  // namespace
}  // namespace server::test
