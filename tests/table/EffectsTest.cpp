// Card and coin flights, the sound effects and their switch, the speakerphone, and the sprite
// tables.

#include "TableFixture.h"

#include "engine/Preferences.h"
#include "table/ScenePosition.h"
#include "table/Speakerphone.h"

#include <cmath>
#include <map>

namespace {

using namespace tabletest;
using engine::headless::AudioCall;

// Opens a table with one player, then calls the animation and audio managers directly and reads
// the outcome from node positions, audio players, stored preferences and the log. Nothing moves by
// itself: a test starts a flight or a sound and then runs frames, so what it checks depends on how
// much time it has stepped since. The base set-up runs first because opening the table builds on
// it.
class EffectsTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        openTable({"L"});
    }
    AnimationManager& animation() { return *game.animationManager; }
    AudioManager& sound() { return *game.audioManager; }
    const std::vector<engine::Node*>& coins() { return animation().references.animatedCoins; }
};

// All five coins start together, but coin i takes animationTime + i * delay, so they land at 0.5,
// 0.6, 0.7, 0.8 and 0.9 s. The callback belongs to the whole stream, hence one call at 0.9 s.
TEST_F(EffectsTest, CoinsStreamIntoPlaceSpinningAndTheCallbackRunsOnceWhenTheLastLands) {
    ASSERT_EQ(coins().size(), 5u);
    animation().settings.animationTime = 0.5f;
    animation().settings.delay = 0.1f;
    const engine::Vec2 from{-100, 40}, to{300, -160};
    int callbacks = 0;
    double calledAt = -1;
    const double start = e.time();
    animation().animateCoins(from, to, [&] {
        ++callbacks;
        calledAt = e.time() - start;
    });
    // Checked before any frame has run: animateCoins itself shows the coins and puts them at the
    // start, so there is no frame with a coin at an old place.
    for (const auto* coin : coins()) {
        EXPECT_TRUE(shown(coin));
        EXPECT_EQ(table::scenePosition(*coin), from);
    }
    std::map<std::size_t, double> landed;
    // Runs well past the last landing at 0.9 s, so that a second callback or a coin that moves
    // after landing would be noticed.
    while (e.time() - start < 1.5) {
        e.runFrame(FRAME);
        const double elapsed = e.time() - start;
        for (std::size_t i = 0; i < coins().size(); ++i) {
            const engine::Node& coin = *coins()[i];
            const double flight = 0.5 + 0.1 * static_cast<double>(i);
            // The count check keeps the first frame in which the coin is hidden; without it later
            // frames would overwrite the landing time.
            if (!shown(&coin) && !landed.count(i)) landed[i] = elapsed;
            // The small margin keeps a frame that ends on the landing time, give or take rounding,
            // out of the in-flight branch. For coin 2, with a flight of 0.7 s, elapsed 0.35 gives
            // a share of 0.5: position (100, -60) and rotation -189 degrees.
            if (elapsed < flight - 1e-6) {
                // On its straight line, at the share of its flight time that has passed.
                const double share = elapsed / flight;
                const engine::Vec2 p = table::scenePosition(coin);
                EXPECT_NEAR(p.x, from.x + (to.x - from.x) * share, 1e-2) << i << " at " << elapsed;
                EXPECT_NEAR(p.y, from.y + (to.y - from.y) * share, 1e-2) << i << " at " << elapsed;
                // One and a half turns a second, clockwise (the engine turns counter-clockwise).
                EXPECT_NEAR(coin.rotation, -540.0 * elapsed, 1e-2) << i << " at " << elapsed;
            } else {
                // Compared exactly, not nearly: landing must put the coin on the target itself and
                // undo the spin, so that no rounding is carried into the next flight.
                EXPECT_EQ(table::scenePosition(coin), to) << i;
                EXPECT_EQ(coin.rotation, 0.0f) << i << " lands as it started";
            }
        }
    }
    ASSERT_EQ(landed.size(), 5u);
    // This tolerance is far below a frame, so it holds only while 0.1 s is a whole number of
    // frames; a different FRAME or delay may need a wider one.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(landed[i], 0.5 + 0.1 * static_cast<double>(i), 1e-6) << i;
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(calledAt, 0.9, 1e-6);
}

TEST_F(EffectsTest, WithoutCoinsNothingFliesAndTheCallbackNeverRuns) {
    animation().references.animatedCoins.clear();
    bool called = false;
    animation().animateCoins({0, 0}, {10, 10}, [&] { called = true; });
    // No routine is started at all, so there is no landing that could run the callback. Work put
    // in that callback does not happen at a table without coins.
    EXPECT_EQ(animation().runningRoutines(), 0u);
    step(5);
    EXPECT_FALSE(called);
}

