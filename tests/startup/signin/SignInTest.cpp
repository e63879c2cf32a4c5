// The social network's and the games platform's sign-in, against SDKs that answer as told.

#include "engine/Engine.h"
#include "engine/headless/TestEngine.h"
#include "startup/signin/CustomFacebookManager.h"
#include "startup/signin/SocialAuthManager.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using QuorvexUtilities::Social::AccessToken;
using QuorvexUtilities::Social::GraphResult;
using QuorvexUtilities::Social::LoginResult;

// The routines finish without waiting for anything, so a single engine frame is enough to carry a
// whole sign-in through.
struct ScriptedSdk final : QuorvexUtilities::Social::SocialNetworkSdk {
    bool initialized = true;
    bool activated = false;
    std::optional<AccessToken> grants;  // what a sign-in gets; nothing: the player cancels
    GraphResult graph;
    std::vector<std::string> asked, queries;
    // Empty until a sign-in is granted; isLoggedIn and currentAccessToken both follow from it.
    std::optional<AccessToken> token;

    [[nodiscard]] bool isInitialized() const override { return initialized; }
    // Leaves `initialized` as the test set it, so a failing start is scripted by setting that to
    // false beforehand.
    engine::Routine init() override { co_return; }
    void activateApp() override { activated = true; }
    [[nodiscard]] bool isLoggedIn() const override { return token.has_value(); }
    // Points into this object, so what it points to changes with the next granted sign-in.
    [[nodiscard]] const AccessToken* currentAccessToken() const override { return token ? &*token : nullptr; }
    engine::Routine logInWithReadPermissions(std::vector<std::string> permissions, LoginResult& result) override {
        asked = permissions;
        // A cancelled sign-in leaves any earlier token in place.
        if (grants) token = grants;
        else result.cancelled = true;
        co_return;
    }
    engine::Routine api(std::string query, GraphResult& result) override {
        queries.push_back(query);
        // The same scripted result answers whatever is asked; the query itself is only recorded.
        result = graph;
        co_return;
    }
    void logAppEvent(const std::string&) override {}
};

