// A delivery's notices: each receiver's in the order they were made, the text of a table event
// kept once however many players it goes to.
#include "server/realtime/NoticeBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace server::test {
namespace {

// The test's users by number, as the server numbers them.
struct Users {
    UserKeys keys;
    UserKey operator()(const std::string& id) { return keys.intern(id); }
    std::string operator()(UserKey key) const { return keys.id(key); }
};

// Each receiver's notices as "subject:content" in the order they will be sent.
std::vector<std::vector<std::string>> sent(const NoticeBatch& batch) {
    std::vector<std::vector<std::string>> out;
    for (const auto& receiver : batch.receivers()) {
        auto& list = out.emplace_back();
        for (const std::size_t index : receiver.notices) {
            const auto& n = batch.notices().at(index);
            list.push_back(n.subject + ":" + n.content + (n.code != 0 ? ":" + std::to_string(n.code) : ""));
        }
    }
    return out;
}

TEST(NoticeBatch, ATableEventIsKeptOnceForEveryPlayer) {
    Users users;
    users("z");  // numbers that are not the order of the receivers
    NoticeBatch batch;
    for (const char* user : {"a", "b", "c"}) batch.add(users(user), "player-turn", R"({"player_id":"b"})");
    batch.add(users("b"), "got-hand", R"({"cards":[1]})");
    for (const char* user : {"a", "b", "c"}) batch.add(users(user), "change-balance", R"({"id":"b","balance":5})");
    ASSERT_EQ(batch.notices().size(), 3u);
    ASSERT_EQ(batch.receivers().size(), 3u);
    EXPECT_EQ(users(batch.receivers()[0].user), "a");
    EXPECT_EQ(users(batch.receivers()[1].user), "b");
    EXPECT_EQ(sent(batch)[1], (std::vector<std::string>{R"(player-turn:{"player_id":"b"})", R"(got-hand:{"cards":[1]})",
                                                        R"(change-balance:{"id":"b","balance":5})"}));
    EXPECT_EQ(sent(batch)[0], sent(batch)[2]);
}

TEST(NoticeBatch, OnlyTheSameSubjectBodyAndCodeAreShared) {
    Users users;
    const UserKey a = users("a");
    NoticeBatch batch;
    batch.add(a, "master", R"({"user_id":"x"})");
    batch.add(a, "change-slave", R"({"user_id":"x"})");
    batch.add(a, "master", R"({"user_id":"y"})");
    batch.add(a, "master", R"({"user_id":"x"})", 3);
    // The same notice twice to one player is sent twice.
    batch.add(a, "master", R"({"user_id":"x"})");
    EXPECT_EQ(batch.notices().size(), 4u);
    EXPECT_EQ(sent(batch)[0], (std::vector<std::string>{R"(master:{"user_id":"x"})", R"(change-slave:{"user_id":"x"})",
                                                        R"(master:{"user_id":"y"})", R"(master:{"user_id":"x"}:3)",
                                                        R"(master:{"user_id":"x"})"}));
}

// A turn of the loop that fell behind delivers the events of thousands of tables at once.
TEST(NoticeBatch, ThousandsOfTablesKeepEachPlayersOrderAndShareEachEvent) {
    constexpr int kTables = 2000;
    constexpr int kSeats = 4;
    Users users;
    const auto user = [](int table, int seat) { return "u" + std::to_string(table) + "-" + std::to_string(seat); };
    NoticeBatch batch;
    for (int t = 0; t < kTables; ++t) {
        const std::string table = std::to_string(t);
        for (int s = 0; s < kSeats; ++s) batch.add(users(user(t, s)), "round-started", R"({"table":)" + table + "}");
        for (int s = 0; s < kSeats; ++s) batch.add(users(user(t, s)), "got-hand", R"({"seat":)" + std::to_string(s) + "}");
        for (int s = 0; s < kSeats; ++s) batch.add(users(user(t, s)), "player-turn", R"({"table":)" + table + "}");
    }
    // Every table's two events once, and the four hands, the same at every table.
    EXPECT_EQ(batch.notices().size(), static_cast<std::size_t>(2 * kTables + kSeats));
    ASSERT_EQ(batch.receivers().size(), static_cast<std::size_t>(kTables * kSeats));
    const auto heard = sent(batch);
    for (int t = 0; t < kTables; t += 397) {
        for (int s = 0; s < kSeats; ++s) {
            const std::size_t at = static_cast<std::size_t>(t * kSeats + s);
            EXPECT_EQ(users(batch.receivers()[at].user), user(t, s));
            const std::string table = std::to_string(t);
            EXPECT_EQ(heard[at], (std::vector<std::string>{"round-started:{\"table\":" + table + "}",
                                                          "got-hand:{\"seat\":" + std::to_string(s) + "}",
                                                          "player-turn:{\"table\":" + table + "}"}));
        }
    }
}

}  // namespace
}  // namespace server::test
