/*
 * Runs the analytics objects in a headless engine and checks what reaches the events file, the
 * log, the preferences and the social network callback. AnalyticsManager becomes the static
 * Instance and starts its DesignEventsManager, which writes each design event as a JSON line in
 * the data folder. App events take a separate path through the appEvents callback, whose return
 * value tells whether the event was accepted. The first completed turn also leaves a key in the
 * preferences, so that it is reported once. Tests build the scene objects first, then send events
 * and read the results back.
 */
#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Plain pointers to components that live on scene nodes. They own nothing and must not be used
// after those nodes are destroyed.
struct Built {
    AnalyticsManager* manager;
    DesignEventsManager* design;
};

// The scene's objects: the manager, with its design events on a hidden child.
Built buildAnalytics(engine::Scene& scene, const std::string& eventsFile = "analytics.jsonl") {
    // The root stays inactive while it is wired, so neither component comes up before its settings
    // and the designEvents link are in place. Activating the root at the end starts the manager,
    // which then switches on the child itself. Activating earlier would start the service with
    // unset values.
    auto& root = scene.createRoot("Analytics");
    root.setActive(false);
    auto& child = root.addChild("DesignEvents");
    child.setActive(false);
    auto& design = child.add<DesignEventsManager>();
    design.settings.appId = "zembrik-test";
    design.settings.appKey = "analytics-secret";
    design.settings.eventsFile = eventsFile;
    auto& manager = root.add<AnalyticsManager>();
    manager.designEvents = &design;
    root.setActive(true);
    return {&manager, &design};
}

struct AnalyticsManagerTest : ::testing::Test {
    // Must stay above e, which is initialised from it, because members are constructed in order of
    // declaration.
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    std::vector<std::pair<engine::LogType, std::string>> logs;

    void SetUp() override {
        // Subscribed before a test builds its objects, so messages from their start-up are
        // captured too.
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            logs.emplace_back(type, m);
        });
    }

    [[nodiscard]] std::vector<nlohmann::json> events(const std::string& file = "analytics.jsonl") const {
        // A missing file gives an empty list. A line that is not valid JSON makes parse throw,
        // which fails the test that asked for the events.
        std::ifstream in(t.dataFolder() / file);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsManagerTest, ComingUpItBecomesTheInstanceAndStartsItsDesignEvents) {
    auto built = buildAnalytics(e.activeScene());
    EXPECT_EQ(AnalyticsManager::Instance, built.manager);
    // buildAnalytics left this child inactive, so it can be active here only because the manager
    // switched it on.
    EXPECT_TRUE(built.design->node().activeSelf());
    EXPECT_TRUE(built.design->isStarted());
    EXPECT_EQ(built.design->eventsPath(), t.dataFolder() / "analytics.jsonl");
}

TEST_F(AnalyticsManagerTest, EveryDesignEventIsWrittenWithItsExactName) {
    buildAnalytics(e.activeScene());
    // The names are spelled out rather than taken from the constants, so changing a constant fails
    // here instead of silently starting a new event in the statistics.
    const std::vector<std::pair<const char*, const char*>> names = {
        {DesignEventsManager::SIGNUPGEUST, "guiClick:signupGuest"},
        {DesignEventsManager::SIGNUPFB, "guiClick:signupFB"},
        {DesignEventsManager::SIGNUPGOOGLE, "guiClick:signupGoogle"},
        {DesignEventsManager::OPENPRIVATELOBBY, "Private:homepage:openLobby"},
        {DesignEventsManager::FRIENDSOPENLOBBY, "Private:friends:openLobby"},
        {DesignEventsManager::OPENTABLE, "Private:lobby:openTable"},
        {DesignEventsManager::JOINFROMINVITE, "Private:home:joinFromInvite"},
        {DesignEventsManager::FRIENDJOINTABLE, "Private:friends:joinTable"},
        {DesignEventsManager::JOINWITHCODE, "Private:home:joinWithCode"},
        {DesignEventsManager::JOINTABLE, "Public:home:joinTable"},
        {DesignEventsManager::INVITEFRIENDTABLE, "Private:table:inviteFriend"},
        {DesignEventsManager::INVITEFRIENDLOBBY, "Private:lobby:inviteFriend"},
        {DesignEventsManager::SHARECODE, "Private:lobby:shareCode"},
        {DesignEventsManager::ALLOW, "Permission:allow"},
    };
    for (const auto& [constant, name] : names) AnalyticsManager::Instance->designEvents->sendDesignEvent(constant);

    const auto written = events();
    // Stops the test on a wrong count, because the loop below indexes written by the position of
    // each name.
    ASSERT_EQ(written.size(), names.size());
    // These events carry the real clock's time, so the test checks the shape of the text and not
    // its value.
    const std::regex isoTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].second);
        EXPECT_EQ(written[i].size(), 3u);
        EXPECT_EQ(written[i]["name"], names[i].second);
        EXPECT_EQ(written[i]["parameters"], nlohmann::json::object());
        EXPECT_TRUE(std::regex_match(written[i]["time"].get<std::string>(), isoTime)) << written[i]["time"];
    }
}

TEST_F(AnalyticsManagerTest, TheKeyIsNeverLoggedAndOnlyAFileNameInTheDataFolderIsUsed) {
    auto built = buildAnalytics(e.activeScene(), "../outside.jsonl");
    built.design->sendDesignEvent(DesignEventsManager::ALLOW);
    // The rejected name doesn't cost the event: it is written to analytics.jsonl in the data
    // folder instead.
    EXPECT_EQ(events().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(t.dataFolder().parent_path() / "outside.jsonl"));
    bool namedTheSetting = false;
    // The key is searched for in messages of every level, while the setting has to be named in an
    // error, quoted as it was given.
    for (const auto& [type, message] : logs) {
        EXPECT_EQ(message.find("analytics-secret"), std::string::npos) << message;
        if (type == engine::LogType::Error && message.find("'../outside.jsonl'") != std::string::npos) namedTheSetting = true;
    }
    EXPECT_TRUE(namedTheSetting);
}

TEST_F(AnalyticsManagerTest, AnEventBeforeTheServiceStartsIsDroppedWithAWarning) {
    auto& node = e.activeScene().createRoot("Hidden");
    // The inactive node keeps the component from starting, which leaves it without a file to write
    // to when the event arrives.
    node.setActive(false);
    auto& design = node.add<DesignEventsManager>();
    design.sendDesignEvent(DesignEventsManager::ALLOW);
    EXPECT_FALSE(design.isStarted());
    EXPECT_TRUE(events().empty());
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back().first, engine::LogType::Warning);
}

TEST_F(AnalyticsManagerTest, ASecondManagerFromALaterSceneDestroysItselfAndTheFirstGoesOn) {
    int builtScenes = 0;
    e.registerScene("Menu", [&](engine::Scene& s) {
        ++builtScenes;
        buildAnalytics(s);
    });
    e.loadScene("Menu");
    e.runFrame(0.02f);
    // Read after a frame, once the scene is loaded and its manager has come up. The static pointer
    // is then used to show that a reload doesn't replace it.
    AnalyticsManager* first = AnalyticsManager::Instance;
    ASSERT_NE(first, nullptr);
    DesignEventsManager* firstDesign = first->designEvents;

    e.loadScene("Menu");  // the scene again, with its own copy
    e.runFrame(0.02f);
    // The second frame gives the duplicate time to be removed before the managers are counted.
    e.runFrame(0.02f);
    EXPECT_EQ(builtScenes, 2);
    EXPECT_EQ(AnalyticsManager::Instance, first);
    EXPECT_EQ(first->designEvents, firstDesign);
    int managers = 0;
    // Looks through the long-lived scene as well as the loaded ones, since the first manager
    // outlives the scene that built it. Checking roots is enough because buildAnalytics puts the
    // manager on one. A duplicate left in either place would make the count 2.
    for (const auto& root : e.longLivedScene().roots()) managers += root->get<AnalyticsManager>() ? 1 : 0;
    for (const auto& name : e.loadedScenes())
        for (const auto& root : e.findScene(name)->roots()) managers += root->get<AnalyticsManager>() ? 1 : 0;
    EXPECT_EQ(managers, 1);

    // Only the first started the service, so each event is written once.
    AnalyticsManager::Instance->designEvents->sendDesignEvent(DesignEventsManager::JOINTABLE);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0]["name"], "Public:home:joinTable");
}

