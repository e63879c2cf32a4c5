// Friends and what the game adds to them: friend lists with each friend's table, invitations to a
// table and their answers, reports, and signing in with a social or games-platform account.

#include "server/core/ServerClock.h"
#include "server/social/Friends.h"
#include "server/store/Database.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

// Tests what players do with one another outside a round: they become friends, invite, report, and
// link outside accounts to sign in from another device. A friendship needs a request from each
// side, which is why this helper adds in both directions while some tests add in one. Effects are
// checked in the answer to the call, in the other player's notice and in a later profile or list.
// Where waiting is too slow or no call reaches a state, the test works on the server's clock or
// database through its loop.
void befriend(Player& a, Player& b) {
    ASSERT_TRUE(a.client().addFriends({b.id()}).ok());
    ASSERT_TRUE(b.client().addFriends({a.id()}).ok());
}

// State 0 asks for friends, 1 for requests sent and 2 for requests received. A refusal throws, so
// a test never goes on with an empty list by mistake.
json friendsOf(Player& player, int state) {
    const auto answer = player.call("list_friends", {{"limit", 100}, {"state", state}});
    if (!answer.ok()) throw std::runtime_error("list_friends refused: " + answer.message);
    return answer.body();
}

// Gives a copy of the first entry with this id, or nothing, which the tests also use to show that
// two players are not friends.
std::optional<json> friendEntry(const json& list, const std::string& id) {
    for (const auto& entry : list["friends"])
        if (entry["_id"] == id) return entry;
    return std::nullopt;
}

TEST(FriendList, ShowsEachFriendsTableAndTheRequestsBothWays) {
    auto server = gameServer();
    // Each of the other four has one relation to the first player: a friend at a table, a friend
    // without one, a request received and a request sent.
    Player me(*server), seated(*server), idle(*server), asker(*server), asked(*server);
    befriend(me, seated);
    befriend(me, idle);
    ASSERT_TRUE(asker.client().addFriends({me.id()}).ok());
    ASSERT_TRUE(me.client().addFriends({asked.id()}).ok());
    // Opened before the list is asked for, so the friend's entry must carry this table's code.
    const int code = seated.openTable();

    const json friends = friendsOf(me, 0);
    EXPECT_EQ(friends["state"], 0);
    EXPECT_EQ(friends["friends"].size(), 2u);
    const auto atTable = friendEntry(friends, seated.id());
    const auto notAtTable = friendEntry(friends, idle.id());
    ASSERT_TRUE(atTable && notAtTable) << friends.dump();
    EXPECT_EQ((*atTable)["table_info"]["lobby_code"], code);
    EXPECT_TRUE(entryOf((*atTable)["table_info"]["list_players"], seated.id()));
    EXPECT_TRUE((*atTable)["online"].get<bool>());
    // A friend without a table still has table_info, with 0 as the code.
    EXPECT_EQ((*notAtTable)["table_info"]["lobby_code"], 0);

    // The direction matters: the request sent must not show up among those received, nor the other
    // way round.
    const json sent = friendsOf(me, 1);
    ASSERT_EQ(sent["friends"].size(), 1u);
    EXPECT_EQ(sent["friends"][0]["_id"], asked.id());
    const json received = friendsOf(me, 2);
    ASSERT_EQ(received["friends"].size(), 1u);
    EXPECT_EQ(received["friends"][0]["_id"], asker.id());

    // There are two friends and room for one, so the list is cut to one entry and next says that
    // more follow.
    const auto one = me.call("list_friends", {{"limit", 1}, {"state", 0}});
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.body()["friends"].size(), 1u);
    EXPECT_TRUE(one.body()["next"].get<bool>());
    // States end at 2 and a limit may not be negative; both are refused instead of being adjusted.
    EXPECT_EQ(me.call("list_friends", {{"limit", 100}, {"state", 3}}).code, 3);
    EXPECT_EQ(me.call("list_friends", {{"limit", -1}, {"state", 0}}).code, 3);
}

