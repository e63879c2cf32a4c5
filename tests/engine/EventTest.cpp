/*
 * Pins down how engine::Event calls, removes and copies its subscribers. Most tests let listeners
 * append to one shared list and compare it whole, which checks order, number and absence of calls
 * at once. A subscription is made with an object and member, with a key and a callback, or as a
 * scoped token that removes it when ended or destroyed. The later tests follow those tokens
 * through moves, copies and the end of the event itself.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes to a list it does not own, which must outlive it. The two members leave different marks,
// "a:7" and "a-other:7", so the list shows which one ran.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void onValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void other(int v) { calls->push_back(name + "-other:" + std::to_string(v)); }
};

TEST(Event, RaiseCallsSubscribersInSubscriptionOrder) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    engine::Event<int> event;
    // b goes first although a is declared first, so that subscription order cannot be mistaken for
    // the order of names or addresses.
    event.subscribe(&b, &Listener::onValue);
    event.subscribe(&a, &Listener::onValue);
    event.subscribe(&a, &Listener::other);
    event.raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:7", "a:7", "a-other:7"}));
}

TEST(Event, RaiseOnEmptyListDoesNothing) {
    engine::Event<int> event;
    event.raise(1);
    EXPECT_TRUE(event.empty());
}

TEST(Event, UnsubscribeRemovesOnlyTheSameObjectAndMember) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    engine::Event<int> event;
    event.subscribe(&a, &Listener::onValue);
    event.subscribe(&a, &Listener::other);
    event.subscribe(&b, &Listener::onValue);
    // Object and member must both match: a's other stays, and so does b's onValue.
    event.unsubscribe(&a, &Listener::onValue);
    event.unsubscribe(&b, &Listener::other);  // never subscribed: no effect
    event.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a-other:1", "b:1"}));
}

// A copy kept from earlier raises only what the live event still holds, and nothing added since.
TEST(Event, AnEarlierCopyRaisesOnlyTheSubscribersStillHeld) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"}, late{&calls, "late"};
    engine::Event<int> live;
    live.subscribe(&a, &Listener::onValue);
    live.subscribe(&b, &Listener::onValue);
    live.subscribe(&a, &Listener::other);
    // The copy holds a, b and a-other. By the time it is raised, live holds a, a-other and late,
    // so only a and a-other are in both: b has left and late was never in the copy.
    const engine::Event<int> earlier = live;
    live.unsubscribe(&b, &Listener::onValue);
    live.subscribe(&late, &Listener::onValue);
    earlier.raiseThoseStillIn(live, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "a-other:3"}));
}

TEST(Event, DoubleSubscriptionIsCalledTwiceAndRemovedOneAtATime) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"};
    engine::Event<int> event;
    // The same pair is kept twice, not merged. Each unsubscribe takes one away, so the three
    // raises make two calls, one and none.
    event.subscribe(&a, &Listener::onValue);
    event.subscribe(&a, &Listener::onValue);
    event.raise(1);
    event.unsubscribe(&a, &Listener::onValue);
    event.raise(2);
    event.unsubscribe(&a, &Listener::onValue);
    event.raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "a:1", "a:2"}));
}

TEST(Event, KeyedCallbacksAreRemovedByKey) {
    int hits = 0;
    engine::Event<> event;
    // The addresses are the keys; the values are not read. Adding 1 or 10 makes the total tell who
    // ran: 10 is the second alone, 11 would be both.
    int keyA = 0, keyB = 0;
    event.subscribe(&keyA, [&] { hits += 1; });
    event.subscribe(&keyB, [&] { hits += 10; });
    event.unsubscribe(&keyA);
    event.raise();
    EXPECT_EQ(hits, 10);
}

TEST(Event, ChangesDuringRaiseApplyToTheNextRaise) {
    engine::Event<> event;
    std::vector<int> calls;
    int k1 = 0, k2 = 0, k3 = 0;
    // A raise runs over the subscribers as they stood when it began. So k2 still runs after k1 has
    // removed it, and k3 waits for the next raise.
    event.subscribe(&k1, [&] {
        calls.push_back(1);
        event.unsubscribe(&k2);
        event.subscribe(&k3, [&] { calls.push_back(3); });
    });
    event.subscribe(&k2, [&] { calls.push_back(2); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    // Without this k1 would run again in the second raise, and would add k3 a second time.
    event.unsubscribe(&k1);
    event.raise();
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

// Scoped subscriptions end with their token: on its own, all of a holder's at once, and safely after
// the event itself is gone or has moved.
TEST(Event, AScopedSubscriptionEndsWithItsToken) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    engine::Event<int> event;
    event.subscribe(&a, &Listener::onValue);
    {
        // Declared before the token, so it is destroyed after it. Once both are gone, raise(3)
        // reaches only the plain subscription of a made outside the block.
        engine::Subscriptions held;
        held.on(event, &b, &Listener::onValue);
        held.on(event, std::function<void(int)>([&](int v) { calls.push_back("fn:" + std::to_string(v)); }));
        event.raise(1);
        auto token = event.subscribeScoped(&a, &Listener::other);
        event.raise(2);
    }  // the token first, then the holder
    event.raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "fn:1", "a:2", "b:2", "fn:2", "a-other:2", "a:3"}));

    engine::Subscriptions held;
    held.on(event, &b, &Listener::onValue);
    held.clear();
    EXPECT_TRUE(held.empty());
    // The one left is a's plain subscription: clearing a holder ends only what that holder added.
    EXPECT_EQ(event.size(), 1u);
}

TEST(Event, AScopedSubscriptionFollowsItsEventAndOutlivesIt) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"};
    engine::Subscription moved, gone;
    {
        auto first = std::make_unique<engine::Event<int>>();
        // The token is issued by an event that is then moved and freed. It must find its
        // subscription in the new event, so it cannot rely on the old one's address.
        moved = first->subscribeScoped(&a, &Listener::onValue);
        engine::Event<int> second(std::move(*first));
        first.reset();
        second.raise(1);
        moved.end();
        second.raise(2);
        EXPECT_TRUE(second.empty());
        // This token is declared outside the block and so is still held when second is destroyed.
        gone = second.subscribeScoped(&a, &Listener::other);
    }
    gone.end();  // its event is gone: nothing to do, and nothing touched
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
}

TEST(Event, ACopysOwnSubscriptionsNeverEndTheOriginals) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    engine::Event<int> live;
    auto original = live.subscribeScoped(&a, &Listener::onValue);
    // The copy takes a's subscription along, but a's token still belongs to live. Ending it later
    // empties live, while the copy goes on calling a.
    engine::Event<int> copy = live;
    auto own = copy.subscribeScoped(&b, &Listener::onValue);  // serial 1 as well, on another anchor
    own.end();
    copy.raise(1);
    original.end();
    copy.raise(2);  // the copy keeps what it took; only the live event lost it
    live.raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "a:2"}));
}

}  // namespace
