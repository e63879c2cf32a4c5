// Whatever text arrives, reading either returns a record or throws WireError.

#include "WireTestSupport.h"
#include "protocol/wire/JsonDepth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink {
namespace {

// OtherFailure covers an exception of a type other than WireError; no test here accepts it.
enum class Outcome { Read, Refused, OtherFailure };

// Turns the end of a read into a value gtest can compare. The record is dropped, so Read means
// only that nothing was thrown, not that the fields are right.
Outcome tryRead(const std::string& text) {
    try {
        (void)wire::fromJson<TableInfo>(text);
        return Outcome::Read;
    } catch (const wire::WireError&) {
        return Outcome::Refused;
    } catch (...) {
        return Outcome::OtherFailure;
    }
}

// Puts quotes, a backslash, a two-byte character, nested lists, an exponent and a negative
// fraction into one body, so the cuts and corruptions below land inside each of these.
TableInfo sampleTable() {
    TableInfo table{.lobby_code = 845, .lobby_id = "L-\"845\"", .max_bet = 1000, .min_bet = 10,
                    .owner_id = "u1", .started = true, .state = 2};
    table.list_players.push_back({.name = "Ann \xd9\x85", .in_game = true,
                                  .hand = {{"Ace", "Hearts", 14}, {"Queen", "Spades", 12}},
                                  .bet = 12.75F, .id = "u1", .balance = 1e20F, .gender = "Female"});
    table.list_players.push_back({.name = "Bot\\1", .id = "b1", .balance = -0.5F, .is_bot = true, .seat = 4});
    return table;
}

TEST(WireRobustness, EveryPrefixOfABodyIsRefusedAndTheWholeIsRead) {
    const TableInfo table = sampleTable();
    const std::string body = wire::toJson(table);
    // Length 0 feeds the empty text, and the loop stops one short of the whole body. Each of these
    // prefixes lacks at least the outermost closing brace.
    for (std::size_t length = 0; length < body.size(); ++length)
        EXPECT_EQ(tryRead(body.substr(0, length)), Outcome::Refused) << body.substr(0, length);
    EXPECT_EQ(wire::fromJson<TableInfo>(body), table);
}

TEST(WireRobustness, EveryOneByteCorruptionIsReadOrRefused) {
    const std::string body = wire::toJson(sampleTable());
    // Single characters rather than a string literal, so the NUL is one more replacement and no
    // terminator is added.
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '\\', '0', '-', 'e', '.', ' ', '\0', '\xff'};
    for (std::size_t at = 0; at < body.size(); ++at) {
        for (const char replacement : replacements) {
            std::string text = body;
            text[at] = replacement;
            // Reading is allowed because a changed byte can still leave valid JSON: a '0' over the
            // 4 of 845 gives 805.
            EXPECT_NE(tryRead(text), Outcome::OtherFailure) << text;
        }
        std::string shorter = body;
        shorter.erase(at, 1);
        EXPECT_NE(tryRead(shorter), Outcome::OtherFailure) << shorter;
    }
}

TEST(WireRobustness, NestingDeeperThan64LevelsIsRefusedWhereverItIs) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The record's own object is one level, so 63 more fit.
    EXPECT_EQ(tryRead(R"({"ignored":)" + nested(63) + R"(,"lobby_code":1})"), Outcome::Read);
    // 1 level for the record plus 64 arrays makes 65, one over the limit.
    EXPECT_EQ(tryRead(R"({"ignored":)" + nested(64) + R"(,"lobby_code":1})"), Outcome::Refused);
    EXPECT_EQ(tryRead(R"({"ignored":)" + nested(200000) + R"(,"lobby_code":1})"), Outcome::Refused);
    EXPECT_EQ(tryRead(R"({"ignored":)" + std::string(200000, '[')), Outcome::Refused);
    EXPECT_EQ(tryRead(R"({"list_players":)" + nested(200000) + "}"), Outcome::Refused);
    // Brackets inside strings are text, escaped quotes included.
    EXPECT_EQ(tryRead(R"({"lobby_id":"\")" + std::string(200, '[') + R"(","lobby_code":1})"), Outcome::Read);
}

TEST(WireRobustness, DepthIsCountedOutsideStringsOnly) {
    struct Case {
        const char* name;
        std::string text;
        bool within;
    };
    // These rows judge depth, not syntax: the empty text passes. The mixed row holds 33 arrays, 1
    // object, 31 arrays and the inner {}, 66 levels in all. In the last row the two backslashes
    // form one escaped pair, so the quote closes the string and the 100 brackets after it count.
    const std::vector<Case> cases = {
        {"scalar", "5", true},
        {"empty", "", true},
        {"64 arrays", std::string(64, '[') + std::string(64, ']'), true},
        {"65 arrays", std::string(65, '[') + std::string(65, ']'), false},
        {"65 unclosed", std::string(65, '['), false},
        {"mixed objects and arrays", std::string(33, '[') + R"({"a":)" + std::string(31, '[') + "{}" + std::string(31, ']') + "}" + std::string(33, ']'), false},
        {"siblings do not add up", "[" + std::string(100, ' ') + "[],[],[],[]]", true},
        {"brackets in a string", R"([")" + std::string(100, '{') + R"("])", true},
        {"escaped quote keeps the string open", R"([")" "\\\"" + std::string(100, '[') + R"("])", true},
        {"escaped backslash ends before the quote", R"([")" R"(\\")" + std::string(100, '['), false},
    };
    for (const auto& c : cases) EXPECT_EQ(wire::nestingWithin(c.text), c.within) << c.name;
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink
