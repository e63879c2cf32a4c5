// The version gate on its own: which event each answer raises, and what is refused.

#include "SplashFixture.h"

namespace {

using namespace startup_test;

// One value for each event that a version check can end in.
enum class Outcome { Hard, Soft, UpToDate, Refused };

const char* nameOf(Outcome o) {
    switch (o) {
        case Outcome::Hard: return "forced update";
        case Outcome::Soft: return "recommended update";
        case Outcome::UpToDate: return "up to date";
        case Outcome::Refused: return "refused";
    }
    return "?";
}

// Uses the fixture's engine and endpoints but never loads the splash scene, so no SplashManager
// reacts to the events.
struct UpdateManagerTest : SplashFixture {
    // Keeps repeats and order, so its size shows an event raised twice or a second event after the
    // first.
    std::vector<Outcome> heard;
    // Filled only by the two update events, since the others carry no store address.
    std::vector<std::string> stores;

    // Subscribes to the component that updates points to now, so it has to be called again for
    // each new engine.
    void listen() {
        updates->onHardUpdate.subscribe(this, [this](const std::string& url) { heard.push_back(Outcome::Hard); stores.push_back(url); });
        updates->onSoftUpdate.subscribe(this, [this](const std::string& url) { heard.push_back(Outcome::Soft); stores.push_back(url); });
        updates->onUpToDate.subscribe(this, [this] { heard.push_back(Outcome::UpToDate); });
        // The reason is dropped here; tests read it from the logged warning.
        updates->onVersionRefused.subscribe(this, [this](const std::string&) { heard.push_back(Outcome::Refused); });
    }

