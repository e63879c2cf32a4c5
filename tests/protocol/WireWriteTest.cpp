/*
 * Pins the exact text that `toJson` gives for the protocol's records, and what it refuses to
 * write. The tables compare whole strings and not parsed values, so a renamed, reordered or
 * dropped field fails even when the JSON still means the same. Numbers and strings are also read
 * back with `fromJson`, so the two directions have to agree. Values that have no valid JSON form
 * must end in a `WireError` whose message starts with the path of the field.
 */
#include "WireTestSupport.h"

#include "protocol/records/ProtocolNames.h"
#include "protocol/records/StartupRecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace QuorvexUtilities::ServerLink {
namespace {

using wire::toJson;

// Shared by the two tables of whole records. In the first `sentBy` names the call that sends the
// body, in the second the record's type; it serves only to label a failure.
struct BodyCase {
    const char* sentBy;
    std::string written;
    std::string expected;
};

// The expected side is spelled out by hand, without the constants used to build the records, so a
// changed constant shows up here. Zeros, empty strings and false are written like other values: a
// withdraw still carries `"bet":0`, and an update of the gender alone still names the four other
// fields.
TEST(WireWrite, RpcBodiesComeOutByteForByte) {
    const std::string bet(ServerVariable::BET);
    const std::string withdraw(ServerVariable::WITHDDRAW);
    const BodyCase cases[] = {
        {"sendBet", toJson(ActionParam{bet, 500}), R"({"action":"bet","bet":500})"},
        {"sendWithdraw", toJson(ActionParam{withdraw, 0}), R"({"action":"withdraw","bet":0})"},
        {"sendAllIn", toJson(ActionParam{"allin", 0}), R"({"action":"allin","bet":0})"},
        {"sendOffer", toJson(OfferParam{200}), R"({"offer":200})"},
        {"respondToOffer(true)", toJson(RespondToOfferParam{true}), R"({"accept":true})"},
        {"respondToOffer(false)", toJson(RespondToOfferParam{false}), R"({"accept":false})"},
        {"makeCounterOffer(300)", toJson(MakeCounterOfferParam{300}), R"({"counter_offer":300})"},
        {"makeCounterOffer(0)", toJson(MakeCounterOfferParam{0}), R"({"counter_offer":0})"},
        {"findRoom(true)", toJson(FindRoomParam{true}), R"({"isPublic":true})"},
        {"findRoom(false)", toJson(FindRoomParam{false}), R"({"isPublic":false})"},
        {"joinWithCode", toJson(JoinRoomParam{"845"}), R"({"code":"845"})"},
        {"report", toJson(ReportParam{"user-7", ""}), R"({"id":"user-7","reason":""})"},
        {"addBot", toJson(addBotsParam{1}), R"({"count":1})"},
        {"setChatMode", toJson(SetChatModeParam{false}), R"({"mode":false})"},
        {"requestFriends", toJson(FriendsParam{100, 0}), R"({"limit":100,"state":0})"},
        {"requestPendingInvitations", toJson(FriendsParam{100, 2}), R"({"limit":100,"state":2})"},
        {"inviteFriend", toJson(InviteParam{"845", "friend-1"}), R"({"lobby_id":"845","player_id":"friend-1"})"},
        {"updateUser, gender only", toJson(UpdateUserInfoParam{"", "", std::string(ServerVariable::FEMALE), "", ""}),
         R"({"display_name":"","avatar_url":"","gender":"Female","country_code":"","notification_player_id":""})"},
        {"updateUser, push id", toJson(UpdateUserInfoParam{"", "", "", "", "push-1"}),
         R"({"display_name":"","avatar_url":"","gender":"","country_code":"","notification_player_id":"push-1"})"},
        {"handleLogin, social network", toJson(HandleLoginParam{"facebook", "EAAB-token", ""}),
         R"({"platform":"facebook","token":"EAAB-token","custom_id":""})"},
        {"handleLogin, games platform", toJson(HandleLoginParam{"google", "", "google1234"}),
         R"({"platform":"google","token":"","custom_id":"google1234"})"},
        {"answerInvite, declined", toJson(AnswerInviteParam{"845", "inviter-1", false}),
         R"({"lobby_id":"845","sender_id":"inviter-1","resolution":false})"},
        {"an RPC without arguments", toJson(wire::EmptyRecord{}), "{}"},
    };
    // `toJson` has already run for each row while the table was built, so an exception there ends
    // the test before any row is compared.
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.sentBy;
}

// A zero-valued record names every field, in wire order, with its zero value.
TEST(WireWrite, ZeroRecordsListEveryFieldInWireOrder) {
    // Similar records differ in their types, and the zero values show it: `lobby_code` is a number
    // in TableInfo but text in LobbyResponse, and `players` there is text, not a list. The rows
    // for FriendRequestResponse and Invite build their inner part with `toJson`, so they check the
    // wrapping alone; the inner records are spelled out in rows of their own.
    const BodyCase cases[] = {
        {"TableInfo", toJson(TableInfo{}),
         R"({"list_players":[],"lobby_code":0,"lobby_id":"","max_bet":0,"min_bet":0,"owner_id":"","is_private":false,"started":false,)"
         R"("state":0})"},
        {"RoomPlayer", toJson(RoomPlayer{}),
         R"({"name":"","avatar_url":"","in_game":false,"winner":false,"hand":[],"bet_action":0,"bet":0,"id":"",)"
         R"("status":0,"ready":false,"dealer":false,"balance":0,"is_bot":false,"country_code":"","gender":"",)"
         R"("seat":0,"level":0})"},
        {"User", toJson(User{}),
         R"({"id":"","Gems":0,"Level":0,"Xp":0,"XpToNext":0,"Balance":0,"CountryCode":"","DisplayName":"",)"
         R"("AvatarURL":"","Username":"","Gender":"","Platform":"","CustomID":"","FacebookID":"","LastOnline":"",)"
         R"("LastReport":"","Online":false,"RewardCountdown":{"state":0,"rest":0,"reward":0,"status":0},)"
         R"("Timezone":"","DailyReward":{"date":"","day":0,"ready":false},"Invites":[],)"
         R"("TableInfo":{"list_players":[],"lobby_code":0,"lobby_id":"","max_bet":0,"min_bet":0,"owner_id":"",)"
         R"("is_private":false,"started":false,"state":0}})"},
        {"FriendData", toJson(FriendData{}),
         R"({"_id":"","username":"","display_name":"","avatar_url":"","lang_tag":"","facebook_id":"","level":0,)"
         R"("online":false,"create_time":{"seconds":0},"update_time":{"seconds":0},"last_online":{"seconds":0},)"
         R"("table_info":{"list_players":[],"lobby_code":0,"lobby_id":"","max_bet":0,"min_bet":0,"owner_id":"",)"
         R"("is_private":false,"started":false,"state":0}})"},
        {"FriendRequestResponse", toJson(FriendRequestResponse{}), R"({"friend":)" + toJson(FriendData{}) + "}"},
        {"LobbyResponse", toJson(LobbyResponse{}),
         R"({"lobby_code":"","lobby_id":"","master_id":"","max_bet":0,"min_bet":0,"offer":0,"owner_id":"",)"
         R"("players":"","isPrivate":false,"slave_id":"","started":false,"state":0,"timer_elapsed":0,)"
         R"("waiting_player":""})"},
        {"FilterParam", toJson(FilterParam{}), R"({"Gender":"","Country":"","Private":false})"},
        {"PlayerTurnResponse", toJson(PlayerTurnResponse{}),
         R"({"action_preset":"","player_id":"","challenge":false,"offer":0})"},
        {"AnswerOfferResponse", toJson(AnswerOfferResponse{}),
         R"({"player_id":"","decision":"","balance":0,"offer":0})"},
        {"WheelClaimResponse", toJson(WheelClaimResponse{}),
         R"({"win":{"key":0,"name":"","image":"","reward":0},"friends_bonus":0})"},
        {"Invite", toJson(Invite{}), R"({"From":"","To":"","Table":"","LobbyInfo":)" + toJson(TableInfo{}) + "}"},
        {"VersionResponse", toJson(VersionResponse{}),
         R"({"force_update_version":"","soft_update_version":"","android_url":"","ios_url":""})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.sentBy;
}

// Covers a list of records inside a record, with a further list inside its first element. Two
// players show the comma between elements, and the second one shows that an empty `hand` stays
// `[]` and is not left out.
TEST(WireWrite, NestedRecordsAndListsBecomeObjectsAndArrays) {
    CardShowupResponse showup;
    // The designated initializers have to follow the order in which the fields are declared;
    // fields not named keep their defaults and still appear in the text. 250.5 has an exact binary
    // form, so its text needs no rounding.
    showup.players.push_back({.winner = true,
                              .hand = {{"Ace", "Hearts", 14}, {"Nine", "Spades", 9}},
                              .bet = 250.5F,
                              .id = "p1",
                              .balance = 1000});
    showup.players.push_back({.id = "p2"});
    const std::string player2 =
        R"({"name":"","avatar_url":"","in_game":false,"winner":false,"hand":[],"bet_action":0,"bet":0,"id":"p2",)"
        R"("status":0,"ready":false,"dealer":false,"balance":0,"is_bot":false,"country_code":"","gender":"","seat":0,"level":0})";
    EXPECT_EQ(toJson(showup),
              R"({"players":[{"name":"","avatar_url":"","in_game":false,"winner":true,)"
              R"("hand":[{"Type":"Ace","Suit":"Hearts","strength":14},{"Type":"Nine","Suit":"Spades","strength":9}],)"
              R"("bet_action":0,"bet":250.5,"id":"p1","status":0,"ready":false,"dealer":false,"balance":1000,)"
              R"("is_bot":false,"country_code":"","gender":"","seat":0,"level":0},)" +
                  player2 + "]}");
}

// `text` is the bare number as it must stand in the JSON, without quotes.
struct FloatCase {
    float value;
    const char* text;
};

// Floats are written as the shortest text that reads back to the very same float.
TEST(WireWrite, FloatsAreShortestTextThatReadsBackExactly) {
    // Formatting through double would give 0.1F as 0.10000000149011612, the exact digits of a
    // nearby value that a float does not need. The smallest positive float, about 1.4e-45, needs
    // just one digit, as no other float is nearer to 1e-45. Whole values have no decimal point, so
    // 500.0F is `500`, and exponents have a sign and at least two digits.
    const FloatCase cases[] = {
        {0.1F, "0.1"},
        {0.3F, "0.3"},
        {500.0F, "500"},
        {-2.5F, "-2.5"},
        {1e20F, "1e+20"},
        {1e-7F, "1e-07"},
        {-0.0F, "-0"},
        {123456.7F, "123456.7"},
        {16777216.0F, "16777216"},
        {7.038531e-26F, "7.038531e-26"},  // reads back wrong when rounded through a double
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) {
        // BalanceResponse serves as a small record with one float field; the id is filler.
        const std::string text = toJson(BalanceResponse{"p", c.value});
        EXPECT_EQ(text, std::string(R"({"id":"p","balance":)") + c.text + "}");
        // Equal as numbers: "-0" is an integer token to the reader and comes back as 0.
        EXPECT_EQ(wire::fromJson<BalanceResponse>(text).balance, c.value) << c.text;
    }
}

// JSON has no notation for NaN or the infinities, so writing one has to fail loudly instead of
// sending text that the other side cannot parse.
TEST(WireWrite, NonFiniteFloatsAreRefusedWithTheirPath) {
    const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (const float value : refused) {
        CardShowupResponse showup;
        // The bad value sits in the second player, so the message must carry the index 1; a path
        // that named the first element or just the list would fail.
        showup.players.resize(2);
        showup.players[1].bet = value;
        try {
            (void)toJson(showup);
            // Reached only when nothing was thrown. Without it the test would pass silently if
            // such a value were written.
            ADD_FAILURE() << value << " was written";
        } catch (const wire::WireError& e) {
            // `rfind` with position 0 matches only at the start, so this is a prefix check. What
            // follows the prefix, such as the name of the value, is left open.
            EXPECT_EQ(std::string(e.what()).rfind("CardShowupResponse.players[1].bet: cannot write ", 0), 0u)
                << e.what();
        }
    }
}

// `text` is the string in memory, `written` its escaped form. They are equal where nothing needs
// escaping.
struct EscapeCase {
    std::string text;
    std::string written;  // between the quotes
};

TEST(WireWrite, StringsAreEscapedAsJsonRequiresAndReadBack) {
    const EscapeCase cases[] = {
        {"", ""},
        {R"(say "hi")", R"(say \"hi\")"},
        {R"(C:\dir\)", R"(C:\\dir\\)"},
        {"line\nbreak", R"(line\u000abreak)"},
        {"tab\there", R"(tab\u0009here)"},
        {std::string("nul\0byte", 8), R"(nul\u0000byte)"},
        {"\x01\x1f", R"(\u0001\u001f)"},
        {"\x7f and / stay", "\x7f and / stay"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"},  // Arabic
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // outside the basic plane
    };
    for (const auto& c : cases) {
        const std::string text = toJson(DealerResponse{c.text});
        EXPECT_EQ(text, R"({"dealer_id":")" + c.written + R"("})");
        // Reading back shows that the escapes lose nothing, the NUL in the middle included.
        EXPECT_EQ(wire::fromJson<DealerResponse>(text).dealer_id, c.text) << text;
    }
}

// The writer does not repair or drop bad bytes; one broken sequence refuses the whole record. The
// rows cover the different ways a sequence can be broken, and two of them, the overlong form and
// the surrogate, have well-formed lead and continuation bits, so a check of the bit patterns alone
// would let them through.
TEST(WireWrite, TextThatIsNotUtf8IsRefused) {
    const std::string refused[] = {
        "\xff",              // never a UTF-8 byte
        "\x80",              // continuation without a lead
        "ab\xc3",            // cut short
        "\xc0\xaf",          // overlong
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // beyond U+10FFFF
    };
    for (const auto& text : refused) {
        try {
            (void)toJson(DealerResponse{text});
            ADD_FAILURE() << "written";
        } catch (const wire::WireError& e) {
            // The message is matched from its start, so it must open with the record and field
            // that hold the text, not only with the reason.
            EXPECT_EQ(std::string(e.what()).rfind("DealerResponse.dealer_id: text is not valid UTF-8", 0), 0u)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink
