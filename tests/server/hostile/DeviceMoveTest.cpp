// A device signs in with an account of another player: the sockets its old user had open go
// too, so the old session answers nothing more, over the realtime socket or the signalling one.

#include "tests/server/hostile/HostileSupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

struct MoveCase {
    const char* name;
    bool overTheSocket;  // handle_login on the old /ws itself, else over HTTP
};

class DeviceMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(DeviceMove, ClosesTheOldUsersSocketsAndItsNextRpcIsRefused) {
    BinaryServer server({"--stand-ins"});
    auto owner = server.player();
    const auto ownerIdentity = owner->client().platformIdentity("google", "moved-account");
    ASSERT_TRUE(ownerIdentity);
    ASSERT_TRUE(owner->call("handle_login", {{"platform", "google"}, {"token", *ownerIdentity},
                                             {"custom_id", "moved-account"}}).ok());

    // The device's old user, seated and listening to its table's conference.
    auto device = server.player();
    const int code = device->openTable();
    auto video = server.signaling(device->client().token());
    ASSERT_NE(video->listen(code), 0u);

    const auto identity = device->client().platformIdentity("google", "moved-account");
    ASSERT_TRUE(identity);
    const json login = {{"platform", "google"}, {"token", *identity}, {"custom_id", "moved-account"}};
    if (GetParam().overTheSocket) {
        const auto moved = device->call("handle_login", login);
        ASSERT_TRUE(moved.ok()) << moved.message;
        EXPECT_EQ(moved.body()["reauthenticate"], true) << "the answer goes out before the socket closes";
    } else {
        const auto moved = device->client().rpcPayload("handle_login", login.dump());
        ASSERT_TRUE(moved);
        EXPECT_EQ(json::parse(*moved)["reauthenticate"], true);
    }

    const auto next = device->call("user_profile");
    EXPECT_FALSE(next.ok()) << "the old session answered: " << next.payload;
    if (next.code != -1) {
        EXPECT_EQ(next.code, 16) << "refused as a session that ended";
    }
    EXPECT_EQ(device->client().waitForClose(), 1008);
    EXPECT_EQ(video->waitForClose(), 1008);
    EXPECT_TRUE(owner->call("user_profile").ok()) << "the owner's own session goes on";
}

INSTANTIATE_TEST_SUITE_P(Transports, DeviceMove,
                         ::testing::Values(MoveCase{"OverHttp", false}, MoveCase{"OverTheSocket", true}),
                         [](const ::testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace server::test
