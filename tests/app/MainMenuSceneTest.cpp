// The main menu's header and panels through the real layout, with a fake backend: invitations,
// the profile and gender, the daily reward's seam and the language choice.

#include "SceneFlow.h"

#include <algorithm>

#include "localization/LocalizationManager.h"
#include "menu/MainMenuManager.h"
#include "menu/NotificationPanel.h"
#include "tests/menu/TestPng.h"
#include "social/FriendRow.h"
#include "social/FriendsManager.h"

namespace {

using namespace scenes_test;
using QuorvexUtilities::Localization::LocalizationManager;

// Each test starts in the main menu as a newcomer who came in as a guest. The menu's own profile
// request is still open at that point, so a test chooses with its first profile() call what the
// menu learns about the player.
struct MainMenuSceneTest : ScenesTest {
    engine::Scene* menu = nullptr;

    void SetUp() override {
        ScenesTest::SetUp();
        // Keeps the connection waiting until throughTheSplash, called by enterMenu, finishes it.
        backend.autoConnect = false;
        app::registerScenes(e, context);
        enterMenu(t, context, backend);
        menu = e.findScene("MainMenu");
        ASSERT_NE(menu, nullptr);
    }
    // Answers every profile request still open with `profile`.
    void profile(const std::string& json) {
        // The list keeps answered requests as well, and only open ones may be completed. With none
        // open this merely runs the frames.
        for (auto& rpc : backend.rpcs)
            if (rpc.id == "user_profile" && !rpc.answer.isDone()) rpc.answer.complete({"user_profile", json});
        for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    }
    // Dereferences the result of find, so the path must exist; use press for a button that may be
    // missing, as it returns false then.
    engine::Node& node(const std::string& path) { return *menu->find("MainMenu/" + path); }
    std::string text(const std::string& path) { return node(path).require<engine::Text>().text; }
    // The frame afterwards lets the effect of the click show before the caller checks it.
    bool press(const std::string& path) {
        const bool done = pressed(e, "MainMenu", "MainMenu/" + path);
        e.runFrame(0.02f);
        return done;
    }
    // Payloads come back in the order they were sent, so back() is the latest.
    std::vector<std::string> sent(const std::string& id) {
        std::vector<std::string> payloads;
        for (const auto& rpc : backend.rpcs)
            if (rpc.id == id) payloads.push_back(rpc.payload);
        return payloads;
    }
};

// In each table the inviter is the only player, and the three differ in code and bets, so the
// title and the lobby code both tell which invitation is on show.
const std::string kThreeInvites = R"({"id":"me","Invites":[
    {"From":"amir","LobbyInfo":{"lobby_code":111,"min_bet":10,"max_bet":100,"list_players":[{"id":"amir","name":"Amir"}]}},
    {"From":"badr","LobbyInfo":{"lobby_code":222,"min_bet":20,"max_bet":200,"list_players":[{"id":"badr","name":"Badr"}]}},
    {"From":"chadi","LobbyInfo":{"lobby_code":333,"min_bet":30,"max_bet":300,"list_players":[{"id":"chadi","name":"Chadi"}]}}]})";

TEST_F(MainMenuSceneTest, AProfileWithThreeInvitationsShowsTheLatestAndANewOneReplacesIt) {
    profile(kThreeInvites);
    ASSERT_TRUE(node("NotificationPanel").activeSelf());
    // The name comes from the player entry whose id matches From: "chadi" is shown as "Chadi". The
    // bets are that table's 30 and 300.
    EXPECT_EQ(text("NotificationPanel/TitleText"), "Chadi INVITES YOU TO $30/$300 TABLE") << "listed oldest first";
    EXPECT_EQ(MainMenuManager::Instance->notificationPanel->lobbyCode, 333);
    for (const auto& player : node("NotificationPanel/Players").children())
        EXPECT_FALSE(player->activeSelf()) << "a table of the inviter alone shows the large picture only";

    // Dina is listed second, so taking the first player for the inviter would show X in the title.
    // Two players less the inviter leave one small picture: Player0 is on and Player1 off.
    backend.socket->push("lobby-invite", R"({"invite":{"From":"dina","LobbyInfo":{"lobby_code":444,"min_bet":5,)"
                                         R"("max_bet":50,"list_players":[{"id":"x","name":"X"},{"id":"dina","name":"Dina"}]}}})");
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_EQ(text("NotificationPanel/TitleText"), "Dina INVITES YOU TO $5/$50 TABLE");
    EXPECT_EQ(MainMenuManager::Instance->notificationPanel->lobbyCode, 444);
    EXPECT_EQ(MainMenuManager::Instance->notificationPanel->inviterID, "dina");
    EXPECT_TRUE(node("NotificationPanel/Players/Player0").activeSelf()) << "the second player's picture";
    EXPECT_FALSE(node("NotificationPanel/Players/Player1").activeSelf());
}

// A burst of invitations: the pop-up shows the latest, loads the same one's pictures once, and
// no picture of an earlier one stays or lands on it late.
TEST_F(MainMenuSceneTest, ARepeatedInvitationIsNotShownAgainAndALaterOneReplacesEveryPicture) {
    // A profile without invitations, so that the pop-up starts out with nothing loaded.
    profile(R"({"id":"me"})");
    const auto url = [](const std::string& who) { return "https://pictures.example/" + who + ".png"; };
    // Pushes one invitation, using each id as the name too and deriving the picture's address from
    // it. A comma goes before every entry but the first to keep the list valid JSON.
    const auto invite = [&](const std::string& from, int code, const std::vector<std::string>& players) {
        std::string list;
        for (const auto& id : players) {
            list += (list.empty() ? "" : ",") + (R"({"id":")" + id + R"(","name":")" + id + R"(","avatar_url":")" + url(id) + R"("})");
        }
        backend.socket->push("lobby-invite", R"({"invite":{"From":")" + from + R"(","LobbyInfo":{"lobby_code":)" +
                                                 std::to_string(code) + R"(,"min_bet":5,"max_bet":50,"list_players":[)" + list + "]}}}");
        e.runFrame(0.02f);
    };
    for (const char* id : {"amir", "x", "y"}) t.web().answer(url(id), 200, menutest::encodePng(1, 1, {200, 10, 10, 255}));
    auto& picture = node("NotificationPanel/ProfilePic").require<engine::RawImage>();
    // The texture before any picture has loaded; the checks at the end expect every picture to be
    // back at this value.
    const auto empty = picture.texture.value();
    // Requests are still recorded while answers are held, so the pictures of the first invitation
    // remain on their way when the second one arrives.
    t.web().hold();
    const auto before = t.web().requested.size();
    invite("amir", 111, {"amir", "x", "y"});
    const auto loads = t.web().requested.size();
    // One load each for amir, x and y: the inviter also stands in the player list, but his picture
    // is asked for once.
    EXPECT_EQ(loads - before, 3u);
    for (int i = 0; i < 50; ++i) invite("amir", 111, {"amir", "x", "y"});
    EXPECT_EQ(t.web().requested.size(), loads) << "the invitation shown, heard again, loads nothing again";

    invite("badr", 222, {"badr"});  // whose picture does not load
    // Only now do the three held pictures arrive, after badr's invitation has taken over the
    // pop-up. Releasing them earlier would not test a late arrival.
    t.web().release();
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_EQ(MainMenuManager::Instance->notificationPanel->inviterID, "badr");
    EXPECT_EQ(text("NotificationPanel/TitleText"), "badr INVITES YOU TO $5/$50 TABLE");
    EXPECT_EQ(picture.texture, empty) << "amir's picture landed on badr's invitation";
    // Hiding the small pictures is not enough: a texture left over from x or y would show up once
    // a later invitation turned the slot on again.
    for (const auto& player : node("NotificationPanel/Players").children()) {
        EXPECT_FALSE(player->activeSelf()) << player->path();
        EXPECT_EQ(player->require<engine::RawImage>().texture, empty) << player->path();
    }
}

// Every profile answer makes the menu ask for the pending requests again; that list is the
// requests tab's, and the friends on screen stay.
TEST_F(MainMenuSceneTest, AProfileAnswerLeavesTheFriendsTabsRowsAlone) {
    ASSERT_TRUE(press("FriendsButton"));
    // Opening the panel asks for lists by state. Only state 0, the friends, gets a row, and the
    // others are answered empty so that no request stays open.
    for (auto& rpc : backend.rpcs)
        if (rpc.id == "list_friends" && !rpc.answer.isDone())
            rpc.answer.complete({"list_friends", rpc.payload.find(R"("state":0)") != std::string::npos
                                                     ? R"({"friends":[{"_id":"f1","display_name":"Fadi"}]})"
                                                     : R"({"friends":[]})"});
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    auto& friends = node("FriendsPanel").require<QuorvexUtilities::Friends::FriendsManager>();
    // The starting point: one friend on screen before the menu asks for anything.
    ASSERT_EQ(friends.rows.size(), 1u);
    profile(R"({"id":"me"})");
    // Searched from the end, because the panel's own list_friends requests are still in the list
    // and the menu's is the newest.
    auto asked = std::find_if(backend.rpcs.rbegin(), backend.rpcs.rend(), [](const auto& rpc) { return rpc.id == "list_friends"; });
    ASSERT_NE(asked, backend.rpcs.rend());
    ASSERT_EQ(asked->payload, R"({"limit":100,"state":2})") << "the menu asked for the requests";
    // Two entries against the single friend, so rows built from the wrong list would change the
    // count as well as the name.
    asked->answer.complete({"list_friends", R"({"friends":[{"_id":"r1","display_name":"Rami"},{"_id":"r2","display_name":"Rana"}]})"});
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    ASSERT_EQ(friends.rows.size(), 1u);
    EXPECT_EQ(friends.rows[0]->displayNameText->text, "Fadi");
    EXPECT_TRUE(friends.rows[0]->friendsPanel->activeSelf());
}

TEST_F(MainMenuSceneTest, JoiningAnswersYesAndStaysOpenDecliningAnswersNoAndCloses) {
    profile(kThreeInvites);
    // The lobby code 333 is a number in the profile but a string in the answer.
    ASSERT_TRUE(press("NotificationPanel/JoinButton"));
    EXPECT_EQ(sent("answer_invite"), std::vector<std::string>{R"({"lobby_id":"333","sender_id":"chadi","resolution":true})"});
    EXPECT_TRUE(node("NotificationPanel").activeSelf());
    // Works because joining left the pop-up open. The backend then hears a second answer for the
    // same invitation, this time with resolution false.
    ASSERT_TRUE(press("NotificationPanel/DeclineButton"));
    EXPECT_EQ(sent("answer_invite").back(), R"({"lobby_id":"333","sender_id":"chadi","resolution":false})");
    EXPECT_FALSE(node("NotificationPanel").activeSelf());
}

// A profile asked for before the backend heard the answer still lists the declined invitation:
// it must not open the pop-up again. The same invitation sent anew does.
TEST_F(MainMenuSceneTest, ADeclinedInvitationInALateProfileStaysClosedAndASentOneOpensAgain) {
    profile(kThreeInvites);
    ASSERT_TRUE(press("NotificationPanel/DeclineButton"));
    ASSERT_FALSE(node("NotificationPanel").activeSelf());
    profile(kThreeInvites);
    EXPECT_FALSE(node("NotificationPanel").activeSelf()) << "the late profile brought the declined invitation back";

    // Same sender, table and bets as the declined one. What sets it apart is the way it comes:
    // pushed over the socket instead of listed in a profile.
    backend.socket->push("lobby-invite", R"({"invite":{"From":"chadi","LobbyInfo":{"lobby_code":333,"min_bet":30,)"
                                         R"("max_bet":300,"list_players":[{"id":"chadi","name":"Chadi"}]}}})");
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_TRUE(node("NotificationPanel").activeSelf()) << "an invitation sent again is a new one";
}

TEST_F(MainMenuSceneTest, TheProfileShowsWalletLevelAndAnEmptyGenderAsFemaleAndTheChooserSavesOnlyOnSave) {
    // Opened before the profile is answered, so the panel has to fill in when the data arrives and
    // not just when it opens.
    ASSERT_TRUE(press("Header/ProfileButton"));
    profile(R"({"id":"me","DisplayName":"Guest1","Balance":2500,"Level":3,"Gender":""})");
    // Balances are shortened: 2500 is written as 2.5K.
    EXPECT_EQ(text("ProfilePanel/BalanceText"), "Wallet:2.5K");
    EXPECT_EQ(text("ProfilePanel/LevelText"), "Level:3");
    EXPECT_EQ(text("ProfilePanel/NameText"), "Guest1");
    EXPECT_EQ(text("ProfilePanel/GenderText"), "Female");
    EXPECT_EQ(node("ProfilePanel/GenderIcon").require<engine::Image>().sprite, context.settings.assets.table.pictures.female);
    EXPECT_EQ(text("Header/LevelText"), "Level: 3") << "the header writes a blank after the colon";

    ASSERT_TRUE(press("ProfilePanel/GenderButton"));
    EXPECT_TRUE(node("ProfilePanel").activeSelf()) << "the chooser opens over the profile";
    // The chooser starts from the gender on display, so an empty one preselects Female here too.
    EXPECT_TRUE(node("GenderPanel/FemaleToggle").require<engine::Toggle>().isOn());
    EXPECT_FALSE(node("GenderPanel/MaleToggle").require<engine::Toggle>().isOn());
    ASSERT_TRUE(press("GenderPanel/CloseButton"));
    EXPECT_TRUE(sent("update_user_infos").empty()) << "closing without saving sends nothing";

    ASSERT_TRUE(press("ProfilePanel/GenderButton"));
    // Sets the toggle directly instead of clicking it; the other one must still go off.
    node("GenderPanel/MaleToggle").require<engine::Toggle>().setIsOn(true);
    EXPECT_FALSE(node("GenderPanel/FemaleToggle").require<engine::Toggle>().isOn()) << "the two are exclusive";
    ASSERT_TRUE(press("GenderPanel/SaveButton"));
    ASSERT_EQ(sent("update_user_infos").size(), 1u);
    // Looks only for the quoted value, so other fields in the payload don't matter.
    EXPECT_NE(sent("update_user_infos")[0].find(R"("Male")"), std::string::npos) << sent("update_user_infos")[0];
    EXPECT_FALSE(node("GenderPanel").activeSelf());
}

TEST_F(MainMenuSceneTest, ADailyRewardIsAnnouncedOnlyWhenReady) {
    std::vector<int> due;
    // The address of due is the key of this subscription, and the callback writes into that local
    // vector. The menu outlives the test body, so the unsubscribe at the end is needed to keep a
    // later event from reaching a vector that is gone.
    MainMenuManager::Instance->onDailyRewardDue.subscribe(&due, [&](int day) { due.push_back(day); });
    profile(R"({"id":"me","DailyReward":{"day":2,"ready":false}})");
    EXPECT_TRUE(due.empty());
    ASSERT_TRUE(press("Header/ProfileButton"));  // asks for the profile again
    profile(R"({"id":"me","DailyReward":{"day":3,"ready":true}})");
    // Holds exactly one entry, which also shows that day 2, not ready, was not announced
    // afterwards.
    EXPECT_EQ(due, std::vector<int>{3});
    MainMenuManager::Instance->onDailyRewardDue.unsubscribe(&due);
}

TEST_F(MainMenuSceneTest, TheLanguageChoiceOpensFromTheProfileAndChangesTheLanguageOnlyOnConfirm) {
    profile(R"({"id":"me","Level":2})");
    ASSERT_TRUE(press("Header/ProfileButton"));
    ASSERT_TRUE(press("ProfilePanel/LanguageButton"));
    // Unlike the gender chooser, this panel takes the place of the profile.
    EXPECT_FALSE(node("ProfilePanel").activeSelf());
    ASSERT_TRUE(node("LanguagePanel").activeSelf());
    // Picking a row only marks the choice, and the language changes on confirm.
    ASSERT_TRUE(press("LanguagePanel/Rows/arabic"));
    ASSERT_TRUE(press("LanguagePanel/CloseButton"));
    // English is the starting language because ScenesTest sets it as the system language by
    // default.
    EXPECT_EQ(LocalizationManager::Instance->currentLanguage.id, "english") << "closing keeps the language";

    ASSERT_TRUE(press("Header/ProfileButton"));
    ASSERT_TRUE(press("ProfilePanel/LanguageButton"));
    // Picked again after reopening, so the test does not depend on whether the panel remembers the
    // abandoned choice.
    ASSERT_TRUE(press("LanguagePanel/Rows/arabic"));
    ASSERT_TRUE(press("LanguagePanel/ConfirmButton"));
    EXPECT_EQ(LocalizationManager::Instance->currentLanguage.id, "arabic");
    EXPECT_FALSE(node("LanguagePanel").activeSelf());
    EXPECT_EQ(text("Tables/PublicButton/Label"), "العب الآن");
    // The 2 is the level from the profile answered at the start: the text is written anew in
    // Arabic without another answer from the backend.
    EXPECT_EQ(text("Header/LevelText"), "المستوى: 2") << "texts the menu writes follow the language too";
}

}  // namespace
