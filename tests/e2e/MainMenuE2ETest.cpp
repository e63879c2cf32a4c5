// Sign-in and the main menu through the app's real scenes against the local backend: every way
// to a table, a second start, and the refusals the player must be told about.

#include "MenuApp.h"
#include "TableSceneFixture.h"

#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MainMenuManager.h"
#include "menu/MyUtilities.h"
#include "server_link/NetworkManager.h"
#include "startup/signin/CustomFacebookManager.h"
#include "table/GameManager.h"
#include "table/PlayerPrefab.h"

#include <gtest/gtest.h>

namespace {

using e2e::MenuApp;
using e2e::OtherPlayer;

// Each test gets its own backend and installation folder, while the apps are built inside the
// tests; that lets one test start the app twice over the same folder.
struct MainMenuE2E : ::testing::Test {
    engine::headless::TempFolder serverFolder;
    // Built after its folder and destroyed before it, so the folder of the database file is there
    // for as long as this object lives.
    server::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "5", "--stand-ins"}};
    app::SceneContext context = e2e::sceneContextFor(server);
    engine::headless::TempFolder installation;

    // The local player sits at the table: the table scene is up and the player is seated.
    static bool seated(MenuApp& app) {
        // Instance is tested first because there may be no GameManager until the table scene is
        // up; an empty player list means that nobody sits there yet.
        return app.runUntil([] { return GameManager::Instance && !GameManager::Instance->players().empty(); });
    }
    static void expectNoErrors(const MenuApp& app) {
        // A second start finds the last run's log file and says so at error level, as it should.
        for (const auto& e : app.errors)
            if (e.rfind("[Log File]", 0) != 0) ADD_FAILURE() << "logged: " << e;
    }
};

TEST_F(MainMenuE2E, AGuestReachesTheMenuAndTheNextStartGoesStraightToIt) {
    {
        // The end of the block destroys this app, so the second start finds only what the
        // installation folder and the backend kept.
        MenuApp app(installation.path(), context);
        ASSERT_TRUE(app.signInAsGuest());
        EXPECT_FALSE(MyUtilities::isFirstEntry(app.engine().preferences()));
        const auto& name = app.node("MainMenu", "MainMenu/Header/NameText").require<engine::Text>();
        auto& profile = NetworkManager::Instance->proxyManager.userProxy;
        // The profile can arrive after the menu does, so both it and the label are awaited;
        // comparing sooner could read a profile that is not there.
        ASSERT_TRUE(app.runUntil([&] { return profile.user && !name.text->empty(); }));
        EXPECT_EQ(name.text, profile.user->DisplayName);
        // The id is the profile panel's.
        app.click("MainMenu", "MainMenu/Header/ProfileButton");
        const auto& id = app.node("MainMenu", "MainMenu/ProfilePanel/IdText").require<engine::Text>();
        // U+2068 and U+2069 are Unicode's first strong isolate and its closing mark: they keep the
        // id's direction apart from the text around it, so the match must include them.
        ASSERT_TRUE(app.runUntil([&] { return id.text == "ID: \u2068" + app.userId() + "\u2069"; })) << id.text;
        EXPECT_NE(app.node("MainMenu", "MainMenu/Header/CoinsText").require<engine::Text>().text, "");
        EXPECT_TRUE(app.node("MainMenu", "MainMenu/Header/LevelText").require<engine::Text>().text->rfind("Level: ", 0) == 0);
        expectNoErrors(app);
    }
    MenuApp again(installation.path(), context);
    again.engine().loadScene(app::kBootScene);
    bool onboardingSeen = false;
    EXPECT_TRUE(again.runUntil([&] {
        // Latched at every poll: Onboarding could come and go before the menu, and a check at the
        // end alone would miss it.
        onboardingSeen = onboardingSeen || again.in("Onboarding");
        return again.in("MainMenu");
    }));
    EXPECT_FALSE(onboardingSeen);
    expectNoErrors(again);
}

