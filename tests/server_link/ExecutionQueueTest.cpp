/*
 * Checks that the queue hands notifications and routines over as one batch in arrival order, and
 * that take empties it and returns false when nothing waits. One Batch object is passed to every
 * take, so its slots are reused and text or a routine left from an earlier round would show up in
 * the comparison.
 */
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

}  // namespace