TEST(Invitation, IsToldStoredAnsweredAndGone) {
    auto server = gameServer();
    Player host(*server), guest(*server), refuser(*server);
    const int code = host.openTable();
    const std::string lobby = std::to_string(code);
    // Both get the same invitation, and one will accept while the other refuses. The host's call
    // comes first, then each player's own notice is checked.
    for (Player* invited : {&guest, &refuser}) {
        ASSERT_TRUE(host.call("invite_player", {{"lobby_id", lobby}, {"player_id", invited->id()}}).ok());
        const auto told = invited->waitFor("lobby-invite");
        ASSERT_TRUE(told);
        EXPECT_EQ((*told)["invite"]["From"], host.id());
        EXPECT_EQ((*told)["invite"]["To"], invited->id());
        EXPECT_EQ((*told)["invite"]["LobbyInfo"]["lobby_code"], code);
        // The invitation carries the table's players, so the one invited can see who is there
        // before answering.
        EXPECT_TRUE(entryOf((*told)["invite"]["LobbyInfo"]["list_players"], host.id()));
    }
    // The invitation is also kept on the server, so a player who missed the notice finds it in the
    // profile.
    const auto profile = json::parse(*guest.client().rpcPayload("user_profile", "{}"));
    ASSERT_EQ(profile["Invites"].size(), 1u);
    EXPECT_EQ(profile["Invites"][0]["From"], host.id());
    EXPECT_EQ(profile["Invites"][0]["LobbyInfo"]["lobby_code"], code);

    // Kept in a variable because the same answer is sent twice: the first seats the guest, the
    // second finds no invitation.
    const json answer = {{"lobby_id", lobby}, {"sender_id", host.id()}, {"resolution", true}};
    ASSERT_TRUE(guest.call("answer_invite", answer).ok());
    // Accepting has two effects: the guest receives the table, and the host hears that the guest
    // joined.
    EXPECT_TRUE(guest.waitFor("lobby-players", [code](const json& table) { return table["lobby_code"] == code; }));
    EXPECT_TRUE(host.waitFor("player-join-lobby", [&](const json& j) { return j["player"]["id"] == guest.id(); }));
    EXPECT_EQ(guest.call("answer_invite", answer).code, 5) << "an answered invitation is gone";

    ASSERT_TRUE(
        refuser.call("answer_invite", {{"lobby_id", lobby}, {"sender_id", host.id()}, {"resolution", false}}).ok());
    // A refusal removes the invitation as an acceptance does, but leaves the player without a
    // table.
    const auto after = json::parse(*refuser.client().rpcPayload("user_profile", "{}"));
    EXPECT_TRUE(after["Invites"].empty());
    EXPECT_EQ(after["TableInfo"]["lobby_code"], 0);

    // These need the state reached above: the guest is seated by now, and the host is the sender
    // itself.
    EXPECT_EQ(host.call("invite_player", {{"lobby_id", lobby}, {"player_id", guest.id()}}).code, 9)
        << "already at the table";
    EXPECT_EQ(host.call("invite_player", {{"lobby_id", lobby}, {"player_id", host.id()}}).code, 3);
    EXPECT_EQ(host.call("invite_player", {{"lobby_id", lobby}, {"player_id", "nobody"}}).code, 5);
    // The code starts with digits but is not a number as a whole; reading just the 12 would accept
    // it.
    EXPECT_EQ(host.call("invite_player", {{"lobby_id", "12x"}, {"player_id", refuser.id()}}).code, 3);
}

TEST(Invitation, ToATableThatClosedIsDropped) {
    auto server = gameServer();
    Player host(*server), guest(*server);
    const int code = host.openTable();
    ASSERT_TRUE(host.call("invite_player", {{"lobby_id", std::to_string(code)}, {"player_id", guest.id()}}).ok());
    // The host was alone there, so leaving closes the table while the invitation is still
    // unanswered.
    ASSERT_TRUE(host.call("left_table").ok());
    const auto profile = json::parse(*guest.client().rpcPayload("user_profile", "{}"));
    EXPECT_TRUE(profile["Invites"].empty());
}

TEST(Report, IsStoredOncePerPlayerEveryFiveMinutes) {
    auto server = gameServer();
    Player reporter(*server), reported(*server), other(*server);
    const int code = reporter.openTable();
    ASSERT_TRUE(reported.join(code));
    ASSERT_TRUE(other.join(code));
    const json first = {{"id", reported.id()}, {"reason", ""}};
    ASSERT_TRUE(reporter.call("report", first).ok());
    EXPECT_EQ(reporter.call("report", first).code, 9);
    EXPECT_TRUE(reporter.call("report", {{"id", other.id()}, {"reason", "rude"}}).ok()) << "another player is another count";
    EXPECT_TRUE(other.call("report", first).ok()) << "another reporter too";
    EXPECT_EQ(reporter.call("report", {{"id", reporter.id()}, {"reason", ""}}).code, 3);
    EXPECT_EQ(reporter.call("report", {{"id", "nobody"}, {"reason", ""}}).code, 5);
    EXPECT_EQ(reporter.call("report", {{"id", other.id()}, {"reason", std::string(600, 'x')}}).code, 3);

    server->onLoop([](ServerContext& context) { context.clock.shift(std::chrono::seconds(4 * 60)); });
    EXPECT_EQ(reporter.call("report", first).code, 9);
    server->onLoop([](ServerContext& context) { context.clock.shift(std::chrono::seconds(61)); });
    EXPECT_TRUE(reporter.call("report", first).ok());
    const auto stored = server->onLoop([](ServerContext& context) {
        Statement count = context.db.prepare("SELECT COUNT(*) FROM reports");
        return count.step() ? count.int64(0) : -1;
    });
    EXPECT_EQ(stored, 4);
}

// Forty fresh accounts once reported one player they had never met.
TEST(Report, NeedsTheTwoToHaveSharedATableWithinTheLastHour) {
    auto server = gameServer();
    Player reporter(*server), stranger(*server), mate(*server), recent(*server), old(*server);
    const auto shift = [&server](std::chrono::seconds by) { server->onLoop([by](ServerContext& c) { c.clock.shift(by); }); };
    const auto report = [&reporter](const Player& who) { return reporter.call("report", {{"id", who.id()}, {"reason", "rude"}}); };
    const int code = reporter.openTable();
    ASSERT_TRUE(old.join(code));
    ASSERT_TRUE(old.call("left_table").ok());
    shift(std::chrono::seconds(61));
    ASSERT_TRUE(recent.join(code));
    ASSERT_TRUE(recent.call("left_table").ok());
    ASSERT_TRUE(mate.join(code));
    shift(std::chrono::minutes(59));

    const auto refused = report(stranger);
    EXPECT_EQ(refused.code, 9);
    EXPECT_EQ(refused.message, "you have not shared a table with this player in the last hour");
    EXPECT_EQ(report(old).code, 9) << "parted an hour and a minute ago";
    EXPECT_EQ(stranger.call("report", {{"id", reporter.id()}, {"reason", ""}}).code, 9) << "either way round";
    EXPECT_TRUE(report(recent).ok()) << "parted 59 minutes ago";
    shift(std::chrono::hours(2));
    EXPECT_TRUE(report(mate).ok()) << "still at the table";
}

// The name goes into the test's name, the platform into the payload and into the choice of profile
// field.
struct LoginCase {
    const char* name;
    const char* platform;
};

class HandleLogin : public ::testing::TestWithParam<LoginCase> {};

// The login payload for `account`: a social-network token for facebook, a games-platform identity
// and its custom id otherwise, from the stand-ins with the account's secret.
json loginPayload(Player& asker, const std::string& platform, const std::string& account) {
    // For this platform the account is known from the token alone, so custom_id stays empty.
    if (platform == "facebook") {
        const auto token = asker.client().socialToken(account, "Someone");
        if (!token) throw std::runtime_error("no social token");
        return {{"platform", platform}, {"token", *token}, {"custom_id", ""}};
    }
    // The platform is put in front of the account, so "google" and "acct-1" give the id
    // "googleacct-1", and the identity must be made for that same id.
    const auto identity = asker.client().platformIdentity(platform, platform + account);
    if (!identity) throw std::runtime_error("no games-platform identity");
    return {{"platform", platform}, {"token", *identity}, {"custom_id", platform + account}};
}

std::unique_ptr<ServerHarness> signInServer() { return gameServer(kFastGame, ServerHarness::withStandIns); }

// First the owner links a free account, then a new device signs in with it. The device is not
// given a token in the answer: it is told to authenticate again, and its device id then leads to
// the owner.
TEST_P(HandleLogin, LinksAFreeAccountAndMovesTheDeviceToItsOwner) {
    const std::string platform = GetParam().platform;
    auto server = signInServer();
    Player owner(*server), other(*server);

    const auto linked = owner.call("handle_login", loginPayload(owner, platform, "acct-1"));
    ASSERT_TRUE(linked.ok()) << linked.message;
    // Compares the whole body, so an extra field would fail as well.
    EXPECT_EQ(linked.body(), json({{"reauthenticate", false}}));
    // Linking the same account again must neither fail as taken nor ask for a new sign-in.
    EXPECT_EQ(owner.call("handle_login", loginPayload(owner, platform, "acct-1")).body()["reauthenticate"], false)
        << "the owner signing in again stays itself";
    const auto profile = json::parse(*owner.client().rpcPayload("user_profile", "{}"));
    EXPECT_EQ(profile[platform == "facebook" ? "FacebookID" : "CustomID"],
              platform == "facebook" ? "acct-1" : platform + "acct-1");

    // Another device signs in with the same account: it becomes the owner's.
    auto device = server->client();
    // Kept because the device signs in twice with it, first as a guest and later as the owner.
    const std::string deviceId = ServerHarness::newDeviceId();
    ASSERT_TRUE(device->authenticate(deviceId).ok());
    // The guest's id and token are saved before the move, to show below that both have changed.
    const std::string guestId = device->userId();
    const std::string guestToken = device->token();
    // The owner's client makes the payload and the device sends it, as one person with two devices
    // would.
    const auto moved = device->rpcPayload("handle_login", loginPayload(owner, platform, "acct-1").dump());
    ASSERT_TRUE(moved);
    EXPECT_EQ(json::parse(*moved), json({{"reauthenticate", true}}));
    // The device's earlier session is over, over HTTP and for a new socket alike.
    const auto stale = device->rpc("user_profile", "{}");
    // The old token must fail by itself, before the device has signed in again.
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.errorCode(), 16);
    EXPECT_EQ(device->connectSocket().status, 401);
    // The same device id as before now gives the owner's user, since the link moved with the
    // login.
    ASSERT_TRUE(device->authenticate(deviceId).ok());
    EXPECT_EQ(device->userId(), owner.id());
    EXPECT_NE(device->userId(), guestId);
    EXPECT_NE(device->token(), guestToken);
    EXPECT_TRUE(device->rpc("user_profile", "{}").ok()) << "the new session works";
    EXPECT_TRUE(owner.call("user_profile").ok()) << "the owner's own sessions go on";

    // The second account is free, but the owner already has one of this kind. The refusal protects
    // the existing link from being replaced.
    const auto second = owner.call("handle_login", loginPayload(owner, platform, "acct-2"));
    EXPECT_EQ(second.code, 6) << "one account of a kind per player";
}

INSTANTIATE_TEST_SUITE_P(Platforms, HandleLogin,
                         ::testing::Values(LoginCase{"Facebook", "facebook"}, LoginCase{"Google", "google"},
                                           LoginCase{"Apple", "apple"}),
                         [](const auto& param) { return std::string(param.param.name); });

// A token that does not hold gives 7, a malformed request gives 3. The last three send an empty
// token and still get 3, so the platform and the id are judged before the token.
TEST(HandleLoginRefusals, BadTokensPlatformsAndIds) {
    auto server = signInServer();
    Player player(*server);
    EXPECT_EQ(player.call("handle_login", {{"platform", "facebook"}, {"token", "made-up"}, {"custom_id", ""}}).code, 7);
    EXPECT_EQ(player.call("handle_login", {{"platform", "myspace"}, {"token", ""}, {"custom_id", "x"}}).code, 3);
    EXPECT_EQ(player.call("handle_login", {{"platform", "google"}, {"token", ""}, {"custom_id", ""}}).code, 3);
    EXPECT_EQ(player.call("handle_login", {{"platform", "google"}, {"token", ""}, {"custom_id", "a b"}}).code, 3);
}

// What an attacker who knows another player's account ids can try; none of it gets a token
// for that account or moves a device to its owner.
TEST(HandleLoginTakeover, AnIdWithoutItsSecretProvesNothing) {
    auto server = signInServer();
    Player victim(*server), attacker(*server);
    // Both accounts are linked before the tries start, so each one below aims at an account that
    // has an owner.
    ASSERT_TRUE(victim.call("handle_login", loginPayload(victim, "facebook", "fb-victim")).ok());
    Player googleVictim(*server);
    // The payload helper adds the platform in front, so this account's id is "google-victim".
    ASSERT_TRUE(googleVictim.call("handle_login", loginPayload(googleVictim, "google", "-victim")).ok());
    const std::string wrong = "attacker-guessed-secret";

    EXPECT_FALSE(attacker.client().socialToken("fb-victim", "Me", {}, wrong)) << "a made account takes its secret";
    EXPECT_FALSE(attacker.client().socialToken("fb-victim", "Me", {"fb-attacker"}, wrong))
        << "nor can its friends be changed";
    EXPECT_FALSE(attacker.client().platformIdentity("google", "google-victim", wrong));

    // A new account takes whatever secret it is made with, so the value refused above works for an
    // id nobody has used.
    const auto own = attacker.client().platformIdentity("google", "google-attacker", wrong);
    ASSERT_TRUE(own);
    const auto appleOwn = attacker.client().platformIdentity("apple", "google-victim", wrong);
    ASSERT_TRUE(appleOwn) << "another platform's account of the same id is another account";
    // Each payload names the same custom_id and differs in the token: none, a made-up one, or a
    // real one issued for something else. A token that is valid must still belong to this platform
    // and this id.
    const std::vector<std::pair<const char*, json>> tries = {
        {"no identity", {{"platform", "google"}, {"token", ""}, {"custom_id", "google-victim"}}},
        {"a made-up identity", {{"platform", "google"}, {"token", "e30.e30.e30"}, {"custom_id", "google-victim"}}},
        {"one's own identity", {{"platform", "google"}, {"token", *own}, {"custom_id", "google-victim"}}},
        {"another platform's identity", {{"platform", "google"}, {"token", *appleOwn}, {"custom_id", "google-victim"}}},
        {"a social token as identity",
         {{"platform", "google"}, {"token", *attacker.client().socialToken("fb-attacker", "A")}, {"custom_id", "google-victim"}}},
    };
    for (const auto& [name, payload] : tries) EXPECT_EQ(attacker.call("handle_login", payload).code, 7) << name;
    // Read after the whole list of tries, so a refused login that left half a link behind would
    // show here.
    const auto profile = json::parse(*attacker.client().rpcPayload("user_profile", "{}"));
    EXPECT_EQ(profile["CustomID"], "") << "nothing was linked";
    EXPECT_EQ(profile["FacebookID"], "");
    EXPECT_TRUE(attacker.call("user_profile").ok()) << "the attacker is still itself";
}

// The friend list travels with the token, so logging in already imports it. The second import uses
// the same token to show that repeating it succeeds.
void socialLogin(Player& player, const std::string& socialId, const std::vector<std::string>& friends) {
    const auto token = player.client().socialToken(socialId, "Someone", friends);
    ASSERT_TRUE(token);
    ASSERT_TRUE(player.call("handle_login", {{"platform", "facebook"}, {"token", *token}, {"custom_id", ""}}).ok());
    ASSERT_TRUE(player.client().importFacebookFriends(*token, false).ok()) << "importing again changes nothing";
}

// A friendship of the social network enters the game only when both sides list each other.
TEST(HandleLoginFriends, ASocialLinkBringsTheFriendsBothSidesList) {
    // In the second case the other player lists "soc-c", an account no player here has; in the
    // third the first list is empty.
    const struct {
        const char* name;
        std::vector<std::string> firstLists, secondLists;
        bool friends;
    } cases[] = {
        {"both list each other", {"soc-b"}, {"soc-a"}, true},
        {"only the first lists the second", {"soc-b"}, {"soc-c"}, false},
        {"only the second lists the first", {}, {"soc-a"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new server, since the same two social ids are linked again every time.
        auto server = signInServer();
        Player first(*server), second(*server);
        // When the first player logs in, the second has no linked account yet. The friendship can
        // therefore come about only at the second login, which has to look at the first player's
        // list too.
        socialLogin(first, "soc-a", c.firstLists);
        socialLogin(second, "soc-b", c.secondLists);
        // Looked up from both sides, so a friendship stored in one direction alone would not pass.
        EXPECT_EQ(friendEntry(friendsOf(second, 0), first.id()).has_value(), c.friends);
        EXPECT_EQ(friendEntry(friendsOf(first, 0), second.id()).has_value(), c.friends);
        // The server's own count must agree with the lists: 1 when both name each other, otherwise
        // 0.
        EXPECT_EQ(server->onLoop([&](ServerContext& context) { return context.friends.countFriends(first.id()); }),
                  c.friends ? 1 : 0);
    }
}

TEST(HandleLoginFriends, AFriendshipOneRowClaimsCountsForNoBonus) {
    auto server = signInServer();
    Player claimer(*server), claimed(*server);
    // Writes a single row straight into the table, a state the friend calls are not used for here,
    // and counts on the loop in the same step.
    const auto count = server->onLoop([&](ServerContext& context) {
        // State 0 claims a finished friendship, from the first player to the second; the row for
        // the other direction is left out.
        context.db.prepare("INSERT INTO friendships (user_id, friend_id, state, updated_at) VALUES (?, ?, 0, 0)")
            .bindAll(claimer.id(), claimed.id())
            .run();
        return context.friends.countFriends(claimer.id());
    });
    // A friend counts when both rows exist, so a one-sided row must give 0 and with it no bonus.
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace server::test