// The order of the members matters: the engine must exist before the reference to it, and the
// engine and the SDK before the manager that is built from them.
struct SocialSignIn : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
    CustomFacebookManager& manager = e.activeScene().createRoot("Social").add<CustomFacebookManager>(
        CustomFacebookManager::Settings{"http://graph.test"}, sdk);
    std::vector<std::string> tokens, logs;

    SocialSignIn() {
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType) {
            logs.push_back(m);
        });
        manager.onFacebookLoginCallback.subscribe(this, [this](const std::string& token) { tokens.push_back(token); });
        // The manager starts up in this frame, after both handlers are attached, so each test
        // begins with the start-up already done.
        e.runFrame(0.02f);
    }
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    [[nodiscard]] bool logged(const std::string& prefix) const {
        for (const auto& m : logs)
            if (m.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(SocialSignIn, ASignInAsksTheReadPermissionsKeepsTheTokenAndTheNameAndHandsTheTokenOn) {
    EXPECT_TRUE(sdk->activated);
    EXPECT_TRUE(manager.isReady);
    sdk->grants = AccessToken{"secret-token", "fb-4242", {"public_profile", "email"}};
    sdk->graph.resultDictionary = {{"name", "Rania"}};
    EXPECT_FALSE(manager.isLoggedIn());
    manager.loginFacebook();
    e.runFrame(0.02f);
    // The manager asks for a fixed set of permissions, even though the scripted token was granted
    // only two of the three.
    EXPECT_EQ(sdk->asked, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    EXPECT_EQ(sdk->queries, std::vector<std::string>{"/me?fields=name,email"});
    EXPECT_EQ(manager.token, "secret-token");
    EXPECT_EQ(manager.facebookUsername, "Rania");
    // The picture's address is put together from the configured base and the user id in the token,
    // so it needs no answer from the graph request.
    EXPECT_EQ(manager.avatarUrl, "http://graph.test/fb-4242/picture?type=square");
    EXPECT_EQ(tokens, std::vector<std::string>{"secret-token"});
    EXPECT_TRUE(manager.isLoggedIn());
    // The handler was attached before the first frame, so this covers the start-up lines as well
    // as those of the sign-in.
    for (const auto& m : logs) {
        EXPECT_EQ(m.find("secret-token"), std::string::npos) << "the token was logged: " << m;
        EXPECT_EQ(m.find("fb-4242"), std::string::npos) << "the social id was logged: " << m;
    }
}

// The name is an extra: when the request for it fails, the name stays empty and the caller still
// gets the token.
TEST_F(SocialSignIn, AFailedGraphRequestIsLoggedAndTheTokenStillGoesOn) {
    sdk->grants = AccessToken{"t", "fb1", {}};
    sdk->graph.error = "HTTP 500";
    sdk->graph.rawResult = "oops";
    manager.loginFacebook();
    e.runFrame(0.02f);
    // The error and the raw result are joined by a line break in a single log line.
    EXPECT_TRUE(logged("Error retrieving name! HTTP 500\noops"));
    EXPECT_EQ(manager.facebookUsername, "");
    EXPECT_EQ(tokens, std::vector<std::string>{"t"});
}

// Nothing is granted by default, so the SDK reports a cancel. The manager must then stop before
// the graph request, as the empty query list shows.
TEST_F(SocialSignIn, ACancelledSignInIsLoggedAndHandsNothingOn) {
    manager.loginFacebook();
    e.runFrame(0.02f);
    EXPECT_TRUE(logged("User cancelled login"));
    EXPECT_TRUE(tokens.empty());
    EXPECT_TRUE(sdk->queries.empty());
}

TEST(SocialSignInStart, AnSdkThatDoesNotInitializeLeavesTheManagerNotReady) {
    engine::headless::TestEngine t;
    auto sdk = std::make_shared<ScriptedSdk>();
    sdk->initialized = false;
    std::vector<std::string> errors;
    // The address of the list serves as the subscriber's key, as a plain test has no fixture
    // object for that. Lines of every log type are collected, not just errors.
    t.engine().log().messageReceived.subscribe(&errors, [&](const std::string& m, const std::string&, engine::LogType) {
        errors.push_back(m);
    });
    auto& manager = t.engine().activeScene().createRoot("Social").add<CustomFacebookManager>(
        CustomFacebookManager::Settings{"http://graph.test"}, sdk);
    t.engine().runFrame(0.02f);
    EXPECT_FALSE(manager.isReady);
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Failed to Initialize the Facebook SDK"), errors.end());
}

// Reports success or failure as told, and counts how often the manual prompt is asked for.
struct ScriptedPlatform final : QuorvexUtilities::Social::GamesPlatformSdk {
    bool signedIn = false;
    bool succeeds = true;
    int prompts = 0;
    void initialize() override {}
    [[nodiscard]] bool isAuthenticated() const override { return signedIn; }
    [[nodiscard]] std::string localPlayerId() const override { return "g123"; }
    [[nodiscard]] std::string localPlayerName() const override { return "Nadia"; }
    void authenticate(std::function<void(bool)> done) override {
        signedIn = succeeds;
        // Called before authenticate returns, so the test can check the result without running
        // another frame.
        done(succeeds);
    }
    // The callback is dropped, so a prompt never leads to an id being handed on.
    void manuallyAuthenticate(std::function<void(bool)>) override { ++prompts; }
};

// The games platform on each device and sign-in state: what the caller gets back.
TEST(GamesPlatformSignIn, HandsOnThePlatformWordAndThePlayersIdOrPromptsOnceOnFailure) {
    struct Case {
        engine::RuntimePlatform device;
        bool alreadySignedIn;
        bool succeeds;
        std::vector<std::string> handedOn;
        int prompts;
    };
    // The id is a word for the device's platform followed by the player's id, so "google" and
    // "g123" give "googleg123". Only the failing case expects a prompt, and it hands nothing on.
    for (const Case& c : {Case{engine::RuntimePlatform::Android, true, true, {"googleg123"}, 0},
                          Case{engine::RuntimePlatform::Android, false, true, {"googleg123"}, 0},
                          Case{engine::RuntimePlatform::IPhonePlayer, true, true, {"appleg123"}, 0},
                          Case{engine::RuntimePlatform::Android, false, false, {}, 1}}) {
        engine::headless::TestEngineOptions options;
        options.platform = c.device;
        engine::headless::TestEngine t(options);
        auto platform = std::make_shared<ScriptedPlatform>();
        platform->signedIn = c.alreadySignedIn;
        platform->succeeds = c.succeeds;
        auto& auth = t.engine().activeScene().createRoot("Auth").add<SocialAuthManager>(platform);
        // Lets the component start before authenticate is called on it.
        t.engine().runFrame(0.02f);
        std::vector<std::string> handedOn;
        auth.authenticate([&](const std::string& id) { handedOn.push_back(id); });
        EXPECT_EQ(handedOn, c.handedOn);
        EXPECT_EQ(platform->prompts, c.prompts);
        // The name is taken over only on success; after a failure it stays empty.
        EXPECT_EQ(auth.username, c.handedOn.empty() ? "" : "Nadia");
    }
}

}  // namespace
