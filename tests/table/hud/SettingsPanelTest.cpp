/*
 * Flips the switches of the settings panel and checks where each change arrives: the camera's at
 * the backend and the local seat, the microphone's at the conference, the headphones' at the
 * speakerphone. SetUp seats A and the local player, builds the panel with its three switches on,
 * puts the recording doubles into the table's references and runs a frame. For the microphone the
 * number of changes decides the result, not the position of the switch.
 */
#include "tests/table/TableFixture.h"

#include "table/Speakerphone.h"
#include "table/hud/SettingsPanel.h"
#include "video/VideoConferenceController.h"

#include <gtest/gtest.h>

namespace {

using tabletest::LOCAL;

// A call whose microphone muting flips, as a real call's does.
class MutingCall : public VideoConferenceController {
public:
    bool muted = false;
    // Counted apart from `muted`, because an even number of flips leaves `muted` as it was and
    // would look like no flip at all.
    int flips = 0;
    void ToggleMuteLocalAudio() override {
        muted = !muted;
        ++flips;
    }
};

class Loudspeaker : public Speakerphone {
public:
    std::vector<bool> set;
    void setSpeakerphoneOn(bool on) override { set.push_back(on); }
    // The latest call decides; before the first one the speaker reads as off.
    [[nodiscard]] bool isSpeakerphoneOn() const override { return !set.empty() && set.back(); }
};

class SettingsPanelTest : public tabletest::TableFixture {
protected:
    SettingsPanel* panel = nullptr;
    engine::Toggle* camera = nullptr;
    engine::Toggle* microphone = nullptr;
    engine::Toggle* headphones = nullptr;
    MutingCall* call = nullptr;
    // Held by the fixture itself, unlike the scene components above; the audio manager is given
    // its address.
    Loudspeaker speaker;

    void SetUp() override {
        TableFixture::SetUp();
        openTable({"A", LOCAL});
        auto& node = scene->createRoot("SettingsPanel");
        const auto toggle = [&](const char* name) {
            auto& made = node.addChild(name).add<engine::Toggle>();
            // Starts on without raising a change, so the first setIsOn(false) in a test is a real
            // change and set-up reports none.
            made.setIsOnWithoutNotify(true);
            return &made;
        };
        camera = toggle(SettingsPanel::CAMERA_TOGGLE);
        microphone = toggle(SettingsPanel::MICROPHONE_TOGGLE);
        headphones = toggle(SettingsPanel::HEADPHONES_TOGGLE);
        node.addChild(SettingsPanel::CLOSE_BUTTON).add<engine::Button>();
        panel = &node.add<SettingsPanel>();
        call = &scene->createRoot("Call").add<MutingCall>();
        gm().references.videoConferenceController = call;
        gm().references.audioManager->references.speakerphone = &speaker;
        e.runFrame(tabletest::FRAME);
    }
};

TEST_F(SettingsPanelTest, TheCameraSwitchTellsTheBackendAndTheLocalSeatAtOnce) {
    PlayerPrefab& local = seat(LOCAL);
    struct Case {
        bool isOn;
        const char* payload;
        bool pictureShown;  // the camera on shows the picture, off hides it
    };
    for (const auto& c : {Case{false, R"({"mode":false})", false}, Case{true, R"({"mode":true})", true}}) {
        SCOPED_TRACE(c.isOn);
        // Puts the picture in the opposite state to the one expected, so the check passes only if
        // the switch changed it.
        local.references.androidDisplayImage->node().setActive(!c.pictureShown);
        const auto sent = rpcs("set_chat_mode").size();
        camera->setIsOn(c.isOn);
        ASSERT_EQ(rpcs("set_chat_mode").size(), sent + 1);
        EXPECT_EQ(rpcs("set_chat_mode").back(), c.payload);
        EXPECT_EQ(tabletest::shown(local.references.androidDisplayImage), c.pictureShown) << "before any answer";
        // The other player's picture must stay hidden: the switch concerns the local seat alone.
        EXPECT_FALSE(tabletest::shown(seat("A").references.androidDisplayImage));
    }
}

TEST_F(SettingsPanelTest, EveryMicrophoneChangeFlipsTheMutingWhateverTheSwitchSays) {
    struct Case {
        std::vector<bool> positions;
        bool muted;
    };
    // From unmuted, an odd number of changes ends muted and an even number unmuted. {true, true}
    // flips twice and ends unmuted; {false, false, true} flips three times and ends muted although
    // its last position is on.
    const Case cases[] = {{{false}, true}, {{false, true}, false}, {{true, true}, false}, {{false, false, true}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.positions));
        call->muted = false;
        call->flips = 0;
        // Calls the handler directly, so repeated positions such as {true, true} arrive whatever
        // the switch itself shows.
        for (bool isOn : c.positions) panel->onToggleMicrophone(isOn);
        EXPECT_EQ(call->muted, c.muted);
        EXPECT_EQ(call->flips, static_cast<int>(c.positions.size()));
    }
    // And through the switch itself: off and on again leaves the microphone as it was.
    call->muted = false;
    call->flips = 0;
    microphone->setIsOn(false);
    microphone->setIsOn(true);
    EXPECT_FALSE(call->muted);
    EXPECT_EQ(call->flips, 2);
}

TEST_F(SettingsPanelTest, TheHeadphonesSwitchGoesStraightToTheLoudspeaker) {
    // Drops whatever set-up may have sent, so only the two changes below are compared.
    speaker.set.clear();
    headphones->setIsOn(false);
    headphones->setIsOn(true);
    EXPECT_EQ(speaker.set, (std::vector<bool>{false, true}));
}

TEST_F(SettingsPanelTest, TheCloseButtonHidesThePanel) {
    ASSERT_TRUE(panel->node().child(SettingsPanel::CLOSE_BUTTON).require<engine::Button>().click());
    EXPECT_FALSE(panel->node().activeSelf());
}

}  // namespace
