// Friend requests and friendships, and the social account: linking and importing friends
// through the social network's local stand-in.

#include "server/social/Friends.h"
#include "protocol/records/FriendsRecords.h"
#include "protocol/wire/FromJson.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace server::test {
namespace {

namespace records = QuorvexUtilities::ServerLink;
using json = nlohmann::json;

class FriendsTest : public ::testing::Test {
protected:
    // How the first user sees the second, or nothing when they have no relation. It is read on the
    // server's loop, with the ids captured by value so that the task owns its copies.
    std::optional<FriendState> state(const std::string& from, const std::string& to) {
        return server.onLoop([from, to](ServerContext& context) { return context.friends.state(from, to); });
    }

    // Proves that nothing else was sent before it: a marker notification, then the next one.
    void expectNothingPendingFor(ProtocolClient& client) {
        // The check relies on notifications arriving in the order they were sent: anything sent
        // earlier would be received before the marker, and its subject would then fail the
        // comparison. A fatal failure here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(sender().rpcPayload("test_notify", json{{"user_id", client.userId()}, {"subject", "marker"}, {"content", "{}"}}.dump()));
        // The predicate accepts any notification, because waiting for the marker by name would
        // skip the very one this is meant to catch.
        const auto next = client.waitForNotification([](const auto&) { return true; });
        ASSERT_TRUE(next);
        EXPECT_EQ(next->subject, "marker");
    }

    // Signs in a separate user on first use and keeps it for the rest of the test, so tests that
    // need no marker do not pay for it, and the marker does not come from one of the users being
    // checked.
    ProtocolClient& sender() {
        if (!hooks) hooks = server.signedIn();
        return *hooks;
    }

