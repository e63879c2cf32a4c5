// What the server logs: a line per connection and per RPC, and never a secret.

#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace server::test {
namespace {

TEST(ServerLog, TellsConnectionsAndRpcsButNoTokenKeyOrDevice) {
    ServerHarness server(ServerHarness::withStandIns);
    auto c = server.client();
    // The fixed prefix and the new id make a string that could only be in the log if the device id
    // itself was written there.
    const std::string device = "device-secret-" + ServerHarness::newDeviceId();
    const auto auth = c->authenticate(device);
    ASSERT_TRUE(auth.ok());
    // A missing refresh_token reads as an empty string here, and the emptiness check in the last
    // loop then stops the test.
    const auto refresh = nlohmann::json::parse(auth.body).value("refresh_token", "");
    ASSERT_TRUE(c->rpc("user_profile", "{}").ok());
    ASSERT_EQ(c->connectSocket().status, 101);
    ASSERT_TRUE(c->socketRpc("user_profile", "{}"));
    const std::string standInSecret = "stand-in-secret-" + ServerHarness::newDeviceId();
    const auto social = c->socialToken("fb-logged", "Someone", {}, standInSecret);
    ASSERT_TRUE(social);
    ASSERT_TRUE(c->linkFacebook(*social, true).ok());
    // Closed before the log is read, since the "socket closed" line is one of those expected.
    c->closeSocket();

    const std::string log = server.log();
    // The first entry ends at the colon, so what follows the address is not compared. The RPC
    // lines differ only in "via http" and "via socket", so each transport must log its own call.
    const std::vector<std::string> expectedLines = {"http connection from 127.0.0.1:", "rpc user_profile user " + c->userId() + " via http: ok",
          "rpc user_profile user " + c->userId() + " via socket: ok", "socket open for user " + c->userId(),
          "socket closed for user " + c->userId()};
    for (const auto& expected : expectedLines) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    const std::vector<std::string> secrets = {c->token(), refresh, ServerHarness::kServerKey,
                                              ServerHarness::kTokenSecret, device, *social, standInSecret};
    for (const auto& secret : secrets) {
        // An empty string is found at position 0 of any log, so a value that was never obtained
        // would look like a leak. This stops with the real cause instead.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a secret";
    }
}

}  // namespace
}  // namespace server::test
