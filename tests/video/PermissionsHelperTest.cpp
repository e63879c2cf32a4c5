/*
 * Runs the permission routines on a headless engine against a played Android service, checking
 * what is asked and on which frame things happen. `start` builds a new engine for a platform and a
 * set of grants and begins recording log lines with their engine time. It has to come before
 * requestBoth, which starts the routine on the owner component; `frames` then moves time on in
 * steps of 0.02 s, and the expected times are counted in those steps.
 */
#include "tests/video/FakeAndroid.h"

#include "engine/headless/TestEngine.h"
#include "video/PermissionsHelper.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::RuntimePlatform;
using videotest::FakeAndroid;

struct Logged {
    std::string message;
    double time;
};

class PermissionsHelperTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.02f;

    // Optional so that `start` can run several times in one test. Each emplace destroys the
    // previous engine, and with it the components that `owner` and `android` pointed at.
    std::optional<engine::headless::TestEngine> t;
    engine::Component* owner = nullptr;
    FakeAndroid* android = nullptr;
    std::vector<Logged> logged;
    // Empty until the routine's callback runs, so it tells both whether and when. Tests that loop
    // over cases reset it.
    std::optional<double> completedAt;

    void start(RuntimePlatform platform, std::set<std::string> granted, bool withService = true) {
        t.emplace(engine::headless::TestEngineOptions{.platform = platform});
        auto& e = t->engine();
        // Without a service `android` keeps its old value, so a test that starts again has to
        // clear it first.
        if (withService) android = &videotest::addFakeAndroid(e.activeScene(), std::move(granted));
        owner = &e.activeScene().createRoot("Conference").add<engine::Component>();
        e.runFrame(FRAME);
        // Subscribed after the first frame, so lines logged while the scene starts up are not
        // recorded.
        e.log().messageReceived.subscribe(owner, [this](const std::string& message, const std::string&, engine::LogType) {
            logged.push_back({message, t->engine().time()});
        });
    }
    void requestBoth() {
        // The two flags choose the microphone and the camera, in that order.
        owner->startRoutine(PermissionsHelper::RequestPermissions([this] { completedAt = t->engine().time(); }, true, true));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) t->engine().runFrame(FRAME);
    }
};

TEST_F(PermissionsHelperTest, OffAndroidBothAreGrantedNothingIsAskedOrLoggedAndTheCallStartsThreeFramesLater) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        bool withService;
    };
    for (const auto& c : {Case{"desktop, even with a permission service", RuntimePlatform::Desktop, true},
                          Case{"a phone without a permission service", RuntimePlatform::Android, false}}) {
        SCOPED_TRACE(c.name);
        logged.clear();
        completedAt.reset();
        start(c.platform, {}, c.withService);
        EXPECT_TRUE(PermissionsHelper::HasAudioPermission());
        EXPECT_TRUE(PermissionsHelper::HasVideoPermission());
        const double asked = t->engine().time();
        requestBoth();
        // One frame for each granted permission and one before the call starts: still nothing at
        // 0.04 s, done at 0.06 s.
        frames(2);
        EXPECT_FALSE(completedAt);
        frames(1);
        ASSERT_TRUE(completedAt);
        EXPECT_NEAR(*completedAt - asked, 3 * FRAME, 1e-6);
        EXPECT_TRUE(logged.empty());
        if (android) {
            EXPECT_TRUE(android->questions.empty());
        }
        // The second case has no service and would otherwise look at the component of the
        // destroyed first scene.
        android = nullptr;
    }
}

TEST_F(PermissionsHelperTest, AMissingMicrophoneIsAskedForAndLookedAtATenthOfASecondLaterWhateverThePlayerDoes) {
    struct Case {
        const char* name;
        bool grantsWhileWaiting;
        const char* state;
    };
    for (const auto& c : {Case{"no answer yet", false, "False"}, Case{"granted at once", true, "True"}}) {
        SCOPED_TRACE(c.name);
        logged.clear();
        completedAt.reset();
        start(RuntimePlatform::Android, {PermissionsHelper::CAMERA});
        EXPECT_FALSE(PermissionsHelper::HasAudioPermission());
        EXPECT_TRUE(PermissionsHelper::HasVideoPermission());
        const double asked = t->engine().time();
        requestBoth();
        // No frame has run yet: the routine puts its question as soon as it is started, in the
        // same engine time.
        ASSERT_EQ(android->questions.size(), 1u);
        EXPECT_EQ(android->questions[0].permission, "android.permission.RECORD_AUDIO");
        EXPECT_EQ(android->questions[0].time, asked);
        // The grant comes during the wait and must not shorten it; it only changes the state that
        // is logged at the end.
        if (c.grantsWhileWaiting) android->answer(true);

        frames(4);  // 0.08 s
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].message, "Requesting microphone permissions");
        // Now 0.28 s in all, enough for the wait and the three frames after it.
        frames(10);
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_EQ(logged[1].message, std::string("microphone permission: ") + c.state);
        // The wait can end only on a frame, so the look falls between 0.1 s and 0.12 s after the
        // question. The 1e-9 absorbs rounding in the summed frame times.
        EXPECT_GE(logged[1].time - asked, 0.1 - 1e-9);
        EXPECT_LT(logged[1].time - asked, 0.1 + FRAME);
        ASSERT_TRUE(completedAt);
        // A frame after looking, a frame for the granted camera, a frame before the call starts.
        EXPECT_NEAR(*completedAt - logged[1].time, 3 * FRAME, 1e-6);
        EXPECT_EQ(android->questions.size(), 1u) << "the granted camera is not asked for";
    }
}

TEST_F(PermissionsHelperTest, TheCameraRoutineSpeaksOfTheCamera) {
    start(RuntimePlatform::Android, {PermissionsHelper::MICROPHONE});
    owner->startRoutine(PermissionsHelper::RequestPermissions([this] { completedAt = t->engine().time(); }, false, true));
    // 0.3 s, well past the wait of a tenth of a second.
    frames(15);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].message, "Requesting camera permissions");
    EXPECT_EQ(logged[1].message, "camera permission: False");
    ASSERT_EQ(android->questions.size(), 1u);
    EXPECT_EQ(android->questions[0].permission, "android.permission.CAMERA");
    // The callback runs although the question was never answered: completion does not depend on a
    // grant.
    EXPECT_TRUE(completedAt);
}

TEST_F(PermissionsHelperTest, AQuestionWithHandlersGoesToTheSystemOnAndroidAndIsGrantedAtOnceElsewhere) {
    for (const auto platform : {RuntimePlatform::Android, RuntimePlatform::Desktop}) {
        SCOPED_TRACE(engine::platformWord(platform));
        start(platform, {});
        std::vector<std::string> grants;
        // The handlers are for granted and denied, in that order. The denied one may be null here
        // because the test only grants.
        PermissionsHelper::RequestUserPermission(PermissionsHelper::CAMERA,
                                                 {[&](const std::string& p) { grants.push_back(p); }, nullptr});
        if (platform == RuntimePlatform::Android) {
            // On Android the handler must wait for the player's answer; the other platform has
            // called it by the time the request returns.
            EXPECT_TRUE(grants.empty());
            ASSERT_EQ(android->questions.size(), 1u);
            android->answer(true);
        } else {
            EXPECT_TRUE(android->questions.empty());
        }
        EXPECT_EQ(grants, std::vector<std::string>{"android.permission.CAMERA"});
    }
}

}  // namespace
