// A batch of writes merged into one: what it leaves in the store is what the writes one after
// another would have left.
#include "tests/server/store/ScratchLedger.h"

#include "server/store/MoneyStores.h"

#include <gtest/gtest.h>

#include <vector>

namespace server::test {
namespace {

// Builds one write from balance deltas and absolute stakes. Fields not set here, such as reward,
// keep their defaults.
LedgerWrite write(std::string table, std::vector<LedgerWrite::Balance> balances,
                  std::vector<LedgerWrite::Stake> stakes = {}) {
    LedgerWrite w;
    w.tableId = std::move(table);
    w.balances = std::move(balances);
    w.stakes = std::move(stakes);
    return w;
}

// One batch and the merged rows expected from it. The rows are compared as lists of text, so their
// order counts as much as their values.
struct MergeCase {
    const char* name;
    std::vector<LedgerWrite> batch;
    // As user:delta, table/user:amount.
    std::vector<std::string> balances, stakes;
};

// Keeps the order of the merged rows and does not sort them, so a merge that left them in arrival
// order would fail the comparison.
std::vector<std::string> balancesOf(const MergedWrites& merged) {
    std::vector<std::string> out;
    for (const auto& b : merged.balances) out.push_back(std::string(b.userId) + ":" + std::to_string(b.delta));
    return out;
}

std::vector<std::string> stakesOf(const MergedWrites& merged) {
    std::vector<std::string> out;
    for (const auto& s : merged.stakes)
        out.push_back(std::string(s.tableId) + "/" + std::string(s.userId) + ":" + std::to_string(s.amount));
    return out;
}

TEST(MergedWrites, EachKeyOnceWithTheSumOrTheLastValueInUserOrder) {
    // Balances are deltas and add up: b gets -10 + 30 = 20, and a comes first although b was
    // written first. Stakes are absolute, so the last one wins: 100 then 0 gives 0. A sum or stake
    // of zero still keeps its row (a:0, t/a:0), since the store has to learn that the stake is
    // gone. Stakes sort by table as well, t/a before u/a.
    const std::vector<MergeCase> cases = {
        {"deltas add up", {write("t", {{"b", -10}, {"a", 5}}), write("t", {{"b", 30}})}, {"a:5", "b:20"}, {}},
        {"a bet then its stake home",
         {write("t", {{"a", -100}}, {{"a", 100}}), write("t", {{"a", 100}}, {{"a", 0}})},
         {"a:0"},
         {"t/a:0"}},
        {"a stake gone then made again", {write("t", {}, {{"a", 0}}), write("t", {}, {{"a", 40}})}, {}, {"t/a:40"}},
        {"one user at two tables", {write("u", {}, {{"a", 1}}), write("t", {}, {{"a", 2}})}, {}, {"t/a:2", "u/a:1"}},
        {"nothing", {}, {}, {}},
    };
    MergedWrites merged;  // kept across the cases, as the store keeps it across batches
    for (const auto& c : cases) {
        // Each assign has to drop what the case before left behind; the last case, an empty batch
        // after one with two stakes, shows it.
        merged.assign(c.batch);
        EXPECT_EQ(balancesOf(merged), c.balances) << c.name;
        EXPECT_EQ(stakesOf(merged), c.stakes) << c.name;
    }
}

TEST(MergedWrites, TheLastRewardStateOfAUserIsKept) {
    LedgerWrite first, second;
    first.reward.emplace("a", game::RewardState{1, 10, 1, 100});
    second.reward.emplace("a", game::RewardState{2, 20, 2, 200});
    const std::vector<LedgerWrite> batch = {first, second};
    MergedWrites merged;
    merged.assign(batch);
    // Two states for one user must become one entry; asserted before the index below relies on it.
    ASSERT_EQ(merged.rewards.size(), 1u);
    // The first write carries 1 in this field and the second 2, so 2 shows that the later state
    // replaced the earlier one.
    EXPECT_EQ(merged.rewards[0].state->countdownClaims, 2);
}

TEST(MergedWrites, TheStoreHoldsWhatTheWritesInTurnWouldLeave) {
    TwoAccounts accounts;
    {
        // The store lives in its own block, so it is closed before the file is read.
        const auto store = moneyStoreOpener(accounts.folder.file(), kScratchAccounts)();
        // a bets twice, wins b's stake, and everything goes home; b ends where a's first bet put it.
        const std::vector<LedgerWrite> batch = {
            write("t", {{"a", -100}}, {{"a", 100}}),
            write("t", {{"b", -300}}, {{"b", 300}}),
            write("t", {{"a", -50}}, {{"a", 150}}),
            write("t", {}, {{"a", 450}, {"b", 0}}),
            write("t", {{"a", 450}}, {{"a", 0}}),
            write("t", {{"b", -20}}, {{"b", 20}}),
        };
        // Merged, a's deltas are -100 - 50 + 450 = 300, giving 1300, and b's are -300 - 20 = -320,
        // giving 680. The last stakes are 0 for a and 20 for b.
        store->commit(batch);
    }
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "a"), 1300);
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "b"), 680);
    Database db(accounts.folder.file());
    Statement stakes = db.prepare("SELECT user_id, amount FROM game_stakes ORDER BY user_id");
    // A single row may remain: a stake that ends at zero has no row at all, rather than a row
    // holding 0.
    ASSERT_TRUE(stakes.step());
    EXPECT_EQ(stakes.text(0), "b");
    EXPECT_EQ(stakes.int64(1), 20);
    EXPECT_FALSE(stakes.step()) << "a's stake went home";
}

TEST(MergedWrites, ABatchThatWouldTakeABalanceBelowZeroLeavesNothing) {
    TwoAccounts accounts;
    const auto store = moneyStoreOpener(accounts.folder.file(), kScratchAccounts)();
    // Either payment alone fits a's 1000 coins, but together they take 1200. The CHECK on the
    // balances table refuses that, and b must not keep its 1200 either.
    const std::vector<LedgerWrite> batch = {pay("a", "b", 600), pay("a", "b", 600)};
    EXPECT_THROW(store->commit(batch), DatabaseError);
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "a"), 1000);
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "b"), 1000);
}

}  // namespace
}  // namespace server::test
