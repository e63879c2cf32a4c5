// A stranger can reach a player only so often: invitations and friend requests are limited per
// sender and per target, and reports and bot requests per account. A limited call answers code
// 8 (HTTP 429) and changes nothing.

#include "tests/server/hostile/HostileSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace server::test {
namespace {

// One request of a kind from `sender` to `target`: 0 when done, else the error code.
struct Reach {
    const char* name;
    const char* subject;  // what the target hears
    std::function<int(Player& sender, int senderTable, const std::string& target)> send;
};

const std::vector<Reach>& reaches() {
    static const std::vector<Reach> kinds = {
        {"invitations", "lobby-invite",
         [](Player& sender, int table, const std::string& target) {
             return sender.call("invite_player", {{"lobby_id", std::to_string(table)}, {"player_id", target}}).code;
         }},
        {"friend requests", "add_friend_request",
         [](Player& sender, int, const std::string& target) {
             const auto reply = sender.client().addFriends({target});
             return reply.ok() ? 0 : reply.errorCode();
         }},
    };
    return kinds;
}

TEST(Strangers, AreReachedOnlySoOftenFromAnyoneAtAll) {
    for (const auto& kind : reaches()) {
        BinaryServer server({});  // 10 a minute to one player by default
        auto target = server.player();
        std::vector<int> answers;
        for (int s = 0; s < 12; ++s) {
            auto sender = server.player();
            const int table = sender->openTable();
            answers.push_back(kind.send(*sender, table, target->id()));
        }
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 0), 10) << kind.name;
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 8), 2) << kind.name;
        ASSERT_TRUE(target->client().ping());
        int heard = 0;
        for (const auto& [subject, content] : target->takeAll()) heard += subject == kind.subject ? 1 : 0;
        EXPECT_EQ(heard, 10) << kind.name;
    }
}

TEST(Strangers, OneSenderReachesOnlySoManyOfThem) {
    for (const auto& kind : reaches()) {
        BinaryServer server({"--rate-new-accounts", "0"});  // 30 a minute from one player by default
        auto sender = server.player();
        const int table = sender->openTable();
        std::vector<int> answers;
        for (int t = 0; t < 31; ++t) answers.push_back(kind.send(*sender, table, server.signedIn()->userId()));
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 0), 30) << kind.name;
        EXPECT_EQ(answers.back(), 8) << kind.name;
    }
}

TEST(AccountLimits, ReportsAndBotRequestsAreLimitedPerAccount) {
    BinaryServer server({"--time-scale", "10"});  // 10 a minute of each by default
    auto reporter = server.player();
    const int table = reporter->openTable();
    std::vector<int> reports;
    for (int t = 0; t < 11; ++t) {
        // They shared the table a moment.
        auto reported = server.player();
        ASSERT_TRUE(reported->join(table));
        ASSERT_TRUE(reported->call("left_table").ok());
        reports.push_back(reporter->call("report", {{"id", reported->id()}, {"reason", "rude"}}).code);
    }
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 0), 10);
    EXPECT_EQ(reports.back(), 8);

    std::vector<int> bots;
    for (int i = 0; i < 11; ++i) bots.push_back(reporter->call("add_bots", {{"count", 1}}).code);
    EXPECT_EQ(std::count(bots.begin(), bots.end(), 8), 1);
    EXPECT_EQ(bots.back(), 8);
    auto other = server.player();
    other->openTable();
    EXPECT_TRUE(other->call("add_bots", {{"count", 1}}).ok()) << "another account has its own budget";
}

}  // namespace
}  // namespace server::test
