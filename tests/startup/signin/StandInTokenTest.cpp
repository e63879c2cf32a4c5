// The desktop's social network keeps its sign-in for the next start: the access token in an
// owner-only file, taken again only while the stand-in still answers "/me" to it.

#include "engine/Engine.h"
#include "engine/FileText.h"
#include "engine/headless/TestEngine.h"
#include "startup/signin/CustomFacebookManager.h"
#include "startup/signin/StandInSocialNetwork.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using QuorvexUtilities::Social::StandInAccount;
using QuorvexUtilities::Social::StandInSocialNetwork;

const std::string kGraph = "http://stand-in/dev/social";
const std::string kTokenUrl = kGraph + "/token?id=desktop-1&secret=0123456789abcdef0123&name=Player%201";
// The check of a kept token asks "/me" without a fields list, unlike the sign-in below, so the two
// can be answered separately.
const std::string kMeUrl = kGraph + "/me?access_token=tok-1";

struct StandInToken : ::testing::Test {
    engine::headless::TestEngine t;
    // Refers into t, so it has to be declared after it: members are initialised in order of
    // declaration.
    engine::Engine& e = t.engine();
    std::filesystem::path file = t.dataFolder() / "social-stand-in-token";

    // One start of the app: the manager made ready with a stand-in that keeps its token in `file`.
    CustomFacebookManager& start(const std::string& name) {
        // Each start gets a new network object and a new manager, so a sign-in can pass from one
        // to the next through the file.
        auto sdk = std::make_shared<StandInSocialNetwork>(e, kGraph, StandInAccount{"desktop-1", "Player 1", "0123456789abcdef0123"},
                                                          file);
        auto& manager = e.activeScene().createRoot(name).add<CustomFacebookManager>(CustomFacebookManager::Settings{kGraph}, sdk);
        e.runFor(0.1);
        return manager;
    }
};

TEST_F(StandInToken, ASignInIsKeptOwnerOnlyAndTheNextStartIsSignedIn) {
    t.web().answer(kTokenUrl, 200, R"({"token":"tok-1","id":"desktop-1","name":"Player 1"})");
    t.web().answer(kGraph + "/me?fields=name,email&access_token=tok-1", 200, R"({"id":"desktop-1","name":"Player 1"})");
    auto& first = start("First");
    ASSERT_FALSE(first.isLoggedIn());
    first.loginFacebook();
    e.runFor(0.1);
    ASSERT_TRUE(first.isLoggedIn());
    std::string kept;
    ASSERT_EQ(engine::readFileText(file, kept), engine::FileRead::Done);
    EXPECT_EQ(kept, "tok-1\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions; 0600 is read and write for the
    // owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Answered just before the second start, which never calls loginFacebook: being signed in
    // there comes from the kept token and this reply.
    t.web().answer(kMeUrl, 200, R"({"id":"desktop-1","name":"Player 1","email":""})");
    auto& second = start("Second");
    EXPECT_TRUE(second.isLoggedIn());
    EXPECT_EQ(second.token, "tok-1");
    EXPECT_EQ(second.avatarUrl, kGraph + "/desktop-1/picture?type=square");
}

TEST_F(StandInToken, AKeptTokenIsDroppedOnlyWhenTheStandInRefusesIt) {
    struct Case {
        const char* what;
        int status;  // 0: the stand-in cannot be reached
        bool signedIn;
    };
    // Losing the network or a 503 says nothing about the token, so it stays. A 401 refuses it, and
    // a 200 with "[]" as its body names no account, so both drop it.
    for (const Case c : {Case{"refused", 401, false}, Case{"unreachable", 0, true}, Case{"failing", 503, true},
                         Case{"not an answer", 200, false}}) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, because the refused case removes the file before the next
        // one begins.
        engine::writeOwnerOnlyFile(file, "tok-1\n");
        if (c.status == 0) t.web().failNetwork(kMeUrl);
        else t.web().answer(kMeUrl, c.status, c.status == 200 ? "[]" : R"({"error":"x","code":16,"message":"m"})");
        auto& manager = start(c.what);
        EXPECT_EQ(manager.isLoggedIn(), c.signedIn);
        // The file and the sign-in must agree: it exists after the start exactly when the manager
        // is signed in.
        EXPECT_EQ(std::filesystem::exists(file), c.signedIn);
    }
}

TEST_F(StandInToken, WithoutAKeptTokenNothingIsAsked) {
    auto& manager = start("Fresh");
    EXPECT_FALSE(manager.isLoggedIn());
    // With no file there is no token to check, so the start must send no request at all.
    EXPECT_TRUE(t.web().requested.empty());
}

}  // namespace