TEST_F(MainMenuE2E, TheSocialSignInLinksTheAccountAndReachesTheMenu) {
    MenuApp app(installation.path(), context);
    app.engine().loadScene(app::kBootScene);
    ASSERT_TRUE(app.runUntilIn("Onboarding"));
    EXPECT_FALSE(app.node("Onboarding", "Onboarding/GooglePlayButton").activeSelf()) << "the games platform is Android's";
    app.click("Onboarding", "Onboarding/FacebookButton");
    ASSERT_TRUE(app.runUntilIn("MainMenu"));
    ASSERT_NE(CustomFacebookManager::Instance, nullptr);
    EXPECT_TRUE(CustomFacebookManager::Instance->isLoggedIn());
    EXPECT_FALSE(CustomFacebookManager::Instance->token.empty());
    EXPECT_TRUE(CustomFacebookManager::Instance->facebookUsername.starts_with("Player "));
    // The backend knows the account: the profile names it, and the profile panel offers no link.
    app.click("MainMenu", "MainMenu/Header/ProfileButton");
    auto& profile = NetworkManager::Instance->proxyManager.userProxy;
    // Reaching the menu is not enough: the profile held by then may not carry the link yet, so the
    // wait is for a filled FacebookID.
    ASSERT_TRUE(app.runUntil([&] { return profile.user && !profile.user->FacebookID.empty(); }));
    // The social id is shown to friends: it must not carry the device id, which alone signs in.
    EXPECT_EQ(profile.user->FacebookID.find(app.engine().device().deviceId), std::string::npos);
    EXPECT_FALSE(app.node("MainMenu", "MainMenu/ProfilePanel/ConnectToFacebookButton").activeSelf());
    expectNoErrors(app);
}

TEST_F(MainMenuE2E, ASocialSignInSurvivesARestart) {
    std::string name, picture;
    {
        MenuApp app(installation.path(), context);
        app.engine().loadScene(app::kBootScene);
        ASSERT_TRUE(app.runUntilIn("Onboarding"));
        app.click("Onboarding", "Onboarding/FacebookButton");
        ASSERT_TRUE(app.runUntilIn("MainMenu"));
        name = CustomFacebookManager::Instance->facebookUsername;
        picture = CustomFacebookManager::Instance->avatarUrl;
        ASSERT_TRUE(name.starts_with("Player "));
        // The profile takes the social network's name and picture, and the header shows both.
        auto& profile = NetworkManager::Instance->proxyManager.userProxy;
        ASSERT_TRUE(app.runUntil([&] { return profile.user && profile.user->DisplayName == name; }));
        EXPECT_EQ(profile.user->AvatarURL, picture);
        const auto& header = app.node("MainMenu", "MainMenu/Header/NameText").require<engine::Text>();
        const auto& image = app.node("MainMenu", "MainMenu/Header/ProfileButton/ProfileImage").require<engine::RawImage>();
        // The name and the picture may show up in different frames, so one wait covers both; the
        // texture pointer is tested before its width is read.
        ASSERT_TRUE(app.runUntil([&] { return header.text == name && image.texture && image.texture->width == 96; }))
            << header.text << " / the stand-in's 96 px picture";
        const auto kept = installation.path() / "social-stand-in-token";
        ASSERT_TRUE(std::filesystem::exists(kept));
        // Masking with perms::all leaves the nine read, write and execute bits, which must equal
        // octal 600: a bit for group or others fails the test just as a missing owner bit does.
        EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        expectNoErrors(app);
    }
    MenuApp again(installation.path(), context);
    again.engine().loadScene(app::kBootScene);
    ASSERT_TRUE(again.runUntilIn("MainMenu"));
    // The login state is read only once the manager reports ready; being in the menu does not by
    // itself prove that the kept sign-in has been taken up.
    ASSERT_TRUE(again.runUntil([] { return CustomFacebookManager::Instance && CustomFacebookManager::Instance->isReady; }));
    EXPECT_TRUE(CustomFacebookManager::Instance->isLoggedIn()) << "the second start is signed in";
    again.click("MainMenu", "MainMenu/Header/ProfileButton");
    auto& profile = NetworkManager::Instance->proxyManager.userProxy;
    ASSERT_TRUE(again.runUntil([&] { return profile.user && profile.user->DisplayName == name; }));
    EXPECT_FALSE(again.node("MainMenu", "MainMenu/ProfilePanel/ConnectToFacebookButton").activeSelf())
        << "\"Connect\" is not offered again";
    EXPECT_EQ(again.node("MainMenu", "MainMenu/Header/NameText").require<engine::Text>().text, name);
    expectNoErrors(again);
}

void typeCode(MenuApp& app, const std::string& code);

TEST_F(MainMenuE2E, ASeatsNameCoinsAndAvatarMatchTheBackendsProfile) {
    OtherPlayer other(server, "other-device-0002");
    MenuApp app(installation.path(), context);
    ASSERT_TRUE(app.signInAsGuest());
    const auto code = other.openPrivateTable();
    // The other player, one bot and the local player make the three seats awaited below; the bot
    // is asked for before the code is typed.
    other.addBots(1);
    typeCode(app, std::to_string(code));
    ASSERT_TRUE(app.runUntil([] { return GameManager::Instance && GameManager::Instance->players().size() == 3; }));
    const auto painter = app::avatarPainter(context.settings.assets);
    const auto& user = *NetworkManager::Instance->proxyManager.userProxy.user;
    const auto& table = *NetworkManager::Instance->proxyManager.roomProxy.tableInfo;
    for (const PlayerPrefab* seat : GameManager::Instance->players()) {
        SCOPED_TRACE(seat->id);
        const auto listed = std::find_if(table.list_players.begin(), table.list_players.end(),
                                         [&](const auto& p) { return p.id == seat->id; });
        ASSERT_NE(listed, table.list_players.end());
        // The local seat is held against the player's own profile, the other seats against the
        // table's list from the backend.
        const bool local = seat->id == user.id;
        EXPECT_EQ(seat->references.nameText->text, local ? user.DisplayName : listed->name);
        EXPECT_FALSE(seat->references.nameText->text->empty());
        const std::string coins = MyUtilities::coinsToString(local ? user.Balance : listed->balance);
        // Coins stand in statusText on the local seat but in coinsText on the others, so the label
        // to read depends on whose seat it is.
        EXPECT_EQ(local ? seat->references.statusText->text : seat->references.coinsText->text, coins);
        EXPECT_EQ(seat->level, local ? user.Level : listed->level);
        EXPECT_GT(seat->level, 0);
        ASSERT_NE(seat->references.profilePic->texture, nullptr);
        // Compares pixels, not pointers, so the painter must give the same image for the same id
        // and name. The list's name is used for the local seat too.
        EXPECT_EQ(seat->references.profilePic->texture->rgba, painter->paint(seat->id, listed->name)->rgba)
            << "no picture at the backend: the generated avatar";
    }
    expectNoErrors(app);
}

