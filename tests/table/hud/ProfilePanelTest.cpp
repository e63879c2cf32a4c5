/*
 * Checks the profile panel: what it shows for different players, its friend and sound controls,
 * and reporting with its cool-down. The fixture turns the bare profile node of the table scene
 * into a working panel and hangs a recording conference on the table, which is where the panel
 * finds it. A test opens a profile for an id, presses controls by path, and reads the results from
 * the nodes, the friends calls or the "report" calls of the fake backend. The report lock is kept
 * across profiles and runs on engine time, so those tests advance it by running frames.
 */
#include "HudFixture.h"

#include "localization/LocalizationManager.h"
#include "localization/LocalizationText.h"
#include "table/hud/ProfilePanel.h"
#include "video/VideoConferenceController.h"

#include <gtest/gtest.h>

namespace {

using QuorvexUtilities::Localization::LocalizationText;
using QuorvexUtilities::ServerLink::FriendData;

// A conference that reports one muted player and records whose sound the panel changed.
class RecordingConference : public VideoConferenceController {
public:
    // One id at a time can count as muted.
    std::string muted;
    // Ids in the order of the calls. Toggling is recorded without changing the mute state above,
    // so a test sees the panel's request and not its effect.
    std::vector<std::string> toggled;
    [[nodiscard]] bool getPlayerMuteState(const std::string& id) const override { return id == muted; }
    void ToggleMutePlayer(const std::string& id) override { toggled.push_back(id); }
};

class ProfilePanelTest : public hudtest::HudFixture {
protected:
    ProfilePanel* panel = nullptr;
    RecordingConference* conference = nullptr;

    // enterTable comes first because it creates the profile node and the table used below. The
    // panel component is added after its children, and the conference is set on the table before
    // any profile is opened.
    void SetUp() override {
        HudFixture::SetUp();
        enterTable();
        engine::Node& p = *profile;
        p.addChild(ProfilePanel::PROFILE_IMAGE).add<engine::RawImage>();
        for (const char* name : {ProfilePanel::NAME_TEXT, ProfilePanel::LEVEL_TEXT, ProfilePanel::BALANCE_TEXT})
            p.addChild(name).add<engine::Text>();
        p.addChild(ProfilePanel::AUDIO_TOGGLE).add<engine::Toggle>();
        for (const char* name : {ProfilePanel::ADD_FRIEND_BUTTON, ProfilePanel::ACCEPT_FRIEND_BUTTON,
                                 ProfilePanel::SHOW_REPORT_BUTTON, ProfilePanel::CLOSE_BUTTON})
            button(p, name);
        p.addChild(ProfilePanel::REQUEST_SUBMITED_BUTTON);
        p.addChild(ProfilePanel::REPORT_NOTICE).add<engine::Text>();
        auto& report = panelNode(p, ProfilePanel::REPORT_PANEL);
        // The question's node holds the plain text and its localized source, so tests can read
        // either the shown words or the text id. These literal names have to match the paths in
        // ProfilePanel's REPORT_TEXT and button constants, through which the tests reach the
        // nodes.
        auto& question = report.addChild("ReportText");
        question.add<engine::Text>();
        question.add<LocalizationText>(ProfilePanel::REPORT_QUESTION);
        button(report, "ReportButton");
        button(report, "CancelButton");
        button(report, "OkButton").node().setActive(false);
        panel = &p.add<ProfilePanel>();
        conference = &table->node().addChild("Video").add<RecordingConference>();
        table->references.videoConferenceController = conference;
        hud->profilePanel = profile;
    }

