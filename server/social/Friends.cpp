#include "server/social/Friends.h"

namespace server {

// Writes one direction only; the caller must write the mirrored row as well. An existing row is
// overwritten with a new time, which moves it to the top of `list`.
void Friends::put(const std::string& userId, const std::string& otherId, FriendState state, std::int64_t now) {
    db_.prepare("INSERT INTO friendships (user_id, friend_id, state, updated_at) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (user_id, friend_id) DO UPDATE SET state = excluded.state, updated_at = excluded.updated_at")
        .bindAll(userId, otherId, static_cast<int>(state), now)
        .run();
}

std::optional<FriendState> Friends::state(const std::string& userId, const std::string& otherId) {
    Statement row = db_.prepare("SELECT state FROM friendships WHERE user_id = ? AND friend_id = ?");
    row.bindAll(userId, otherId);
    if (!row.step()) return std::nullopt;
    return static_cast<FriendState>(row.int32(0));
}

// Only the row of `from` decides. No row compares unequal to every state, so it falls through to a
// new request. If B has asked A, A's row says `RequestReceived`, and A adding B turns both rows
// into `Friend`.
AddFriendOutcome Friends::add(const std::string& from, const std::string& to) {
    const auto current = state(from, to);
    if (current == FriendState::Friend) return AddFriendOutcome::AlreadyFriends;
    if (current == FriendState::RequestSent) return AddFriendOutcome::AlreadyRequested;
    // One reading of the clock serves both rows, so the two sides carry the same time.
    const auto now = clock_.unixSeconds();
    Database::Transaction transaction(db_);
    const bool accepting = current == FriendState::RequestReceived;
    put(from, to, accepting ? FriendState::Friend : FriendState::RequestSent, now);
    put(to, from, accepting ? FriendState::Friend : FriendState::RequestReceived, now);
    transaction.commit();
    return accepting ? AddFriendOutcome::Accepted : AddFriendOutcome::RequestSent;
}

bool Friends::remove(const std::string& userId, const std::string& otherId) {
    db_.prepare("DELETE FROM friendships WHERE (user_id = ?1 AND friend_id = ?2) OR (user_id = ?2 AND friend_id = ?1)")
        .bindAll(userId, otherId)
        .run();
    // Must be read straight after the delete, before another statement changes the count.
    return db_.changes() > 0;
}

void Friends::makeFriends(const std::string& a, const std::string& b) {
    const auto now = clock_.unixSeconds();
    Database::Transaction transaction(db_);
    put(a, b, FriendState::Friend, now);
    put(b, a, FriendState::Friend, now);
    transaction.commit();
}

// Matching the user in either column leaves no half of a pair behind with the other users.
void Friends::clear(const std::string& userId) {
    db_.prepare("DELETE FROM friendships WHERE user_id = ?1 OR friend_id = ?1").bind(1, userId).run();
}

std::vector<FriendLink> Friends::list(const std::string& userId, std::optional<FriendState> state, int limit) {
    // A negative ?2 switches the state filter off; -1 is bound for an empty `state`, as real
    // states start at 0. The friend id breaks ties between equal times, such as those of one
    // import, so the order stays the same from call to call.
    Statement rows = db_.prepare(
        "SELECT friend_id, state, updated_at FROM friendships WHERE user_id = ?1 AND (?2 < 0 OR state = ?2) "
        "ORDER BY updated_at DESC, friend_id LIMIT ?3");
    rows.bindAll(userId, state ? static_cast<int>(*state) : -1, limit);
    std::vector<FriendLink> links;
    while (rows.step()) {
        links.push_back({rows.text(0), static_cast<FriendState>(rows.int32(1)), rows.int64(2)});
    }
    return links;
}

int Friends::countFriends(const std::string& userId) {
    // Both rows must say so: a friendship one side alone claims earns nothing.
    Statement row = db_.prepare(
        "SELECT COUNT(*) FROM friendships AS mine JOIN friendships AS theirs "
        "ON theirs.user_id = mine.friend_id AND theirs.friend_id = mine.user_id AND theirs.state = 0 "
        "WHERE mine.user_id = ? AND mine.state = 0");
    row.bind(1, userId);
    return row.step() ? row.int32(0) : 0;
}

}  // namespace server