// Each way from the menu to a table, with what the backend must hold before it.
struct Way {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::function<void(MenuApp&, OtherPlayer&)> take;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one from MainMenuE2E, and the fixture would be ambiguous.
class WaysToATable : public MainMenuE2E, public ::testing::WithParamInterface<Way> {};

TEST_P(WaysToATable, EndAtTheTable) {
    OtherPlayer other(server, "other-device-0001");
    MenuApp app(installation.path(), context);
    ASSERT_TRUE(app.signInAsGuest());
    GetParam().take(app, other);
    EXPECT_TRUE(seated(app)) << "no table after " << GetParam().name << "; message: " << app.message();
    EXPECT_EQ(app.message(), "");
    expectNoErrors(app);
}

// Goes through the panel as a player would: open, type, join. An empty code is submitted too,
// which is how the EmptyCode refusal is reached.
void typeCode(MenuApp& app, const std::string& code) {
    app.click("MainMenu", "MainMenu/Tables/CodeButton");
    app.node("MainMenu", "MainMenu/EnterCodePanel/Input").require<engine::InputField>().type(code);
    app.click("MainMenu", "MainMenu/EnterCodePanel/JoinButton");
}

INSTANTIATE_TEST_SUITE_P(
    Menu, WaysToATable,
    ::testing::Values(
        Way{"Public", [](MenuApp& app, OtherPlayer&) { app.click("MainMenu", "MainMenu/Tables/PublicButton"); }},
        Way{"Private", [](MenuApp& app, OtherPlayer&) { app.click("MainMenu", "MainMenu/Tables/PrivateButton"); }},
        Way{"Code", [](MenuApp& app, OtherPlayer& other) { typeCode(app, std::to_string(other.openPrivateTable())); }},
        Way{"Invitation",
            [](MenuApp& app, OtherPlayer& other) {
                other.invite(app.userId(), other.openPrivateTable());
                // A failed ASSERT leaves only this lambda; the test itself then goes on to its
                // wait for a seat.
                ASSERT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/NotificationPanel").activeSelf(); }));
                app.click("MainMenu", "MainMenu/NotificationPanel/JoinButton");
            }}),
    [](const ::testing::TestParamInfo<Way>& way) { return std::string(way.param.name); });

TEST_F(MainMenuE2E, AnUnfinishedTableIsResumedAtTheNextStart) {
    std::int32_t code = 0;
    {
        // Destroyed while still seated, with no leave asked for, so the player's table is left
        // unfinished at the backend.
        MenuApp app(installation.path(), context);
        ASSERT_TRUE(app.signInAsGuest());
        app.click("MainMenu", "MainMenu/Tables/PublicButton");
        ASSERT_TRUE(seated(app));
        code = NetworkManager::Instance->proxyManager.roomProxy.tableInfo->lobby_code;
    }
    MenuApp again(installation.path(), context);
    again.engine().loadScene(app::kBootScene);
    // Nothing is clicked after the boot scene: the resume alone must bring the seat, and the equal
    // code below shows that it is the same table and not a new one.
    ASSERT_TRUE(seated(again)) << "the table was not resumed";
    EXPECT_EQ(NetworkManager::Instance->proxyManager.roomProxy.tableInfo->lobby_code, code);
    expectNoErrors(again);
}

TEST_F(MainMenuE2E, JoinOnTheCommandLineTakesTheTableOnceSignedInOrSaysWhyNot) {
    OtherPlayer other(server, "other-device-0003");
    const std::string code = std::to_string(other.openPrivateTable());
    struct Case {
        std::string join;
        bool seats;
        std::string message;
    };
    for (const Case& c : {Case{code, true, ""}, Case{"12ab", false, "\"12ab\" is not a table code: a code is made of digits only."},
                          Case{"987654321", false, "No seat at table 987654321: there is no table with this code, or it is full."}}) {
        SCOPED_TRACE(c.join);
        // A new folder for each case makes each app a first start, so no sign-in from an earlier
        // case carries over.
        engine::headless::TempFolder fresh;
        app::SceneContext withJoin = context;
        // Held by shared pointer, so a code taken through a copy of the context is seen as gone
        // from here too; the last check of the loop relies on it.
        withJoin.joinCode = std::make_shared<std::optional<std::string>>(c.join);
        MenuApp app(fresh.path(), withJoin);
        ASSERT_TRUE(app.signInAsGuest());
        if (c.seats) {
            EXPECT_TRUE(seated(app));
            EXPECT_EQ(std::to_string(NetworkManager::Instance->proxyManager.roomProxy.tableInfo->lobby_code), code);
        } else {
            ASSERT_TRUE(app.runUntil([&] { return !app.message().empty(); }));
            EXPECT_EQ(app.message(), c.message);
        }
        EXPECT_FALSE(*withJoin.joinCode) << "the code is taken once";
    }
}

// What the player types or accepts that leads to no table: a message says why, the menu stays,
// and a public table can still be had after it.
struct Refusal {
    const char* name;
    // Tries, and returns the code tried.
    std::function<std::string(MenuApp&, OtherPlayer&)> attempt;
    std::string message;  // "{0}" stands for the code tried
};

class Refusals : public MainMenuE2E, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, SayWhyAndLeaveTheMenuWorking) {
    OtherPlayer other(server, "other-device-0002");
    MenuApp app(installation.path(), context);
    ASSERT_TRUE(app.signInAsGuest());
    // The attempt returns its code because some tables get theirs only while the test runs; the
    // expected text is completed with it.
    const std::string code = GetParam().attempt(app, other);
    ASSERT_TRUE(app.runUntil([&] { return !app.message().empty(); })) << "no message";
    std::string expected = GetParam().message;
    // Swaps the three characters of "{0}" for the code: with 987654321, "No seat at table {0}:"
    // becomes "No seat at table 987654321:". A message without the mark is compared as it stands.
    if (const auto at = expected.find("{0}"); at != std::string::npos) expected.replace(at, 3, code);
    EXPECT_EQ(app.message(), expected);
    // One more second of engine time gives a late scene change or a reopened pop-up the chance to
    // show before the checks that neither happens.
    app.engine().runFor(1.0);
    EXPECT_TRUE(app.in("MainMenu"));
    EXPECT_FALSE(app.node("MainMenu", "MainMenu/NotificationPanel").activeSelf());
    app.click("MainMenu", "MainMenu/Message/OkButton");
    EXPECT_EQ(app.message(), "");
    app.click("MainMenu", "MainMenu/Tables/PublicButton");
    EXPECT_TRUE(seated(app));
}