    // The frame lets the panel update after it is filled. The name is derived from the id, so "B"
    // is shown as "Name B".
    void openProfile(const std::string& id, bool local = false, bool bot = false) {
        panel->setProfile(id, "Name " + id, nullptr, "", "1.2K", local, bot);
        e.runFrame(0.02f);
    }
    bool pressInPanel(const std::string& path) { return press("ProfilePanel/" + path); }
    // Reads the node's own flag, not whether its parents are shown. A button inside the closed
    // report area can therefore count as shown, which the cool-down test relies on when it checks
    // the buttons without opening the area.
    [[nodiscard]] bool shownAt(const std::string& path) const { return profile->child(path).activeSelf(); }
    // Which friend button shows: add, accept, request sent.
    [[nodiscard]] std::vector<bool> friendButtons() const {
        return {shownAt(ProfilePanel::ADD_FRIEND_BUTTON), shownAt(ProfilePanel::ACCEPT_FRIEND_BUTTON),
                shownAt(ProfilePanel::REQUEST_SUBMITED_BUTTON)};
    }
    // The id can be checked without a localization manager in the scene; tests of the actual words
    // call speakEnglish first.
    [[nodiscard]] std::string reportTextId() const {
        return profile->child(ProfilePanel::REPORT_TEXT).require<LocalizationText>().id;
    }
    // The number that goes into the localized text, kept as a string; it is blank while the
    // question is shown.
    [[nodiscard]] std::string reportMinutes() const {
        return profile->child(ProfilePanel::REPORT_TEXT).require<LocalizationText>().argument;
    }
    [[nodiscard]] std::string shownText(const std::string& path) const {
        return profile->child(path).require<engine::Text>().text;
    }
    void speakEnglish() {
        e.activeScene().createRoot("Localization").add<QuorvexUtilities::Localization::LocalizationManager>(
            QuorvexUtilities::Localization::LocalizationSettings{
                ZEMBRIK_TEST_ASSETS_DIR "/localization/ids.txt", {.LTRFont = "ltr.ttf", .RTLFont = "rtl.ttf"},
                {ZEMBRIK_TEST_ASSETS_DIR "/localization/english.json", ZEMBRIK_TEST_ASSETS_DIR "/localization/arabic.json"}});
        e.runFrame(0.02f);
    }
    // The index of the latest "report" sent.
    [[nodiscard]] std::size_t lastReport() const {
        // The test happens before the decrement, so with three calls i takes 2, 1, 0, and an empty
        // list skips the body without the unsigned index being used after it wraps.
        for (std::size_t i = backend->rpcs.size(); i-- > 0;)
            if (backend->rpcs[i].id == "report") return i;
        // ADD_FAILURE marks the test as failed but does not stop it, so a value still has to be
        // returned; 0 is not a real match here.
        ADD_FAILURE() << "no report was sent";
        return 0;
    }
    static FriendData person(const std::string& id) {
        FriendData f;
        f._id = id;
        return f;
    }
};

TEST_F(ProfilePanelTest, OpeningFillsThePanelAndShowsIt) {
    profile->setActive(false);
    openProfile("B");
    EXPECT_TRUE(profile->activeSelf());
    EXPECT_EQ(panel->id, "B");
    EXPECT_EQ(profile->child(ProfilePanel::NAME_TEXT).require<engine::Text>().text, "Name B");
    EXPECT_EQ(profile->child(ProfilePanel::LEVEL_TEXT).require<engine::Text>().text, "Level: ");
    EXPECT_EQ(profile->child(ProfilePanel::BALANCE_TEXT).require<engine::Text>().text, "1.2K");
    EXPECT_FALSE(shownAt(ProfilePanel::REPORT_PANEL));
    EXPECT_TRUE(pressInPanel(ProfilePanel::CLOSE_BUTTON));
    EXPECT_FALSE(profile->activeSelf());
}

TEST_F(ProfilePanelTest, TheFriendButtonFollowsWhoThePlayerIs) {
    // The lists are put straight into the proxy, and each opening of a profile picks its button
    // from them. B is in the invitations on purpose, to show that being a bot outweighs a waiting
    // request.
    auto& proxy = network->proxyManager.friendsProxy;
    proxy.friends = {person("F")};
    proxy.invitations = {person("R"), person("B")};
    struct Case {
        const char* id;
        bool local, bot;
        std::vector<bool> expected;  // add, accept, request sent
    };
    const std::vector<Case> cases = {
        {"me", true, false, {false, false, false}},  // the local player
        {"B", false, true, {false, false, false}},   // a bot, even one with a request
        {"F", false, false, {false, false, false}},  // already a friend
        {"R", false, false, {false, true, false}},   // has sent a request
        {"S", false, false, {true, false, false}},   // a stranger
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        openProfile(c.id, c.local, c.bot);
        EXPECT_EQ(friendButtons(), c.expected);
    }
}

TEST_F(ProfilePanelTest, AddingSendsTheRequestAndShowsItWasSentAcceptingLeavesTheButtons) {
    network->proxyManager.friendsProxy.invitations = {person("R")};
    openProfile("S");
    // Connecting may already have made friends calls, so the test counts from here.
    const auto before = backend->friendCalls.size();
    EXPECT_TRUE(pressInPanel(ProfilePanel::ADD_FRIEND_BUTTON));
    ASSERT_EQ(backend->friendCalls.size(), before + 1);
    EXPECT_EQ(backend->friendCalls.back().kind, "add");
    EXPECT_EQ(backend->friendCalls.back().ids, std::vector<std::string>{"S"});
    EXPECT_EQ(friendButtons(), (std::vector<bool>{false, false, true}));

    openProfile("R");
    EXPECT_TRUE(pressInPanel(ProfilePanel::ACCEPT_FRIEND_BUTTON));
    ASSERT_EQ(backend->friendCalls.size(), before + 2);
    EXPECT_EQ(backend->friendCalls.back().ids, std::vector<std::string>{"R"});
    // Accepting sends the call but does not touch the invitation list, and the accept button stays
    // as it was.
    EXPECT_EQ(friendButtons(), (std::vector<bool>{false, true, false}));
}

TEST_F(ProfilePanelTest, TheSoundSwitchShowsTheConferencesStateAndOnlyThePlayerChangesIt) {
    conference->muted = "M";
    openProfile("M");
    auto& toggle = profile->child(ProfilePanel::AUDIO_TOGGLE).require<engine::Toggle>();
    // The switch is on for a muted player: on means silenced, not audible.
    EXPECT_TRUE(toggle.isOn());
    openProfile("S");
    EXPECT_FALSE(toggle.isOn());
    // Going from M to S moved the switch from on to off, so this proves that filling the panel
    // does not notify as a player's flip does.
    EXPECT_TRUE(conference->toggled.empty());  // filling the panel changed nobody's sound
    toggle.setIsOn(true);
    EXPECT_EQ(conference->toggled, std::vector<std::string>{"S"});
}

TEST_F(ProfilePanelTest, OneReportLocksEveryProfileUntilTheTablesCooldownEnds) {
    // Not a whole number of minutes, so the rounding can be seen: after 1 s some 309 s are left,
    // shown as 6; after 249 s about 61 s give 2; after 250.5 s about 59 s give 1.
    table->settings.reportCooldown = 310;
    openProfile("B");
    EXPECT_EQ(reportTextId(), ProfilePanel::REPORT_QUESTION);
    EXPECT_TRUE(pressInPanel(ProfilePanel::SHOW_REPORT_BUTTON));
    EXPECT_TRUE(shownAt(ProfilePanel::REPORT_PANEL));
    EXPECT_TRUE(pressInPanel(ProfilePanel::REPORT_BUTTON));
    EXPECT_FALSE(shownAt(ProfilePanel::REPORT_PANEL));
    // Collects the payloads afresh on each call, so the same lambda can show at the end that no
    // second report was sent.
    const auto reports = [this] {
        std::vector<std::string> payloads;
        for (const auto& r : backend->rpcs)
            if (r.id == "report") payloads.push_back(r.payload);
        return payloads;
    };
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find("\"B\""), std::string::npos) << reports()[0];

    struct Case {
        double after;  // seconds since the report
        const char* textId;
        const char* minutes;  // left, rounded up
        bool button;
    };
    double elapsed = 0;
    for (const auto& c : {Case{1, ProfilePanel::REPORT_ALERT, "6", false}, Case{249, ProfilePanel::REPORT_ALERT, "2", false},
                          Case{250.5, ProfilePanel::REPORT_ALERT, "1", false}, Case{309, ProfilePanel::REPORT_ALERT, "1", false},
                          Case{311, ProfilePanel::REPORT_QUESTION, "", true}}) {
        SCOPED_TRACE(c.after);
        // Case times count from the report, not from the previous case, so this runs just the
        // frames still missing. Steps of 0.5 add up exactly in a double; the short frames of
        // presses and openings come on top and are too small to change an expected minute.
        for (; elapsed < c.after; elapsed += 0.5) e.runFrame(0.5f);
        openProfile("C");  // another player's profile
        EXPECT_EQ(reportTextId(), c.textId);
        EXPECT_EQ(reportMinutes(), c.minutes);
        EXPECT_EQ(shownAt(ProfilePanel::REPORT_BUTTON), c.button);
        EXPECT_EQ(shownAt(ProfilePanel::CANCEL_BUTTON), c.button);
        // While locked there is nothing to send or cancel, so the OK button takes the place of the
        // other two.
        EXPECT_EQ(shownAt(ProfilePanel::OK_BUTTON), !c.button);
    }
    EXPECT_TRUE(pressInPanel(ProfilePanel::SHOW_REPORT_BUTTON));
    EXPECT_TRUE(pressInPanel(ProfilePanel::CANCEL_BUTTON));
    EXPECT_FALSE(shownAt(ProfilePanel::REPORT_PANEL));
    // The lock is over by now, so the count stays at one because Cancel sends nothing.
    EXPECT_EQ(reports().size(), 1u);
}