TEST_F(AnalyticsManagerTest, TheFirstCompletedTurnIsReportedOncePerInstallation) {
    auto built = buildAnalytics(e.activeScene());
    std::vector<std::string> sent;
    // Returning true tells the manager that the event was accepted, which lets it store the key.
    built.manager->appEvents = [&sent](const std::string& name) {
        sent.push_back(name);
        return true;
    };

    EXPECT_EQ(AnalyticsManager::firstTurnKey(), "analyticsturn_complete");
    EXPECT_FALSE(built.manager->checkFirstTurn());
    built.manager->sendTurnComplete();
    EXPECT_TRUE(built.manager->checkFirstTurn());
    built.manager->sendTurnComplete();
    EXPECT_EQ(sent, std::vector<std::string>{"turn_complete"});
    // The stored value is 0, so it is the presence of the key and not its value that marks the
    // turn as reported. The default of -1 tells a missing key apart from the stored 0.
    EXPECT_EQ(e.preferences().getInt("analyticsturn_complete", -1), 0);

    // After a restart the saved key still holds it back.
    engine::Preferences reloaded(e.preferences().file(), e.log());
    EXPECT_TRUE(reloaded.hasKey("analyticsturn_complete"));
}

// The social network's SDK may come up before or after the first turn ends; either way the event
// goes out once and the key is stored only after it did.
TEST_F(AnalyticsManagerTest, TheFirstCompletedTurnWaitsForTheSocialNetworkInEitherOrder) {
    for (const bool readyFirst : {true, false}) {
        SCOPED_TRACE(readyFirst ? "ready, then the turn" : "the turn, then ready");
        // Each order gets its own engine. With the fixture's engine, the key stored in the first
        // round would suppress the event in the second.
        engine::headless::TestEngine fresh;
        auto built = buildAnalytics(fresh.engine().activeScene());
        bool ready = readyFirst;
        std::vector<std::string> sent;
        // ready is captured by reference, so changing it later changes the answer for the next
        // attempt. A refused attempt is not added to sent.
        built.manager->appEvents = [&](const std::string& name) {
            if (ready) sent.push_back(name);
            return ready;
        };
        fresh.engine().runFrame(0.02f);

        built.manager->sendTurnComplete();
        fresh.engine().runFrame(0.02f);
        // When the network was ready, the turn counts as reported at once and nothing is pending.
        // Otherwise the event is pending and the turn still counts as unreported.
        EXPECT_EQ(built.manager->checkFirstTurn(), readyFirst);
        EXPECT_EQ(built.manager->turnCompletePending(), !readyFirst);
        if (!readyFirst) {
            EXPECT_FALSE(fresh.engine().preferences().hasKey("analyticsturn_complete"));
            ready = true;
            // No new turn is sent here: the manager retries the pending event during the frame by
            // itself.
            fresh.engine().runFrame(0.02f);
        }
        EXPECT_TRUE(built.manager->checkFirstTurn());
        EXPECT_FALSE(built.manager->turnCompletePending());
        // One more turn in either order must add nothing, so sent still holds a single entry
        // below.
        built.manager->sendTurnComplete();
        fresh.engine().runFrame(0.02f);
        EXPECT_EQ(sent, std::vector<std::string>{"turn_complete"});
        engine::Preferences reloaded(fresh.engine().preferences().file(), fresh.engine().log());
        EXPECT_TRUE(reloaded.hasKey("analyticsturn_complete"));
    }
}

TEST_F(AnalyticsManagerTest, AppEventsGoToTheSocialNetworkOrAreDroppedWithoutIt) {
    auto built = buildAnalytics(e.activeScene());
    built.manager->sendFacebookLogEvent("level_up");  // nothing wired: dropped, nothing breaks
    std::vector<std::string> sent;
    built.manager->appEvents = [&sent](const std::string& name) {
        sent.push_back(name);
        return true;
    };
    // Only this second event arrives. The one dropped before the callback was set is not sent
    // along with it.
    built.manager->sendFacebookLogEvent("level_up");
    EXPECT_EQ(sent, std::vector<std::string>{"level_up"});
    EXPECT_TRUE(events().empty());  // app events are not design events
}

}  // namespace