    ServerHarness server{ServerHarness::withStandIns};
    // Declared after the server, so it is destroyed before it and the client never outlives the
    // server it talks to.
    std::unique_ptr<ProtocolClient> hooks;
};

TEST_F(FriendsTest, RequestAcceptRemove) {
    auto ana = server.signedIn(true);
    auto bo = server.signedIn(true);
    // The name is set before the request, since the notification is expected to carry it.
    ASSERT_TRUE(ana->rpc("update_user_infos", R"({"display_name":"Ana"})").ok());

    ASSERT_EQ(ana->addFriends({bo->userId()}).status, 200);
    // One call writes both sides: the asker sees a request sent, the other a request received.
    EXPECT_EQ(state(ana->userId(), bo->userId()), FriendState::RequestSent);
    EXPECT_EQ(state(bo->userId(), ana->userId()), FriendState::RequestReceived);
    const auto request = bo->waitForNotification("add_friend_request");
    ASSERT_TRUE(request);
    // Parsing with the protocol's own record shows that a client can read the content. The friend
    // in it is the one who asked, not the one who is notified.
    const auto content = records::wire::fromJson<records::FriendRequestResponse>(request->content);
    EXPECT_EQ(content.friend_._id, ana->userId());
    EXPECT_EQ(content.friend_.display_name, "Ana");
    EXPECT_EQ(content.friend_.username, ana->username());
    EXPECT_EQ(content.friend_.level, 1);
    EXPECT_TRUE(content.friend_.online);
    EXPECT_EQ(content.friend_.table_info.lobby_code, 0);

    // Asking again changes nothing and announces nothing.
    ASSERT_EQ(ana->addFriends({bo->userId()}).status, 200);
    expectNothingPendingFor(*bo);

    // The other one asking back accepts.
    ASSERT_EQ(bo->addFriends({ana->userId()}).status, 200);
    EXPECT_EQ(state(ana->userId(), bo->userId()), FriendState::Friend);
    EXPECT_EQ(state(bo->userId(), ana->userId()), FriendState::Friend);
    // The acceptance shows up in the stored state alone: ana is sent no notification of it.
    expectNothingPendingFor(*ana);

    ASSERT_EQ(ana->removeFriends({bo->userId()}).status, 200);
    // The state is an optional, so false means that no relation is left, not that some state has
    // the value zero. One side's removal clears both.
    EXPECT_FALSE(state(ana->userId(), bo->userId()));
    EXPECT_FALSE(state(bo->userId(), ana->userId()));
    EXPECT_EQ(ana->removeFriends({bo->userId()}).status, 200);  // nothing left to remove
}

TEST_F(FriendsTest, DeletingARequestDeclinesItForBoth) {
    auto ana = server.signedIn();
    auto bo = server.signedIn();
    ASSERT_EQ(ana->addFriends({bo->userId()}).status, 200);
    // Declining has no call of its own: the receiver removes the asker as if they were friends
    // already.
    ASSERT_EQ(bo->removeFriends({ana->userId()}).status, 200);
    EXPECT_FALSE(state(ana->userId(), bo->userId()));
    EXPECT_FALSE(state(bo->userId(), ana->userId()));
}

TEST_F(FriendsTest, SeveralIdsInOneCallAndAnUnknownOneChangesNothing) {
    auto ana = server.signedIn();
    auto bo = server.signedIn();
    auto cy = server.signedIn();
    // The valid id comes first, so a server that handled the ids one by one would already have
    // stored bo's request when it met the unknown one. The check on bo shows that the whole call
    // is refused before anything is written.
    const auto refused = ana->addFriends({bo->userId(), "nobody-at-all"});
    EXPECT_EQ(refused.status, 404);
    EXPECT_FALSE(state(ana->userId(), bo->userId()));
    // Built by hand to pin down the form of the request itself: one ids parameter with the ids
    // separated by commas.
    const auto both = ana->send({"POST", "/v2/friend?ids=" + bo->userId() + "," + cy->userId(),
                                 {{"Authorization", ana->bearer()}}, ""});
    ASSERT_EQ(both.status, 200) << both.body;
    EXPECT_EQ(state(ana->userId(), bo->userId()), FriendState::RequestSent);
    EXPECT_EQ(state(ana->userId(), cy->userId()), FriendState::RequestSent);
}

TEST_F(FriendsTest, TheStandInIssuesTokensThatItChecks) {
    auto c = server.client();
    const auto token = c->socialToken("fb.ana", "Ana");
    ASSERT_TRUE(token);
    const auto me = c->send({"GET", "/dev/social/me?access_token=" + *token, {}, ""});
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(json::parse(me.body), json::parse(R"({"id":"fb.ana","name":"Ana","email":""})"));
    const auto forged = c->send({"GET", "/dev/social/me?access_token=" + std::string(64, 'a'), {}, ""});
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(forged.errorCode(), 16);

    // The account is its maker's: another secret gets no token, the same one renames it.
    const auto stolen = c->send({"GET", "/dev/social/token?id=fb.ana&secret=not-the-secret-of-ana&name=Eve", {}, ""});
    EXPECT_EQ(stolen.status, 401);
    EXPECT_EQ(stolen.errorCode(), 16);
    // The refused call also carried a new name. Reading the account through the first token shows
    // that the refusal left the name alone and the token valid.
    EXPECT_EQ(json::parse(c->send({"GET", "/dev/social/me?access_token=" + *token, {}, ""}).body)["name"], "Ana");
    const auto again = c->socialToken("fb.ana", "Ana B");
    ASSERT_TRUE(again);
    EXPECT_EQ(json::parse(c->send({"GET", "/dev/social/me?access_token=" + *again, {}, ""}).body)["name"], "Ana B");
}

TEST_F(FriendsTest, TheStandInShowsEachAccountsPictureAtItsPicturePath) {
    auto c = server.client();
    const auto ana = c->send({"GET", "/dev/social/fb.ana/picture?type=square", {}, ""});
    ASSERT_EQ(ana.status, 200);
    ASSERT_GT(ana.body.size(), 8u);
    // These eight bytes are the signature that opens every PNG file.
    EXPECT_EQ(ana.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The picture depends on the account and not on the query: leaving out the type gives the same
    // bytes, while another account gives different ones.
    EXPECT_EQ(c->send({"GET", "/dev/social/fb.ana/picture", {}, ""}).body, ana.body) << "the same picture every time";
    EXPECT_NE(c->send({"GET", "/dev/social/fb.bo/picture", {}, ""}).body, ana.body);
    // In turn: no account, an empty one, one with an encoded slash, a wrong last part and none at
    // all. The encoded slash must not slip through as part of an account id.
    for (const char* bad : {"/dev/social/picture", "/dev/social//picture", "/dev/social/a%2Fb/picture",
                            "/dev/social/fb.ana/other", "/dev/social/fb.ana"}) {
        const auto reply = c->send({"GET", bad, {}, ""});
        EXPECT_EQ(reply.status, 404) << bad;
        EXPECT_EQ(reply.errorCode(), 5) << bad;
    }
}

TEST_F(FriendsTest, LinkingIsOnePerSocialAccountAndSyncImportsFriends) {
    auto ana = server.signedIn();
    auto bo = server.signedIn();
    auto cy = server.signedIn();
    // Each account lists the other as a friend. Ana's list also names fb-nobody, which no user
    // here has linked, and the import must pass over it without failing.
    const auto boToken = bo->socialToken("fb-bo", "Bo", {"fb-ana"});
    const auto anaToken = ana->socialToken("fb-ana", "Ana", {"fb-bo", "fb-nobody"});
    ASSERT_TRUE(boToken && anaToken);

    // Bo links first and without importing. Ana's import can only match fb-bo to a user once that
    // link exists, and the friendship below then comes from her call alone.
    ASSERT_EQ(bo->linkFacebook(*boToken, false).status, 200);
    ASSERT_EQ(ana->linkFacebook(*anaToken, true).status, 200);
    // An import makes both sides friends at once, with no request to accept.
    EXPECT_EQ(state(ana->userId(), bo->userId()), FriendState::Friend);
    EXPECT_EQ(state(bo->userId(), ana->userId()), FriendState::Friend);
    const auto profile = json::parse(*ana->rpcPayload("user_profile", "{}"));
    EXPECT_EQ(profile["FacebookID"], "fb-ana");

    // Linking again to the same user is fine; to another user it is a conflict.
    EXPECT_EQ(ana->linkFacebook(*anaToken, false).status, 200);
    // The token itself is valid and was accepted for ana twice; what is refused is tying one
    // social account to a second user.
    const auto taken = cy->linkFacebook(*anaToken, false);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.errorCode(), 6);
    EXPECT_EQ(json::parse(*cy->rpcPayload("user_profile", "{}"))["FacebookID"], "");
}

TEST_F(FriendsTest, ImportWithResetStartsTheFriendsListOver) {
    auto ana = server.signedIn();
    auto bo = server.signedIn();
    auto cy = server.signedIn();
    // Bo links without importing, so the friendship with ana can only come from the imports she
    // makes below.
    ASSERT_EQ(bo->linkFacebook(*bo->socialToken("fb-bo2", "Bo", {"fb-ana2"}), false).status, 200);
    // Cy has no social account here, so this request is the witness for the reset: an import
    // cannot bring it back once it is gone.
    ASSERT_EQ(ana->addFriends({cy->userId()}).status, 200);
    const auto anaToken = ana->socialToken("fb-ana2", "Ana", {"fb-bo2"});
    ASSERT_TRUE(anaToken);

    // Without the reset the import only adds: bo becomes a friend and the request to cy stays.
    ASSERT_EQ(ana->importFacebookFriends(*anaToken, false).status, 200);
    EXPECT_EQ(state(ana->userId(), bo->userId()), FriendState::Friend);
    EXPECT_EQ(state(ana->userId(), cy->userId()), FriendState::RequestSent);

    // With the reset the list is emptied before the import fills it. Bo is still a friend because
    // the same token names him again, while the request to cy disappears from both sides.
    ASSERT_EQ(ana->importFacebookFriends(*anaToken, true).status, 200);
    EXPECT_EQ(state(ana->userId(), bo->userId()), FriendState::Friend);
    EXPECT_FALSE(state(ana->userId(), cy->userId()));
    EXPECT_FALSE(state(cy->userId(), ana->userId()));

    const auto forged = ana->importFacebookFriends("not-a-token", false);
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(forged.errorCode(), 16);
}

}  // namespace
}  // namespace server::test