// Whatever the backend answers is said under the report button; the area then gives the time
// left in whole minutes, counted when it opens.
TEST_F(ProfilePanelTest, TheReportSaysWhetherTheBackendTookItAndTheTimeLeft) {
    speakEnglish();
    table->settings.reportCooldown = 310;
    struct Case {
        const char* name;
        // Takes the index of the report call to answer. The fake backend replies when the test
        // says so, which leaves time to check the panel while the answer is still open.
        std::function<void(std::size_t)> answer;
        std::string notice;
    };
    // Both cases go through the same cool-down checks below: a refused report locks the area just
    // as a stored one does.
    const std::vector<Case> cases = {
        {"stored", [this](std::size_t n) { answer(n, "{}"); }, "Report sent. Thank you."},
        {"refused", [this](std::size_t n) { refuse(n, 400, 9, "this player was reported less than 5 minutes ago"); },
         "The report was not sent: \u2068this player was reported less than 5 minutes ago\u2069"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openProfile("B");
        EXPECT_FALSE(shownAt(ProfilePanel::REPORT_NOTICE));
        ASSERT_TRUE(pressInPanel(ProfilePanel::SHOW_REPORT_BUTTON));
        EXPECT_EQ(shownText(ProfilePanel::REPORT_TEXT), "Report this player for bad behaviour?");
        ASSERT_TRUE(pressInPanel(ProfilePanel::REPORT_BUTTON));
        EXPECT_FALSE(shownAt(ProfilePanel::REPORT_NOTICE)) << "nothing is said before the backend answers";
        c.answer(lastReport());
        // No frame runs after the answer, so the notice has to appear as the answer is handled.
        ASSERT_TRUE(shownAt(ProfilePanel::REPORT_NOTICE));
        EXPECT_EQ(shownText(ProfilePanel::REPORT_NOTICE), c.notice);

        // 120 frames of 0.5 s make 60 s. Of the 310 s about 250 are left, a little over four
        // minutes, which is rounded up to the 5 expected below.
        for (int i = 0; i < 120; ++i) e.runFrame(0.5f);  // a minute later
        ASSERT_TRUE(pressInPanel(ProfilePanel::SHOW_REPORT_BUTTON));
        EXPECT_EQ(shownText(ProfilePanel::REPORT_TEXT), "You reported a player recently. You can report again in 5 min.");
        EXPECT_FALSE(shownAt(ProfilePanel::REPORT_BUTTON));
        ASSERT_TRUE(pressInPanel(ProfilePanel::OK_BUTTON));
        EXPECT_FALSE(shownAt(ProfilePanel::REPORT_PANEL));
        openProfile("C");
        EXPECT_FALSE(shownAt(ProfilePanel::REPORT_NOTICE)) << "another profile starts without it";
        // Another 260 s brings the total to about 320 s, beyond the 310 s lock, so the next case
        // can report again.
        for (int i = 0; i < 520; ++i) e.runFrame(0.5f);  // past the cool-down
    }
}

}  // namespace