    // An UpdateManager alone in a scene runs its version check; `script` sets what the endpoint does.
    void checkWith(const std::string& appVersion, const std::function<void()>& script,
                   engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
        makeEngine(appVersion, platform);
        // Runs after makeEngine because the script needs the new engine's web endpoints, and
        // before getVersion so that the answer is ready.
        script();
        updates = &e->activeScene().createRoot("Updates").add<UpdateManager>();
        updates->settings.versionUrl = kVersionUrl;
        listen();
        // Gives the new component a frame before it is used; the one after getVersion lets the
        // scripted answer arrive and the event fire.
        e->runFrame(0.02f);
        updates->getVersion();
        e->runFrame(0.02f);
    }
    void check(const std::string& appVersion, const std::string& body,
               engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
        // Capturing by reference is enough, as checkWith calls the script before it returns and
        // does not keep it.
        checkWith(appVersion, [&] { t->web().answer(kVersionUrl, 200, body); }, platform);
    }
};

TEST_F(UpdateManagerTest, EachVersionCaseRaisesExactlyOneOutcome) {
    // An update is forced only when the app is strictly older than the lowest version, so 1.2.0
    // against 1.2.0 is merely recommended the newer one. Parts compare as numbers: 1.10 is newer
    // than 1.9 because 10 is more than 9. An app version that cannot be parsed is refused too, not
    // just a bad answer.
    const struct {
        const char* app;
        const char* forced;
        const char* soft;
        Outcome expected;
        const char* logPart;  // for a refusal: what the warning names
    } cases[] = {
        {"1.3.0", "1.2", "1.3", Outcome::UpToDate, ""},
        {"1.3", "1.3.1", "1.4", Outcome::Hard, ""},
        {"1.0.0", "1.2.0", "1.5.0", Outcome::Hard, ""},  // older than the lowest allowed
        {"1.3.0", "1.2.0", "1.5.0", Outcome::Soft, ""},  // between the lowest and the current
        {"1.2.0", "1.2.0", "1.5.0", Outcome::Soft, ""},  // the lowest itself may play
        {"1.5.0", "1.2.0", "1.5.0", Outcome::UpToDate, ""},  // the current
        {"2.0", "1.2.0", "1.5.0", Outcome::UpToDate, ""},
        {"1.10", "1.9", "1.9", Outcome::UpToDate, ""},
        {"1.3.0", "1..2", "1.5.0", Outcome::Refused, "force_update_version: '1..2' is not a version"},
        {"1.3.0", "1.2.0", "1.x", Outcome::Refused, "soft_update_version: '1.x' is not a version"},
        {"1.3.0", "", "1.5.0", Outcome::Refused, "force_update_version: '' is not a version"},
        {"dev-build", "1.2.0", "1.5.0", Outcome::Refused, "the app's version 'dev-build' is not a version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("app ") + c.app + ", lowest " + c.forced + ", current " + c.soft);
        logs.clear();
        heard.clear();
        check(c.app, versionAnswer(c.forced, c.soft));
        // Fatal, because heard[0] is read next and would be out of range if no event had come.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_STREQ(nameOf(heard[0]), nameOf(c.expected));
        if (c.expected == Outcome::Refused) {
            EXPECT_NE(logged(engine::LogType::Warning, std::string("Version check refused: ") + c.logPart), "")
                << (logs.empty() ? "" : logs.back().second);
            EXPECT_EQ(logged(engine::LogType::Error, ""), "") << "a refusal is not an error";
        }
    }
}

// App 1.0 is older than the lowest 1.1, so each platform raises the forced update and receives one
// address. The desktop shares the iOS store.
TEST_F(UpdateManagerTest, TheStoreAddressIsAndroidsOnAndroidAndIosElsewhere) {
    for (const auto& [platform, store] : {std::pair{engine::RuntimePlatform::Android, kAndroidStore},
                                          std::pair{engine::RuntimePlatform::IPhonePlayer, kIosStore},
                                          std::pair{engine::RuntimePlatform::Desktop, kIosStore}}) {
        // The handlers only append, so the previous platform's address would otherwise make the
        // comparison fail.
        stores.clear();
        check("1.0", versionAnswer("1.1", "1.2"), platform);
        EXPECT_EQ(stores, std::vector<std::string>{store});
    }
}

TEST_F(UpdateManagerTest, UnreadableOrUnreachableVersionAnswersAreRefusedWithTheReason) {
    // The bodies fail in different ways: not JSON at all, a number where a text belongs, and an
    // array in place of an object. They share one message, while a failed connection has its own.
    const struct {
        const char* body;  // nullptr: the endpoint cannot be reached
        const char* logPart;
    } cases[] = {
        {"<html>Bad gateway</html>", "the version check's answer is not readable"},
        {R"({"force_update_version":12,"soft_update_version":"1"})", "the version check's answer is not readable"},
        {R"([1,2])", "the version check's answer is not readable"},
        {nullptr, "the version check could not be reached: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "unreachable");
        logs.clear();
        heard.clear();
        // The choice is made inside the script because the web endpoints belong to the engine that
        // checkWith creates.
        checkWith("1.0.0", [&] {
            if (c.body) t->web().answer(kVersionUrl, 200, c.body);
            else t->web().failNetwork(kVersionUrl);
        });
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], Outcome::Refused);
        EXPECT_NE(logged(engine::LogType::Warning, c.logPart), "");
    }
}

TEST_F(UpdateManagerTest, TheServerSelectionGetsTheAppVersionAndNamesTheServer) {
    makeEngine("1.4.2");
    t->web().answer(kServerUrl + "1.4.2", 200, R"({"server":"dev"})");
    // Only the server selection is configured and called here, which is why the list of requests
    // below can be compared as a whole.
    updates = &e->activeScene().createRoot("Updates").add<UpdateManager>();
    updates->settings.serverSelectionUrl = kServerUrl;
    std::vector<std::string> servers;
    updates->onSelectServerDataReceived.subscribe(this, [&](const std::string& s) { servers.push_back(s); });
    e->runFrame(0.02f);
    updates->getServer();
    e->runFrame(0.02f);
    EXPECT_EQ(t->web().requested, std::vector<std::string>{kServerUrl + "1.4.2"});
    EXPECT_EQ(servers, std::vector<std::string>{"dev"});
    // The log carries the raw body, not just the name taken from it.
    EXPECT_NE(logged(engine::LogType::Log, R"(Server selection: {"server":"dev"})"), "");
}

}  // namespace
