/*
 * Checks how JSON text is read into protocol records: what is accepted, what is refused, and what
 * the error says. Accepted texts are compared with a whole expected TableInfo. Refused ones must
 * throw a WireError whose message starts with the record's type and, for a value that does not
 * fit, leads to it by keys and list indexes. Both tables run case by case, so one failure does not
 * hide the rest, and a last test checks the path for records nested in other types.
 */
#include "WireTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace QuorvexUtilities::ServerLink {
namespace {

using wire::fromJson;

// The expected value is a complete record, so a case also checks that fields it does not name
// stayed at zero. The first member labels the case in failure output.
struct AcceptCase {
    const char* what;
    std::string text;
    TableInfo expected;
};

TEST(WireRead, ReadsByKeyAndLeavesWhatIsMissingAtZero) {
    // The limits are used to show that both ends of the range are accepted; the refusal test then
    // goes one step past each of them.
    constexpr auto intMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto intMax = std::numeric_limits<std::int32_t>::max();
    const AcceptCase cases[] = {
        {"every field, players with hands",
         R"({"list_players":[{"name":"Ann","avatar_url":"http://a/1.png","in_game":true,"winner":true,)"
         R"("hand":[{"Type":"Ace","Suit":"Hearts","strength":14},{"Type":"Ten","Suit":"Clubs","strength":10}],)"
         R"("bet_action":2,"bet":50.5,"id":"u1","status":1,"ready":true,"dealer":true,"balance":1999.25,)"
         R"("is_bot":false,"country_code":"JO","gender":"Female","seat":3},{"id":"u2","is_bot":true}],)"
         R"("lobby_code":845,"lobby_id":"L-1","max_bet":1000,"min_bet":10,"owner_id":"u1","started":true,"state":2})",
         {.list_players = {{.name = "Ann",
                            .avatar_url = "http://a/1.png",
                            .in_game = true,
                            .winner = true,
                            .hand = {{"Ace", "Hearts", 14}, {"Ten", "Clubs", 10}},
                            .bet_action = 2,
                            .bet = 50.5F,
                            .id = "u1",
                            .status = 1,
                            .ready = true,
                            .dealer = true,
                            .balance = 1999.25F,
                            .is_bot = false,
                            .country_code = "JO",
                            .gender = "Female",
                            .seat = 3},
                           {.id = "u2", .is_bot = true}},
          .lobby_code = 845,
          .lobby_id = "L-1",
          .max_bet = 1000,
          .min_bet = 10,
          .owner_id = "u1",
          .started = true,
          .state = 2}},
        {"unknown keys, at the top and nested, of every JSON type",
         R"({"extra":{"deep":[1,{"x":null}]},"lobby_code":7,"flag":false,"n":1.5,"s":"t",)"
         R"("list_players":[{"id":"a","mystery":[true],"hand":[{"strength":3,"colour":"red"}]}]})",
         {.list_players = {{.hand = {{.strength = 3}}, .id = "a"}}, .lobby_code = 7}},
        {"no keys at all", "{}", {}},
        {"null leaves the zero value",
         R"({"lobby_code":null,"lobby_id":null,"list_players":null,"started":null})", {}},
        {"null inside a list is a zero-valued element",
         R"({"list_players":[null,{"id":"b","hand":[null]}]})",
         {.list_players = {{}, {.hand = {{}}, .id = "b"}}}},
        {"a number without a fraction fills an int",
         R"({"lobby_code":5.0,"max_bet":1e2,"min_bet":-2147483648.0,"state":2147483647})",
         {.lobby_code = 5, .max_bet = 100, .min_bet = intMin, .state = intMax}},
        {"the ends of the 32-bit range", R"({"lobby_code":-2147483648,"state":2147483647})",
         {.lobby_code = intMin, .state = intMax}},
        {"an integer fills a float", R"({"list_players":[{"balance":1500,"bet":-3}]})",
         {.list_players = {{.bet = -3, .balance = 1500}}}},
        {"white space between tokens", " \n{ \"lobby_code\" :\t3 , \"owner_id\" : \"o\" }\r\n",
         {.lobby_code = 3, .owner_id = "o"}},
        {"a key given twice: the last wins", R"({"lobby_code":1,"lobby_code":2})", {.lobby_code = 2}},
        {"escapes are decoded", R"({"owner_id":"a\"b\\c\/\n\u00e9\ud83d\ude00"})",
         {.owner_id = "a\"b\\c/\n\xc3\xa9\xf0\x9f\x98\x80"}},
        {"keys match case-sensitively", R"({"Lobby_Code":9,"LOBBY_CODE":9})", {}},
        {"an empty list", R"({"list_players":[]})", {}},
    };
    for (const auto& c : cases) {
        // Catching inside the loop turns an unexpected refusal into a failure that names its case;
        // otherwise the first exception would end the test and leave the later cases unchecked.
        try {
            EXPECT_EQ(fromJson<TableInfo>(c.text), c.expected) << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

// Pairs a text that must be refused with the error it must cause.
struct RefuseCase {
    std::string text;
    std::string message;  // the whole message, or its start when it ends with "..."
};

// List indexes in a path count from zero, so a bad balance in the second player is reported at
// list_players[1].balance.
TEST(WireRead, RefusesWhatDoesNotFitWithTheFieldPath) {
    // Numbers are quoted as the text spells them, so 3e9 is not rewritten and
    // 18446744073709551616, which is 2 to the power 64, keeps all its digits. A whole number that
    // is too large gets a range error, while 2.5 is reported as no integer at all. 1e39 fits a
    // double but not a float, so its error names the field; 1e400 does not fit a double either and
    // counts as invalid JSON, without a field path.
    const RefuseCase cases[] = {
        // Wrong types, at the top and nested.
        {R"({"list_players":[{},{"balance":"12"}]})",
         "TableInfo.list_players[1].balance: expected a number, got a string"},
        {R"({"lobby_code":"845"})", "TableInfo.lobby_code: expected an integer, got a string"},
        {R"({"list_players":[{"hand":[{"strength":true}]}]})",
         "TableInfo.list_players[0].hand[0].strength: expected an integer, got a boolean"},
        {R"({"started":1})", "TableInfo.started: expected a boolean, got a number"},
        {R"({"lobby_id":845})", "TableInfo.lobby_id: expected a string, got a number"},
        {R"({"owner_id":{}})", "TableInfo.owner_id: expected a string, got an object"},
        {R"({"list_players":{}})", "TableInfo.list_players: expected an array, got an object"},
        {R"({"list_players":["p1"]})", "TableInfo.list_players[0]: expected an object, got a string"},
        {R"({"list_players":[{"hand":{"Type":"Ace"}}]})",
         "TableInfo.list_players[0].hand: expected an array, got an object"},
        // Numbers that an int or a float cannot hold.
        {R"({"lobby_code":2147483648})", "TableInfo.lobby_code: 2147483648 is outside the 32-bit integer range"},
        {R"({"lobby_code":-2147483649})", "TableInfo.lobby_code: -2147483649 is outside the 32-bit integer range"},
        {R"({"state":18446744073709551616})", "TableInfo.state: 18446744073709551616 is outside the 32-bit integer range"},
        {R"({"lobby_code":3e9})", "TableInfo.lobby_code: 3e9 is outside the 32-bit integer range"},
        {R"({"lobby_code":2.5})", "TableInfo.lobby_code: expected an integer, got 2.5"},
        {R"({"list_players":[{"seat":-0.001}]})", "TableInfo.list_players[0].seat: expected an integer, got -0.001"},
        {R"({"list_players":[{"balance":1e39}]})", "TableInfo.list_players[0].balance: 1e39 is outside the float range"},
        // A top level that is not an object.
        {"[]", "TableInfo: expected an object, got an array"},
        {R"("lobby")", "TableInfo: expected an object, got a string"},
        {"42", "TableInfo: expected an object, got a number"},
        {"true", "TableInfo: expected an object, got a boolean"},
        {"null", "TableInfo: expected an object, got null"},
        // Malformed or truncated text.
        {"", "TableInfo: invalid JSON: ..."},
        {"   ", "TableInfo: invalid JSON: ..."},
        {R"({"list_players":[{"name":"a")", "TableInfo: invalid JSON: ..."},
        {R"({"lobby_code":12)", "TableInfo: invalid JSON: ..."},
        {R"({"lobby_code":})", "TableInfo: invalid JSON: ..."},
        {R"({lobby_code:1})", "TableInfo: invalid JSON: ..."},
        {R"({'lobby_code':1})", "TableInfo: invalid JSON: ..."},
        {R"({"lobby_code":1,})", "TableInfo: invalid JSON: ..."},
        {R"({"lobby_code":01})", "TableInfo: invalid JSON: ..."},
        {R"({"lobby_code":NaN})", "TableInfo: invalid JSON: ..."},
        {R"({"max_bet":1e400})", "TableInfo: invalid JSON: ..."},
        {R"({"lobby_code":1} {})", "TableInfo: invalid JSON: ..."},
        {R"({/* note */"lobby_code":1})", "TableInfo: invalid JSON: ..."},
        {"{\"owner_id\":\"\xff\"}", "TableInfo: invalid JSON: ..."},
        {R"({"owner_id":"\ud800"})", "TableInfo: invalid JSON: ..."},
        {"{\"owner_id\":\"a\nb\"}", "TableInfo: invalid JSON: ..."},
    };
    // Checked at compile time, because code that catches std::runtime_error relies on it to catch
    // these errors too.
    static_assert(std::is_base_of_v<std::runtime_error, wire::WireError>);
    for (const auto& c : cases) {
        try {
            // Getting past this line means the text was wrongly accepted, and the record is
            // written back as JSON to show what was made of it. Only WireError is caught below, so
            // an exception of another type also fails the test.
            const TableInfo read = fromJson<TableInfo>(c.text);
            ADD_FAILURE() << c.text << " was read as " << wire::toJson(read);
        } catch (const wire::WireError& e) {
            const std::string message = e.what();
            if (c.message.ends_with("...")) {
                // Removes the three dots, so "TableInfo: invalid JSON: ..." leaves a start of 25
                // characters, ending in a space.
                const std::string start = c.message.substr(0, c.message.size() - 3);
                // Searching backwards from position 0 can match only at the very beginning, so
                // this is a test for a prefix; otherwise the result is npos.
                EXPECT_EQ(message.rfind(start, 0), 0u) << c.text << " -> " << message;
                // The parser's own wording is not compared, only that some text follows the
                // prefix.
                EXPECT_GT(message.size(), start.size()) << "the parser's reason is missing";
            } else {
                EXPECT_EQ(message, c.message) << c.text;
            }
        }
    }
}

// The path begins with the type given to fromJson, even when the bad value sits in a TableInfo
// several levels down. A caller can therefore tell which answer was being read.
TEST(WireRead, ErrorsNameTheRecordAskedFor) {
    try {
        (void)fromJson<FriendsResponse>(R"({"friends":[{"table_info":{"list_players":[{"hand":[1]}]}}]})");
        // FAIL returns from the test at once, so the second half runs only if the first read
        // threw.
        FAIL() << "read";
    } catch (const wire::WireError& e) {
        // Each step of the path is a key or an index: the number 1 stands where the first card of
        // the first player of the first friend's table should be an object.
        EXPECT_STREQ(e.what(), "FriendsResponse.friends[0].table_info.list_players[0].hand[0]: "
                               "expected an object, got a number");
    }
    try {
        (void)fromJson<FriendRequestResponse>(R"({"friend":{"_id":7}})");
        FAIL() << "read";
    } catch (const wire::WireError& e) {
        // The key appears as the JSON spells it, with its leading underscore.
        EXPECT_STREQ(e.what(), "FriendRequestResponse.friend._id: expected a string, got a number");
    }
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink
