// The seat widget: status words, bet display, turn timer, marks, cards, picture and profile.

#include "TableFixture.h"

#include "engine/Avatar.h"
#include "table/ProfilePanelView.h"

#include <optional>

namespace {

using namespace tabletest;
using QuorvexUtilities::Localization::LocalizationManager;

class SeatWidgetTest : public TableFixture {
protected:
    // L is signed in by the base SetUp, which must run before openTable because players are seated
    // relative to the signed-in one. Each test then starts with A and L seated, both on 5000
    // coins.
    void SetUp() override {
        TableFixture::SetUp();
        openTable({"A", "L"});
    }
    std::string icon(IconID id) { return game.iconsDataFile->getSpriteById(id); }
};

// The fill is 1 - elapsed / 20, held at zero: 5 s gives 0.75, 10 s gives 0.5, and 20 s and 25 s
// both give 0. The elapsed time keeps counting past 20 while the frame stays empty.
TEST_F(SeatWidgetTest, TheTimerEmptiesOverTwentySecondsAndStaysEmptyWhileTimeGoesOn) {
    PlayerPrefab& a = seat("A");
    a.resetTurnIndicators();
    a.setTurn();
    EXPECT_FLOAT_EQ(a.references.timerFrame->fillAmount, 1);
    const std::pair<double, float> checkpoints[] = {{5, 0.75f}, {5, 0.5f}, {10, 0}, {5, 0}};
    double elapsed = 0;
    for (const auto& [seconds, fill] : checkpoints) {
        step(seconds);
        elapsed += seconds;
        EXPECT_NEAR(a.references.timerFrame->fillAmount, fill, 1e-4) << elapsed;
        EXPECT_NEAR(a.currenTime(), elapsed, 1e-3);
    }
    a.resetTurnIndicators();
    EXPECT_EQ(a.references.timerFrame->fillAmount, 0);
    EXPECT_EQ(a.currenTime(), 0);
    step(1);
    EXPECT_EQ(a.currenTime(), 0);
}

TEST_F(SeatWidgetTest, StatusWordsShowTheirTextAndIcon) {
    struct Case {
        const char* word;
        const char* english;
        const char* arabic;
        IconID icon;
        bool cardsHolder;
    };
    const Case cases[] = {
        {"Fold", "Fold", "انسحاب", IconID::StatusWithdraw, false},
        {"Offer", "Offer", "عرض", IconID::StatusOffer, true},
        {"Challenge", "Challenge", "تحدٍّ", IconID::StatusChallenge, true},
        {"Ask", "Ask", "طلب", IconID::StatusAsk, true},
    };
    auto& language = *LocalizationManager::Instance;
    for (const char* lang : {"english", "arabic"}) {
        language.setLanguage(lang);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lang) + " " + c.word);
            PlayerPrefab& a = seat("A");
            // Starts the case clean. Without it the cards holder hidden by Fold, or the text of
            // the last word, could carry over to the next case.
            a.startRound();
            a.updateStatus(c.word);
            const bool arabic = std::string(lang) == "arabic";
            EXPECT_EQ(a.references.statusText->text, arabic ? c.arabic : c.english);
            EXPECT_EQ(a.references.statusText->rightToLeft, arabic);
            EXPECT_EQ(a.references.statusIcon->sprite, icon(c.icon));
            EXPECT_TRUE(shown(a.references.statusIcon));
            EXPECT_TRUE(shown(a.references.statusPanel));
            EXPECT_EQ(shown(a.references.cardsHolder), c.cardsHolder);
        }
    }
}

// The local seat uses its status line for the balance, so a status word changes the icon and the
// cards, while the line keeps its amount and its left-to-right direction.
TEST_F(SeatWidgetTest, TheLocalSeatKeepsShowingItsBalanceWithTheStatusIcon) {
    PlayerPrefab& l = seat(LOCAL);
    // Amounts are cut to one decimal, not rounded: 1099 / 1000 is 1.099, which shows as 1.0K and
    // not 1.1K.
    l.updateBalance(1099);
    EXPECT_EQ(l.references.statusText->text, "1.0K");
    EXPECT_TRUE(shown(l.references.statusPanel));
    EXPECT_FALSE(shown(l.references.statusIcon));
    l.updateStatus("Fold");
    EXPECT_EQ(l.references.statusText->text, "1.0K");
    EXPECT_FALSE(l.references.statusText->rightToLeft);
    EXPECT_EQ(l.references.statusIcon->sprite, icon(IconID::StatusWithdraw));
    EXPECT_TRUE(shown(l.references.statusIcon));
    EXPECT_FALSE(shown(l.references.cardsHolder));
}

// Words are matched exactly, including case. Offer is set first so that the seat has a text, an
// icon and cards to lose: "fold" must not hide the cards the way Fold does.
TEST_F(SeatWidgetTest, AWordOutsideTheStatusTableChangesNothingOnAnotherSeat) {
    PlayerPrefab& a = seat("A");
    a.updateStatus("Offer");
    for (const char* word : {"bet", "withdraw", "fold", "OFFER"}) {
        a.updateStatus(word);
        EXPECT_EQ(a.references.statusText->text, "Offer") << word;
        EXPECT_TRUE(shown(a.references.statusIcon)) << word;
        EXPECT_TRUE(shown(a.references.cardsHolder)) << word;
    }
}

// On another seat the status line is not a balance, so a new balance removes the word and the icon
// and hides the panel instead of writing 42 there.
TEST_F(SeatWidgetTest, ABalanceChangeClearsAnotherSeatsStatus) {
    PlayerPrefab& a = seat("A");
    a.updateStatus("Challenge");
    notify("change-balance", R"({"id":"A","balance":42})");
    EXPECT_EQ(a.balance, 42);
    EXPECT_EQ(a.references.statusText->text, "");
    EXPECT_FALSE(shown(a.references.statusPanel));
    EXPECT_FALSE(shown(a.references.statusIcon));
}

// A bet of zero hides the panel, except for the master, whose zero stays visible as "0". Bets are
// written in full, unlike balances: 1234567 stays 1234567 and 12.5 keeps its fraction.
TEST_F(SeatWidgetTest, TheBetDisplayHidesZeroExceptOnTheMastersSeat) {
    struct Case {
        bool master;
        float amount;
        bool shownAfter;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, false, nullptr}, {true, 0, true, "0"},         {false, 1500, true, "1500"},
        {false, 12.5f, true, "12.5"}, {false, 1234567, true, "1234567"}, {true, 300, true, "300"},
    };
    for (const auto& c : cases) {
        PlayerPrefab& a = seat("A");
        // One seat serves all cases, and startRound drops the master flag left by the case before;
        // otherwise the 1500 after the master's zero would run as a master's bet too.
        a.startRound();
        if (c.master) a.setMaster();
        a.updateBetAmount(c.amount);
        EXPECT_EQ(a.bet, c.amount);
        EXPECT_EQ(shown(a.references.offerPanel), c.shownAfter) << c.amount << " master " << c.master;
        if (c.text) {
            EXPECT_EQ(a.references.offerAmountText->text, c.text);
        }
    }
}

// Showing card i leaves the earlier ones in place, so after i = 2 cards 0 to 2 are visible and
// card 3 is not. The same calls on the local seat show nothing.
TEST_F(SeatWidgetTest, FaceDownCardsShowOnOtherSeatsOnly) {
    for (int i = 0; i < 4; ++i) {
        seat("A").showCard(i);
        seat(LOCAL).showCard(i);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(shown(seat("A").references.cards[static_cast<std::size_t>(j)]), j <= i);
            EXPECT_FALSE(shown(seat(LOCAL).references.cards[static_cast<std::size_t>(j)]));
        }
    }
    seat("A").showCard(7);  // no such position: nothing
    seat("A").startRound();
    for (const auto* card : seat("A").references.cards) EXPECT_FALSE(shown(card));
    EXPECT_TRUE(shown(seat("A").references.cardsHolder));
}

// The marks are set beforehand so that the checks can fail. Fold is among them because it hides
// the cards holder, which startRound must bring back.
TEST_F(SeatWidgetTest, RoundStartClearsEveryMark) {
    PlayerPrefab& a = seat("A");
    a.setMaster();
    a.setSlave();
    a.setDealer();
    a.setWinner();
    a.setTurn();
    a.updateBetAmount(900);
    a.updateStatus("Fold");
    a.showCard(1);
    a.startRound();
    EXPECT_FALSE(a.isMaster);
    EXPECT_FALSE(a.isSlave());
    EXPECT_FALSE(a.myTurn());
    EXPECT_EQ(a.bet, 0);
    for (engine::Node* mark : {a.references.dealerIcon, a.references.bossIcon, a.references.winFrame,
                               a.references.winPanel, a.references.offerPanel, a.references.statusPanel})
        EXPECT_FALSE(shown(mark)) << mark->name();
    EXPECT_FALSE(shown(a.references.statusIcon));
    // A card under a hidden holder would pass this check as well; the next one, that the holder is
    // shown, makes it mean that the card itself is off.
    EXPECT_FALSE(shown(a.references.cards[1]));
    EXPECT_TRUE(shown(a.references.cardsHolder));
    EXPECT_EQ(a.references.timerFrame->fillAmount, 0);
}

// The arguments of one setProfile call. RecordingProfilePanel fills it by position, and the four
// strings have the same type, so reordering them would mix up values without a compile error.
struct ProfileCall {
    std::string id, name, level, balance;
    std::shared_ptr<const engine::Texture> picture;
    bool local = false, bot = false;
};

// Keeps the calls in order, so a test can tap several seats and then read what each tap sent.
class RecordingProfilePanel : public ProfilePanelView {
public:
    void setProfile(const std::string& id, const std::string& name, std::shared_ptr<const engine::Texture> picture,
                    const std::string& level, const std::string& balance, bool isLocalPlayer, bool isBot) override {
        calls.push_back({id, name, level, balance, std::move(picture), isLocalPlayer, isBot});
    }
    std::vector<ProfileCall> calls;
};

// The tap sends text ready to show: the balance is shortened, 2345678 to 2.3M, and a level the
// backend did not give is an empty string.
TEST_F(SeatWidgetTest, TappingASeatOpensThatPlayersProfile) {
    RecordingProfilePanel panel;
    gm().references.gameHUD.profilePanel = &panel;
    notify("player-join-lobby", R"({"player":{"id":"B","name":"Bot B","balance":2345678,"is_bot":true}})");
    e.runFrame(FRAME);
    ASSERT_TRUE(seat("B").references.profileButton->click());
    ASSERT_TRUE(seat(LOCAL).references.profileButton->click());
    ASSERT_EQ(panel.calls.size(), 2u);
    EXPECT_EQ(panel.calls[0].id, "B");
    EXPECT_EQ(panel.calls[0].name, "Bot B");
    EXPECT_EQ(panel.calls[0].level, "");
    EXPECT_EQ(panel.calls[0].balance, "2.3M");
    EXPECT_TRUE(panel.calls[0].bot);
    EXPECT_FALSE(panel.calls[0].local);
    EXPECT_EQ(panel.calls[1].id, LOCAL);
    EXPECT_TRUE(panel.calls[1].local);
    // L was seated as a room player with 5000; the 2500 of the signed-in user is not what the seat
    // reports.
    EXPECT_EQ(panel.calls[1].balance, "5.0K");
}

// A 1 x 1 PNG, one red pixel.
const unsigned char redPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
    0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Three outcomes are compared: a picture that arrives, a 404, and an address with no answer
// registered, which ends as an unresolved host. No avatar painter is installed here, so a seat
// whose picture fails keeps a null texture.
TEST_F(SeatWidgetTest, ThePictureComesFromTheAvatarAddressAndAFailureLeavesItAsItWas) {
    // The length is passed because the bytes contain zeros, and a plain C string would end at the
    // first one.
    t.web().answer("http://pictures/b.png", 200, std::string(reinterpret_cast<const char*>(redPixel), sizeof redPixel));
    t.web().answer("http://pictures/missing.png", 404, "");
    notify("player-join-lobby", R"({"player":{"id":"B","avatar_url":"http://pictures/b.png"}})");
    notify("player-join-lobby", R"({"player":{"id":"C","avatar_url":"http://pictures/missing.png"}})");
    notify("player-join-lobby", R"({"player":{"id":"D","avatar_url":"http://unknown/d.png"}})");
    step(0.2);
    const auto& picture = seat("B").references.profilePic->texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 1);
    EXPECT_EQ(picture->rgba.size(), 4u);
    EXPECT_EQ(picture->rgba[0], 255);
    EXPECT_EQ(seat("C").references.profilePic->texture, nullptr);
    EXPECT_EQ(seat("D").references.profilePic->texture, nullptr);
    EXPECT_TRUE(logged(engine::LogType::Log, "Cannot resolve destination host"));
    const auto requested = t.web().requested;
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "http://pictures/b.png"), 1);
    EXPECT_EQ(std::count(requested.begin(), requested.end(), ""), 0) << "an empty address asks for nothing";
}

