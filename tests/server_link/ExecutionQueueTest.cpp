#include "server_link/ExecutionQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QuorvexUtilities::ServerLink::ExecutionQueue;
using QuorvexUtilities::ServerLink::Notification;

Notification notification(std::string subject, std::string content) {
    Notification n;
    n.subject = std::move(subject);
    n.content = std::move(content);
    return n;
}

engine::Routine idle() { co_return; }

// What a batch holds, one text per entry: "subject|content" or "routine".
std::vector<std::string> described(const ExecutionQueue::Batch& batch) {
    std::vector<std::string> texts;
    // Bounded by count, because slots are reused from batch to batch.
    for (std::size_t i = 0; i < batch.count; ++i) {
        const auto& entry = batch.entries[i];
        texts.push_back(entry.notification ? entry.subject + "|" + entry.content
                                           : (entry.routine.valid() ? "routine" : "empty routine"));
    }
    return texts;
}

TEST(ExecutionQueue, HandsOverEntriesInArrivalOrderAndReusedSlotsKeepNothingOfTheirLastEntry) {
    ExecutionQueue queue;
    ExecutionQueue::Batch batch;
    EXPECT_FALSE(queue.take(batch));

    // push returns true only for the entry that ends an empty queue; the two that follow get false
    // until the next take.
    EXPECT_TRUE(queue.push(notification("a-long-subject", "a content longer than a short string's buffer")));
    EXPECT_FALSE(queue.push(idle()));
    EXPECT_FALSE(queue.push(notification("b", "{}")));
    EXPECT_EQ(queue.size(), 3u);
    ASSERT_TRUE(queue.take(batch));
    EXPECT_EQ(described(batch), (std::vector<std::string>{
                                    "a-long-subject|a content longer than a short string's buffer", "routine", "b|{}"}));
    EXPECT_EQ(queue.size(), 0u);

    // The next batch is written into slots that held entries before, of the other kind too.
    EXPECT_TRUE(queue.push(idle()));
    // An empty subject here, and an empty content below, would reveal leftover text in a reused
    // slot.
    EXPECT_FALSE(queue.push(notification("", "c")));
    ASSERT_TRUE(queue.take(batch));
    EXPECT_EQ(described(batch), (std::vector<std::string>{"routine", "|c"}));
    EXPECT_TRUE(queue.push(notification("d", "")));
    ASSERT_TRUE(queue.take(batch));
    EXPECT_EQ(described(batch), (std::vector<std::string>{"d|"}));
    EXPECT_FALSE(queue.take(batch));
}

// A limited take leaves the rest waiting in order, pushes go on behind them, and a batch of
// notifications wakes only when it finds the queue empty.
TEST(ExecutionQueue, ALimitedTakeLeavesTheRestInOrderBehindWhichPushesGoOn) {
    ExecutionQueue queue;
    ExecutionQueue::Batch batch;
    const std::vector<Notification> first = {notification("a", "1"), notification("b", "2"), notification("c", "3")};
    EXPECT_FALSE(queue.push(std::span<const Notification>()));
    EXPECT_TRUE(queue.push(first));
    EXPECT_FALSE(queue.push(idle()));
    EXPECT_FALSE(queue.push(std::span<const Notification>(first).subspan(0, 1)));
    EXPECT_FALSE(queue.take(batch, 0));
    EXPECT_EQ(queue.size(), 5u);

    ASSERT_TRUE(queue.take(batch, 4));
    EXPECT_EQ(described(batch), (std::vector<std::string>{"a|1", "b|2", "c|3", "routine"}));
    EXPECT_EQ(queue.size(), 1u);
    // Pushed behind the one that waits, which moves to the front to make room in the slots
    // already there.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(queue.push(notification("n", std::to_string(i))));
    ASSERT_TRUE(queue.take(batch, 3));
    EXPECT_EQ(described(batch), (std::vector<std::string>{"a|1", "n|0", "n|1"}));
    ASSERT_TRUE(queue.take(batch, 100));
    EXPECT_EQ(described(batch), (std::vector<std::string>{"n|2", "n|3", "n|4", "n|5"}));
    EXPECT_FALSE(queue.take(batch, 100));
    EXPECT_TRUE(queue.push(std::span<const Notification>(first).subspan(2)));
    ASSERT_TRUE(queue.take(batch));
    EXPECT_EQ(described(batch), (std::vector<std::string>{"c|3"}));
}

}  // namespace
