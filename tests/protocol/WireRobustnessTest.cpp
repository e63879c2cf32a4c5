// Whatever text arrives, reading either returns a record or throws WireError.

#include "WireTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace QuorvexUtilities::ServerLink {
namespace {

enum class Outcome { Read, Refused, OtherFailure };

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
    for (std::size_t length = 0; length < body.size(); ++length)
        EXPECT_EQ(tryRead(body.substr(0, length)), Outcome::Refused) << body.substr(0, length);
    EXPECT_EQ(wire::fromJson<TableInfo>(body), table);
}

TEST(WireRobustness, EveryOneByteCorruptionIsReadOrRefused) {
    const std::string body = wire::toJson(sampleTable());
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '\\', '0', '-', 'e', '.', ' ', '\0', '\xff'};
    for (std::size_t at = 0; at < body.size(); ++at) {
        for (const char replacement : replacements) {
            std::string text = body;
            text[at] = replacement;
            EXPECT_NE(tryRead(text), Outcome::OtherFailure) << text;
        }
        std::string shorter = body;
        shorter.erase(at, 1);
        EXPECT_NE(tryRead(shorter), Outcome::OtherFailure) << shorter;
    }
}

TEST(WireRobustness, DeepNestingNeitherCrashesNorLeaks) {
    constexpr std::size_t depth = 200000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(tryRead(R"({"ignored":)" + nested + R"(,"lobby_code":1})"), Outcome::Read);
    EXPECT_EQ(tryRead(R"({"ignored":)" + std::string(depth, '[')), Outcome::Refused);
    EXPECT_EQ(tryRead(R"({"list_players":)" + nested + "}"), Outcome::Refused);
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink
