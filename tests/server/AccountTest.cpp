// Device authentication and the profile RPCs, over HTTP.

#include "server/accounts/Profiles.h"
#include "server/auth/Digest.h"
#include "server/game/RewardRules.h"
#include "server/store/Database.h"
#include "server/rpc/Payload.h"
#include "protocol/records/UserRecords.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace server::test {
namespace {

namespace records = QuorvexUtilities::ServerLink;

// Update RPCs that answer with a profile can go through here too, by naming the RPC and its
// payload. A refused call throws, which gtest reports as a failure and which ends the test, so
// callers need not check for a missing record.
records::User profileOf(ProtocolClient& client, const std::string& rpc = "user_profile",
                        const std::string& payload = "{}") {
    const auto answer = client.rpcPayload(rpc, payload);
    if (!answer) throw std::runtime_error(rpc + " failed");
    return records::wire::fromJson<records::User>(*answer);
}

// A profile without its rewards, which move with the clock (the countdown's rest) and with the
// day's first profile (the daily reward): what the account itself holds.
records::User accountPart(records::User user) {
    // The record is taken by value, so the caller's copy keeps its rewards. Both sides of a
    // comparison have to pass through here, or the cleared fields would differ.
    user.RewardCountdown = {};
    user.DailyReward = {};
    return user;
}

TEST(DeviceAuthentication, CreatesOnFirstSightAndFindsTheSameUserAfter) {
    ServerHarness server;
    auto first = server.client();
    const std::string device = ServerHarness::newDeviceId();
    const auto created = first->authenticate(device);
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_TRUE(first->created());
    const auto body = nlohmann::json::parse(created.body);
    EXPECT_TRUE(body["refresh_token"].is_string());
    EXPECT_NE(body["refresh_token"], body["token"]);

    auto second = server.client();
    ASSERT_EQ(second->authenticate(device).status, 200);
    EXPECT_FALSE(second->created());
    EXPECT_EQ(second->userId(), first->userId());
    EXPECT_EQ(second->username(), first->username());

    // With create off the login still succeeds, because the device is already known.
    auto withoutCreate = server.client();
    ASSERT_EQ(withoutCreate->authenticate(device, false).status, 200);
    EXPECT_FALSE(withoutCreate->created());
    EXPECT_EQ(withoutCreate->userId(), first->userId());

    auto other = server.client();
    ASSERT_EQ(other->authenticate(ServerHarness::newDeviceId()).status, 200);
    EXPECT_TRUE(other->created());
    EXPECT_NE(other->userId(), first->userId());
    EXPECT_NE(other->username(), first->username());
}

TEST(DeviceAuthentication, KeepsOnlyADigestOfTheDeviceId) {
    ServerHarness server;
    auto c = server.client();
    const std::string device = ServerHarness::newDeviceId();
    ASSERT_TRUE(c->authenticate(device).ok());
    // The query runs on the server's loop through onLoop, with the key copied into the lambda. A
    // missing row gives -1 rather than 0, so a query that yields nothing cannot pass for "no such
    // device".
    const auto devicesKeyedBy = [&server](const std::string& key) {
        return server.onLoop([key](ServerContext& context) {
            Statement row = context.db.prepare("SELECT COUNT(*) FROM devices WHERE id = ?");
            row.bind(1, key);
            return row.step() ? row.int64(0) : -1;
        });
    };
    EXPECT_EQ(devicesKeyedBy(device), 0);
    // This check gives the one above its weight: the device was stored, so finding nothing under
    // the plain id means more than an empty table.
    EXPECT_EQ(devicesKeyedBy(sha256Hex(device)), 1);
}

TEST(DeviceAuthentication, SurvivesARestartOnTheSameDatabase) {
    // Declared before either server, so it is destroyed after them and the database's folder
    // outlasts both.
    TempDirectory folder;
    const std::string device = ServerHarness::newDeviceId();
    std::string userId;
    const auto onFolder = [&folder](ServerOptions& options) { options.database = folder.path() / "kept.db"; };
    {
        // The inner block destroys the first server before the second opens the same file. Only
        // the user id, kept outside the block, is carried over to compare.
        ServerHarness server(onFolder);
        auto c = server.client();
        ASSERT_EQ(c->authenticate(device).status, 200);
        userId = c->userId();
    }
    ServerHarness server(onFolder);
    auto c = server.client();
    ASSERT_EQ(c->authenticate(device).status, 200);
    EXPECT_FALSE(c->created());
    EXPECT_EQ(c->userId(), userId);
}

TEST(UserProfile, ANewAccountStartsAsAGuestWithFiftyThousandCoins) {
    ServerHarness server;
    auto c = server.signedIn();
    // This has to be the account's first profile: reading it is what brings the daily reward that
    // the checks below count on.
    const auto user = profileOf(*c);
    EXPECT_EQ(user.id, c->userId());
    EXPECT_EQ(user.Username, c->username());
    EXPECT_TRUE(std::regex_match(user.DisplayName, std::regex("Guest[0-9]{5}"))) << user.DisplayName;
    // The day's first profile brings the first daily reward.
    EXPECT_TRUE(user.DailyReward.ready);
    EXPECT_EQ(user.DailyReward.day, 1);
    // The starting coins and the first day's reward arrive as one balance. The reward is taken
    // from the default settings, so a change to them does not break this test, whereas a change to
    // the 50000 does.
    EXPECT_EQ(user.Balance, static_cast<float>(50000 + game::RewardSettings{}.dailyCoins[0]));
    EXPECT_EQ(user.Level, 1);
    EXPECT_EQ(user.Xp, 0.0f);
    EXPECT_EQ(user.XpToNext, 100.0f);
    EXPECT_EQ(user.Gender, "");
    EXPECT_EQ(user.TableInfo.lobby_code, 0);
    EXPECT_TRUE(user.TableInfo.list_players.empty());
    EXPECT_TRUE(user.Invites.empty());
    EXPECT_FALSE(user.Online);
    EXPECT_TRUE(std::regex_match(user.LastOnline, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"))) << user.LastOnline;
}

TEST(UserProfile, TheGameFillsTableAndInvitationsThroughTheHooks) {
    ServerHarness server;
    auto c = server.signedIn();
    const std::string userId = c->userId();
    // The hooks are set on the server's loop, not on the test's thread. The user id is copied into
    // the lambdas because the hook outlives this call.
    server.onLoop([userId](ServerContext& context) {
        auto& hooks = context.profiles.hooks();
        hooks.tableOf = [userId](const std::string& id) -> std::optional<records::TableInfo> {
            // An empty optional means the user sits at no table, so the table is given to this one
            // account alone.
            if (id != userId) return std::nullopt;
            records::TableInfo table;
            table.lobby_code = 123456;
            table.min_bet = 500;
            return table;
        };
        hooks.pendingInvites = [](const std::string&) {
            records::Invite invite;
            invite.From = "inviter";
            invite.LobbyInfo.lobby_code = 654321;
            return std::vector<records::Invite>{invite};
        };
        // Appended to the decorators rather than put in their place. The 600 has to show in the
        // answer, so it must survive whatever else fills the countdown.
        hooks.decorators.push_back([](records::User& user) { user.RewardCountdown.rest = 600; });
    });
    const auto user = profileOf(*c);
    EXPECT_EQ(user.TableInfo.lobby_code, 123456);
    EXPECT_EQ(user.TableInfo.min_bet, 500);
    ASSERT_EQ(user.Invites.size(), 1u);
    EXPECT_EQ(user.Invites[0].From, "inviter");
    EXPECT_EQ(user.Invites[0].LobbyInfo.lobby_code, 654321);
    EXPECT_EQ(user.RewardCountdown.rest, 600);
}

TEST(UpdateUserInfos, AnEmptyTextLeavesItsFieldAsItIs) {
    ServerHarness server;
    auto c = server.signedIn();
    const auto guest = profileOf(*c);
    // A null name stands for the guest name, which the server makes up and the test can only learn
    // from the first profile.
    struct Step {
        const char* payload;
        const char* name;
        const char* avatar;
        const char* gender;
        const char* country;
    };
    // The steps build on each other, so their order matters. The third sends only a gender, and
    // Ana, the picture and EG must remain from the second. The last two leave keys out altogether,
    // which must act like an empty text, and the final one adds an unknown key that must be
    // ignored.
    const Step steps[] = {
        {R"({"display_name":"","avatar_url":"","gender":"","country_code":"","notification_player_id":""})", nullptr,
         "", "", ""},
        {R"({"display_name":"Ana","avatar_url":"http://a/1.png","gender":"Female","country_code":"EG","notification_player_id":"push-1"})",
         "Ana", "http://a/1.png", "Female", "EG"},
        {R"({"display_name":"","avatar_url":"","gender":"Male","country_code":"","notification_player_id":""})", "Ana",
         "http://a/1.png", "Male", "EG"},
        {R"({"display_name":"","avatar_url":"","gender":"","country_code":"","notification_player_id":""})", "Ana",
         "http://a/1.png", "Male", "EG"},
        {R"({"gender":"Female"})", "Ana", "http://a/1.png", "Female", "EG"},
        {R"({"display_name":"Ana Maria","unknown_key":1})", "Ana Maria", "http://a/1.png", "Female", "EG"},
    };
    for (const auto& step : steps) {
        const auto user = profileOf(*c, "update_user_infos", step.payload);
        EXPECT_EQ(user.DisplayName, step.name ? step.name : guest.DisplayName) << step.payload;
        EXPECT_EQ(user.AvatarURL, step.avatar) << step.payload;
        EXPECT_EQ(user.Gender, step.gender) << step.payload;
        EXPECT_EQ(user.CountryCode, step.country) << step.payload;
        // The guest profile was read before the loop, so the day's reward is already in the
        // balance that each step is compared with.
        EXPECT_EQ(user.Balance, guest.Balance);
        // The update's own answer could be right while nothing was stored, so a fresh profile is
        // read and compared as well.
        EXPECT_EQ(accountPart(profileOf(*c)), accountPart(user)) << "user_profile agrees after " << step.payload;
    }
    // The push id is read from the stored account instead of a profile. It was sent once, in the
    // second step, and must have outlived the later steps that sent it empty or not at all.
    const auto stored = server.onLoop([id = c->userId()](ServerContext& context) { return context.accounts.find(id); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pushPlayerId, "push-1");
}

TEST(UpdateUserInfos, ARefusedUpdateChangesNothing) {
    ServerHarness server;
    auto c = server.signedIn();
    const auto before = profileOf(*c);
    // The name is acceptable and only the gender is not. If fields were stored one by one, the
    // name Ok would remain after the refusal, so this shows that the update is taken whole or not
    // at all.
    const auto reply = c->rpc("update_user_infos", R"({"display_name":"Ok","gender":"Robot"})");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(accountPart(profileOf(*c)), accountPart(before));
}

}  // namespace
}  // namespace server::test
