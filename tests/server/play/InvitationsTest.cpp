// The store of pending invitations on its own.

#include "server/play/Invitations.h"

#include <gtest/gtest.h>

namespace server {
namespace {

// The table id is built from the code, so invitations with equal codes also name the same table.
PendingInvite invite(const std::string& from, const std::string& to, int code) {
    return {from, to, code, "table-" + std::to_string(code)};
}

// The filter answers false for each invitation, so none counts as stale and looking removes
// nothing; the order is the store's own.
std::vector<std::string> senders(Invitations& store, const std::string& to) {
    std::vector<std::string> from;
    for (const auto& pending : store.pending(to, [](const PendingInvite&) { return false; })) from.push_back(pending.from);
    return from;
}

TEST(Invitations, KeepOnePerInviterAndTableOldestFirst) {
    Invitations store;
    store.add(invite("a", "me", 100001));
    store.add(invite("b", "me", 100002));
    // The repeat replaces a's first invitation and goes to the end, behind b. Code 100003 is
    // another table, so it stands beside it: b, a, a.
    store.add(invite("a", "me", 100001));
    store.add(invite("a", "me", 100003));
    EXPECT_EQ(senders(store, "me"), (std::vector<std::string>{"b", "a", "a"}));
    EXPECT_TRUE(senders(store, "someone else").empty());
}

TEST(Invitations, TakeRemovesOnlyTheOneAnswered) {
    Invitations store;
    store.add(invite("a", "me", 100001));
    store.add(invite("b", "me", 100001));
    EXPECT_FALSE(store.take("me", "a", 100002));
    // Inviter and invited are swapped here, so nothing matches.
    EXPECT_FALSE(store.take("a", "me", 100001));
    EXPECT_TRUE(store.take("me", "a", 100001));
    EXPECT_FALSE(store.take("me", "a", 100001));
    EXPECT_EQ(senders(store, "me"), std::vector<std::string>{"b"});
}

TEST(Invitations, DropStaleOnesAndStayBounded) {
    Invitations store;
    for (int i = 0; i < 30; ++i) store.add(invite("p" + std::to_string(i), "me", 100000 + i));
    EXPECT_EQ(store.count("me"), Invitations::kMaxPerPlayer);
    const auto kept = senders(store, "me");
    EXPECT_EQ(kept.front(), "p10") << "the oldest went";
    // True marks an invitation stale. Kept are p10 to p29, codes 100010 to 100029; the ten even
    // ones go, and count() afterwards shows they left the store too.
    const auto fresh = store.pending("me", [](const PendingInvite& pending) { return pending.lobbyCode % 2 == 0; });
    EXPECT_EQ(fresh.size(), Invitations::kMaxPerPlayer / 2);
    EXPECT_EQ(store.count("me"), Invitations::kMaxPerPlayer / 2);
}

}  // namespace
}  // namespace server
