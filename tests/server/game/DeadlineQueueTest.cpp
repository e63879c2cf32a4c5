// The deadline queue behind the tables' one timer: earliest first, ties by key, moves and cancels.
#include "server/game/DeadlineQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using server::game::DeadlineQueue;
using server::game::GameTime;

// Empties the queue earliest first.
template <typename Key>
std::vector<std::pair<GameTime, Key>> drain(DeadlineQueue<Key>& queue) {
    std::vector<std::pair<GameTime, Key>> out;
    // `next` is a copy, so its key stays valid while the entry is cancelled. The cancel brings the
    // following entry to the front and so ends the loop.
    while (const auto next = queue.earliest()) {
        out.push_back(*next);
        queue.cancel(next->second);
    }
    return out;
}

struct Step {
    int key;
    std::optional<int> atMs;  // nothing: cancel
};

struct OrderCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<Step> steps;
    // The pairs are the other way round from a Step: the step {3, 30} is expected back as {30, 3}.
    std::vector<std::pair<int, int>> expected;  // (ms, key), earliest first
};

class DeadlineOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DeadlineOrder, DrainsEarliestFirstWithTiesToTheSmallerKey) {
    DeadlineQueue<int> queue;
    for (const Step& step : GetParam().steps) {
        // Cancels go through set with no time, while drain uses cancel, so both ways of removing a
        // key are tested.
        queue.set(step.key, step.atMs ? std::optional<GameTime>(GameTime(*step.atMs)) : std::nullopt);
    }
    std::vector<std::pair<GameTime, int>> expected;
    for (const auto& [ms, key] : GetParam().expected) expected.emplace_back(GameTime(ms), key);
    // Checked before draining because drain empties the queue. In MovedLater three steps touch two
    // keys, so the size must be 2: a moved key may not leave its old entry behind.
    EXPECT_EQ(queue.size(), expected.size());
    EXPECT_EQ(drain(queue), expected);
    EXPECT_EQ(queue.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadlineOrder,
    ::testing::Values(
        OrderCase{"Empty", {}, {}},
        OrderCase{"Sorted", {{3, 30}, {1, 10}, {2, 20}}, {{10, 1}, {20, 2}, {30, 3}}},
        OrderCase{"TiesBySmallerKey", {{9, 5}, {2, 5}, {4, 5}}, {{5, 2}, {5, 4}, {5, 9}}},
        OrderCase{"MovedLater", {{1, 10}, {2, 20}, {1, 30}}, {{20, 2}, {30, 1}}},
        OrderCase{"MovedEarlier", {{1, 10}, {2, 20}, {2, 5}}, {{5, 2}, {10, 1}}},
        OrderCase{"SetTwiceSameTime", {{1, 10}, {1, 10}}, {{10, 1}}},
        OrderCase{"Cancelled", {{1, 10}, {2, 20}, {1, std::nullopt}}, {{20, 2}}},
        OrderCase{"CancelUnknownChangesNothing", {{1, 10}, {7, std::nullopt}}, {{10, 1}}},
        OrderCase{"CancelledThenSetAgain", {{1, 10}, {1, std::nullopt}, {1, 40}, {2, 20}}, {{20, 2}, {40, 1}}}),
    [](const auto& named) { return std::string(named.param.name); });

// Lookup by key is tested apart from the order: a key never set and a key cancelled both give
// nothing.
TEST(DeadlineQueue, AtTellsAKeysDeadlineUntilItIsCancelled) {
    DeadlineQueue<std::string> queue;
    queue.set("leaver", GameTime(60'000));
    EXPECT_EQ(queue.at("leaver"), GameTime(60'000));
    EXPECT_EQ(queue.at("other"), std::nullopt);
    queue.cancel("leaver");
    EXPECT_EQ(queue.at("leaver"), std::nullopt);
    EXPECT_EQ(queue.earliest(), std::nullopt);
}

}  // namespace