// Each joined seat has a picture after the first frame. After 0.2 s B has its download, while C,
// with no address, and D, with a 404, keep the avatar painted from id and name.
TEST_F(SeatWidgetTest, ASeatSaysWhoSitsThereWithNameCoinsLevelAndAvatar) {
    const auto painter = std::make_shared<const engine::AvatarPainter>(
        std::vector<std::filesystem::path>{"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"});
    gm().references.avatars = painter;
    RecordingProfilePanel panel;
    gm().references.gameHUD.profilePanel = &panel;
    t.web().answer("http://pictures/b.png", 200, std::string(reinterpret_cast<const char*>(redPixel), sizeof redPixel));
    t.web().answer("http://pictures/gone.png", 404, "");
    notify("player-join-lobby",
           R"({"player":{"id":"B","name":"Sara Lee","balance":2500,"level":7,"avatar_url":"http://pictures/b.png"}})");
    notify("player-join-lobby", R"({"player":{"id":"C","name":"Tom","balance":999}})");
    notify("player-join-lobby", R"({"player":{"id":"D","name":"Dan","avatar_url":"http://pictures/gone.png"}})");
    e.runFrame(FRAME);

    struct Case {
        const char* id;
        const char* name;
        const char* coins;
    };
    // Coins use the balance format: 2500 becomes 2.5K, 999 stays whole below a thousand, and D,
    // whose join names no balance, gets 0.
    for (const Case c : {Case{"B", "Sara Lee", "2.5K"}, Case{"C", "Tom", "999"}, Case{"D", "Dan", "0"}}) {
        const PlayerPrefab& p = seat(c.id);
        EXPECT_EQ(p.references.nameText->text, c.name) << c.id;
        EXPECT_EQ(p.references.coinsText->text, c.coins) << c.id;
        EXPECT_TRUE(shown(p.references.coinsText)) << c.id;
        ASSERT_NE(p.references.profilePic->texture, nullptr) << c.id;
    }
    step(0.2);
    EXPECT_EQ(seat("B").references.profilePic->texture->width, 1) << "the downloaded picture replaces the avatar";
    // The expected avatar comes from the same painter with the same id and name, so the test does
    // not depend on how avatars look.
    EXPECT_EQ(seat("C").references.profilePic->texture->rgba, painter->paint("C", "Tom")->rgba);
    EXPECT_EQ(seat("D").references.profilePic->texture->rgba, painter->paint("D", "Dan")->rgba)
        << "a picture that cannot be had leaves the avatar";

    notify("change-balance", R"({"id":"C","balance":12345})");
    EXPECT_EQ(seat("C").references.coinsText->text, "12.3K");
    // The local seat's status line is its balance already.
    EXPECT_FALSE(shown(seat(LOCAL).references.coinsText));
    EXPECT_EQ(seat(LOCAL).references.nameText->text, seat(LOCAL).playerName);

    ASSERT_TRUE(seat("B").references.profileButton->click());
    ASSERT_TRUE(seat("C").references.profileButton->click());
    ASSERT_EQ(panel.calls.size(), 2u);
    EXPECT_EQ(panel.calls[0].level, "7");
    EXPECT_EQ(panel.calls[0].picture->width, 1);
    EXPECT_EQ(panel.calls[1].level, "") << "a backend that does not say the level";
    // Compares the pointers: the panel gets the seat's own texture, not a copy.
    EXPECT_EQ(panel.calls[1].picture, seat("C").references.profilePic->texture);
}

}  // namespace