std::string typed(MenuApp& app, const std::string& code) {
    typeCode(app, code);
    return code;
}

// One text for both an unknown code and a full table, so the two cases expect the same words.
const std::string kRefused = "No seat at table {0}: there is no table with this code, or it is full.";

INSTANTIATE_TEST_SUITE_P(
    Menu, Refusals,
    ::testing::Values(
        Refusal{"EmptyCode", [](MenuApp& app, OtherPlayer&) { return typed(app, ""); }, "Type the table's code first."},
        Refusal{"NotDigits", [](MenuApp& app, OtherPlayer&) { return typed(app, "12ab"); },
                "\"{0}\" is not a table code: a code is made of digits only."},
        Refusal{"NoSuchTable", [](MenuApp& app, OtherPlayer&) { return typed(app, "987654321"); }, kRefused},
        Refusal{"FullTable",
                [](MenuApp& app, OtherPlayer& other) {
                    const auto code = other.openPrivateTable();
                    // The other player and five bots make six at the table, which leaves no seat
                    // for the typed code.
                    other.addBots(5);
                    return typed(app, std::to_string(code));
                },
                kRefused},
        Refusal{"InvitationToAnEndedTable",
                [](MenuApp& app, OtherPlayer& other) {
                    const auto code = other.openPrivateTable();
                    // The table must still exist while the invitation is sent and shown; only then
                    // does the other player leave, so the join button meets a table that has
                    // ended.
                    other.invite(app.userId(), code);
                    // EXPECT rather than ASSERT: this lambda returns a string, and ASSERT can only
                    // leave a function that returns void.
                    EXPECT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/NotificationPanel").activeSelf(); }));
                    other.leaveTable();  // alone there: the table ends
                    app.click("MainMenu", "MainMenu/NotificationPanel/JoinButton");
                    return std::to_string(code);
                },
                "The table {0} of this invitation has ended or is full."}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.name); });

}  // namespace