TEST_F(EffectsTest, AFrameLongerThanTheFlightEndsItAtOnce) {
    for (const bool card : {true, false}) {
        SCOPED_TRACE(card ? "card" : "coins");
        int called = 0;
        const engine::Vec2 to{123, 45};
        if (card) animation().animateCard({0, 0}, to, [&] { ++called; });
        else animation().animateCoins({0, 0}, to, [&] { ++called; });
        // One two-second frame overshoots the whole flight. The share of the way must stop at 1,
        // or the items would end beyond the target, and the callback must still run once.
        e.runFrame(2.0f);
        EXPECT_EQ(called, 1);
        const auto items = card ? std::vector<engine::Node*>{animation().references.card} : coins();
        for (const auto* item : items) {
            EXPECT_EQ(table::scenePosition(*item), to);
            EXPECT_FALSE(shown(item));
        }
    }
}

TEST_F(EffectsTest, TheCardFliesInAnimationTimeAcrossBranchesOfTheScene) {
    engine::Node& card = *animation().references.card;
    card.parent()->position = {400, 400};  // the flight is in the scene's frame, whatever its parent
    animation().settings.animationTime = 0.4f;
    bool called = false;
    animation().animateCard({0, 0}, {200, 0}, [&] { called = true; });
    // The seconds are steps from the previous checkpoint, not times since the start. After three
    // of them 0.3 s of 0.4 s have passed, which puts the card at 200 * 0.75 = 150.
    const std::pair<double, float> checkpoints[] = {{0.1, 50}, {0.1, 100}, {0.1, 150}};
    for (const auto& [seconds, x] : checkpoints) {
        step(seconds);
        EXPECT_NEAR(table::scenePosition(card).x, x, 1e-2);
        EXPECT_EQ(card.rotation, 0.0f) << "the dealt card does not spin";
        EXPECT_TRUE(shown(&card));
        EXPECT_FALSE(called);
    }
    step(0.1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(shown(&card));
}

TEST_F(EffectsTest, EffectsPlayUnlessTheStoredSwitchIsOff) {
    // With no stored key both the live switch and the stored one read as on, so a fresh
    // installation has sound.
    EXPECT_FALSE(e.preferences().hasKey(AudioManager::FXAUDIOKEY));
    EXPECT_TRUE(sound().HasFX());
    EXPECT_TRUE(sound().isFXOn());
    sound().playWin();
    EXPECT_EQ(played(), std::vector<std::string>{"win.wav"});

    sound().setHasFX(false);
    EXPECT_EQ(e.preferences().getInt(AudioManager::FXAUDIOKEY, -1), 0);
    engine::Log log;
    // A second Preferences object reads the same file, which shows that the value reached storage
    // and not just the memory of the first.
    EXPECT_EQ(engine::Preferences(e.preferences().file(), log).getInt(AudioManager::FXAUDIOKEY, -1), 0)
        << "written to storage";
    for (auto play : {&AudioManager::playDeal, &AudioManager::playBet, &AudioManager::playFold,
                      &AudioManager::playChallenge, &AudioManager::playOffer, &AudioManager::playAcceptOffer,
                      &AudioManager::playWin})
        (sound().*play)();
    // Still the one win.wav from above: none of the seven effects reached a player while the
    // switch was off.
    EXPECT_EQ(played().size(), 1u);

    // A table opened later reads the switch again.
    auto& later = scene->find("Game/Audio")->addChild("Later").add<AudioManager>();
    // The references are set before the frame in which the new manager starts up and reads the
    // stored switch.
    later.references = sound().references;
    e.runFrame(FRAME);
    EXPECT_FALSE(later.HasFX());

    // HasFX is the switch that playback follows, isFXOn reads the stored value. setAudioKey writes
    // the stored one alone, while setHasFX above changed both.
    sound().setAudioKey(true);
    EXPECT_FALSE(sound().HasFX()) << "storing alone changes nothing that plays";
    EXPECT_TRUE(sound().isFXOn());
}

TEST_F(EffectsTest, ThreeEffectsAtOnceOverlapOnTwoPlayersAndTheThirdCutsTheFirst) {
    // Clips of one second are still playing when the next effect is asked for, since no time is
    // stepped between the three calls.
    audio().defaultClipLength = 1.0;
    const auto callsBefore = audio().calls().size();
    sound().playDeal();
    sound().playBet();
    sound().playFold();
    const auto& r = sound().references;
    EXPECT_TRUE(r.effect1Player->isPlaying());
    EXPECT_TRUE(r.effect2Player->isPlaying());
    EXPECT_EQ(r.effect1Player->clip, "fold.wav");
    EXPECT_EQ(r.effect2Player->clip, "bet.wav");
    struct Call {
        AudioCall::Kind kind;
        int voice;
        std::string clip;
        bool operator==(const Call&) const = default;
    };
    // Voice numbers are not known beforehand, so the first two calls supply them and the rest of
    // the sequence is compared against those. Calls made before the test's own are skipped through
    // callsBefore.
    std::vector<Call> calls;
    for (std::size_t i = callsBefore; i < audio().calls().size(); ++i)
        calls.push_back({audio().calls()[i].kind, audio().calls()[i].voice, audio().calls()[i].clip});
    ASSERT_EQ(calls.size(), 4u);
    const int first = calls[0].voice;
    const int second = calls[1].voice;
    EXPECT_NE(first, second);
    using K = AudioCall::Kind;
    // Deal takes the first player and bet the free second one. Fold finds both busy, so the first
    // is stopped before it plays again, and bet goes on undisturbed.
    EXPECT_EQ(calls, (std::vector<Call>{{K::Play, first, "deal.wav"},
                                        {K::Play, second, "bet.wav"},
                                        {K::Stop, first, ""},
                                        {K::Play, first, "fold.wav"}}));
    // Longer than the one-second clips, so both players have finished.
    step(1.5);
    sound().playOffer();
    EXPECT_EQ(r.effect1Player->clip, "offer.wav") << "both free: the first player takes it";
}

// Remembers the last state asked for, so a test can see what the audio manager switched.
class FakeSpeakerphone : public Speakerphone {
public:
    void setSpeakerphoneOn(bool on) override { state = on; }
    [[nodiscard]] bool isSpeakerphoneOn() const override { return state; }
    bool state = false;
};

TEST_F(EffectsTest, TheSpeakerphoneIsSwitchedOnAtEveryTableAndAMissingOneIsOnlyLogged) {
    // The table opened by the set-up has no speakerphone. Its audio manager logs that and carries
    // on.
    EXPECT_TRUE(logged(engine::LogType::Log, "This device has no speakerphone to switch"));
    FakeSpeakerphone phone;
    auto& another = scene->find("Game/Audio")->addChild("Another").add<AudioManager>();
    // Assigned before the first frame, because the manager switches the speaker on when it starts.
    another.references.speakerphone = &phone;
    e.runFrame(FRAME);
    EXPECT_TRUE(phone.state);
    EXPECT_TRUE(logged(engine::LogType::Log, "Speakers are now set to: True"));
    another.ToggleSpeaker(false);
    EXPECT_TRUE(logged(engine::LogType::Log, "Speakers are now set to: False"));
}

TEST_F(EffectsTest, SpriteTablesFindByExactNames) {
    const CardsDataFile& cards = *game.cardsDataFile;
    struct CardCase {
        const char* suit;
        const char* type;
        const char* sprite;
    };
    // Lookup is case-sensitive in both suit and type, and a miss in either gives an empty name
    // instead of an error.
    const CardCase cardCases[] = {{"Hearts", "Ace", "cards/Hearts_Ace.svg"},
                                  {"Spades", "Nine", "cards/Spades_Nine.svg"},
                                  {"hearts", "Ace", ""},
                                  {"Hearts", "ace", ""},
                                  {"Stars", "Ace", ""},
                                  {"", "", ""}};
    for (const auto& c : cardCases) EXPECT_EQ(cards.getSpriteById(c.suit, c.type), c.sprite) << c.suit << " " << c.type;
    std::size_t faces = 0;
    for (const auto& suit : cards.set) faces += suit.cards.size();
    // Counts the cards over all suits, which catches an entry lost or added in the table that the
    // few lookups above would not touch.
    EXPECT_EQ(faces, 24u);

    const IconsDataFile& icons = *game.iconsDataFile;
    // Ids 0 to 7 are the valid icons, and each file is named after its id. A new icon needs this
    // bound and the out-of-range check of 8 below moved along.
    for (int i = 0; i < 8; ++i) {
        const auto id = static_cast<IconID>(i);
        EXPECT_EQ(icons.getSpriteById(id), "icons/" + std::string(iconName(id)) + ".svg");
    }
    EXPECT_EQ(icons.getSpriteById(static_cast<IconID>(8)), "");
    EXPECT_EQ(iconName(IconID::StatusChallenge), "StatusChallenge");
}

}  // namespace
