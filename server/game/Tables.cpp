/*
 * Keeps the open tables and who sits where, and passes a user's call to the right table. A playing
 * call first runs what was already due at that table, then acts, then refreshes the table's entry
 * in the deadline queue. advance runs due events across tables from three queues: table timers,
 * offline leavers and idle bots. The lookups by user, code and serial hold raw pointers to tables
 * owned by tables_, so opening, seating and closing must keep them in step. Coins lent to pool
 * bots come from the house account and return to it.
 */
#include "server/game/Tables.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace server::game {

namespace {

constexpr std::array<std::string_view, 12> kBotNames = {"Layla", "Omar", "Nour", "Karim", "Yara", "Sami",
                                                        "Dina", "Fadi", "Rania", "Tarek", "Hala", "Ziad"};

// Fills from the right and keeps only the lowest digits: hex(0x1f, 4) gives "001f" and
// hex(0x12345, 4) gives "2345".
std::string hex(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

}  // namespace

// Joins two outcomes in time order. The second is the base, so a refusal that follows a catch-up
// still reaches the caller, together with what the catch-up caused.
Outcome then(Outcome first, Outcome second) {
    Outcome out = std::move(second);
    // `out` takes the first's lists and the second's are appended to them.
    std::swap(out.notifications, first.notifications);
    std::swap(out.money, first.money);
    std::swap(out.stoodUp, first.stoodUp);
    out.append(std::move(first));
    return out;
}

// The seed is read from options_ because options has been moved from by then. Members are
// initialised in the order of their declaration, so options_ must be declared before rng_.
Tables::Tables(Ledger& ledger, Options options)
    : ledger_(ledger), options_(std::move(options)), rng_(options_.seed) {}

Table& Tables::openTable(bool isPublic, const std::string& ownerId) {
    int code = 0;
    // Draws again until the code belongs to no open table; a closed table's code can come up
    // again.
    do {
        code = static_cast<int>(rng_.between(100000, 999999));
    } while (tableByCode(code) != nullptr);
    Table::Config config;
    config.id = "t" + std::to_string(++tablesOpened_) + "-" + hex(rng_.next(), 12);
    config.lobbyCode = code;
    config.isPublic = isPublic;
    config.ownerId = ownerId;
    config.settings = options_.settings;
    config.seed = rng_.next();
    config.deal = options_.deal;
    // Each table is allocated on its own, so its address stays the same when tables_ grows. The
    // lookups below depend on that.
    tables_.push_back(std::make_unique<Table>(std::move(config), ledger_));
    Table& table = *tables_.back();
    // These entries are undone one by one in closeIfEmpty; a new lookup needs a matching erase
    // there. Serials only count up, so unlike codes they are not reused.
    byCode_[code] = &table;
    serialOf_[&table] = tablesOpened_;
    bySerial_[tablesOpened_] = &table;
    return table;
}

// To be called after whatever may have moved the table's next deadline, or the queue would wake it
// at the old time. A table with no serial, such as one already closed, is ignored.
void Tables::rescheduled(const Table& table) {
    const auto serial = serialOf_.find(&table);
    if (serial != serialOf_.end()) tableDeadlines_.set(serial->second, table.nextDeadline());
}

// The list is indexed by the slot of the ledger's user key, so a slot past its end means that user
// has not been seated.
Table* Tables::tableOf(std::string_view userId) {
    const std::size_t slot = slotOf(ledger_.findKey(userId));
    return slot < seatedAt_.size() ? seatedAt_[slot] : nullptr;
}

void Tables::seatedAt(std::string_view userId, Table* table) {
    const UserKey user = table ? ledger_.keyOf(userId) : ledger_.findKey(userId);
    if (user == kNoUser) return;
    // Grows just far enough: slot 7 in a list of 3 makes it 8 long, with the gap filled by null,
    // meaning not seated.
    if (slotOf(user) >= seatedAt_.size()) seatedAt_.resize(slotOf(user) + 1, nullptr);
    seatedAt_[slotOf(user)] = table;
}

Table* Tables::tableByCode(int lobbyCode) {
    const auto found = byCode_.find(lobbyCode);
    return found == byCode_.end() ? nullptr : found->second;
}

std::optional<TableView> Tables::tableViewOf(std::string_view userId) {
    Table* table = tableOf(userId);
    if (table == nullptr) return std::nullopt;
    return table->view();
}

std::optional<TableView> Tables::tableViewByCode(int lobbyCode) {
    Table* table = tableByCode(lobbyCode);
    if (table == nullptr) return std::nullopt;
    return table->view();
}

// Does nothing while a human is seated. Otherwise the table is destroyed before this returns, so
// callers must not use their reference afterwards unless they know a human was there.
void Tables::closeIfEmpty(GameTime now, Table& table, Outcome& out) {
    if (table.hasHumans()) return;
    std::vector<std::string> bots;
    for (const auto& seat : table.view().players)
        if (seat.player.isBot) bots.push_back(seat.player.id);
    // Only bots are left: who sat with them was told as each human left.
    for (const std::string& id : table.seatedIds()) {
        seatedAt(id, nullptr);
        out.stoodUp.push_back({id, table.lobbyCode(), {}});
    }
    out.append(table.close(now));
    // The bots' remaining coins go back to the house once the table has closed.
    for (const std::string& id : bots) {
        settleBot(id, 0);
        releaseBot(id);
    }
    // The lookups are cleared while the table still exists, since its code and address are needed
    // to find the entries. Erasing it from tables_ comes after that and destroys it.
    byCode_.erase(table.lobbyCode());
    if (const auto serial = serialOf_.find(&table); serial != serialOf_.end()) {
        forgetBotTable(serial->second);
        tableDeadlines_.cancel(serial->second);
        bySerial_.erase(serial->second);
        serialOf_.erase(serial);
    }
    std::erase_if(tables_, [&table](const auto& open) { return open.get() == &table; });
    // The bots set free here may be wanted at other tables, so they are shared out only after this
    // one is gone from the lookups.
    if (!bots.empty()) shareBots(now, out);
}

Outcome Tables::leaveCurrent(GameTime now, const std::string& userId) {
    // A pending offline departure is dropped whichever way the player leaves; otherwise it could
    // later take them from a table they joined since.
    leavesAt_.cancel(userId);
    Table* table = tableOf(userId);
    if (table == nullptr) return {};
    Outcome out = table->leave(now, userId);
    seatedAt(userId, nullptr);
    // The seated ids are read after the leave, so they name the people who stayed.
    out.stoodUp.push_back({userId, table->lobbyCode(), table->seatedIds()});
    rescheduled(*table);
    if (table->hasHumans()) {
        freeLeavingBots(now, *table, out);
    } else {
        closeIfEmpty(now, *table, out);
    }
    return out;
}

Outcome Tables::seat(GameTime now, Table& table, const PlayerInfo& player) {
    Outcome out = table.join(now, player);
    if (out.ok()) seatedAt(player.id, &table);
    rescheduled(table);
    if (out.ok() && !player.isBot) humanMoved(now, table);
    return out;
}

// The user's table is brought up to date first, since an overdue departure may already have taken
// their seat. For a private room the search is skipped and a new table is opened with the player
// as owner.
Outcome Tables::findRoom(GameTime now, const PlayerInfo& player, bool isPublic) {
    Outcome out;
    catchUpUser(now, player.id, out);
    Table* current = tableOf(player.id);
    if (isPublic && current != nullptr && current->isPublic()) {
        // Already at a public table: that is the table found.
        return then(std::move(out), seat(now, *current, player));
    }
    out.append(leaveCurrent(now, player.id));
    Table* best = nullptr;
    // A table brought up to date may have closed; a seat never fills up that way.
    while (isPublic) {
        // Picks the fullest public table with a free seat; the strict comparison lets the earliest
        // opened win a tie. Seated counts of 2, 4 and 4 give the second table.
        best = nullptr;
        for (auto& table : tables_) {
            if (!table->isPublic() || table->freeSeats() == 0) continue;
            if (best == nullptr || table->seatedCount() > best->seatedCount()) best = table.get();
        }
        // A false catchUp means best has been destroyed, so the search starts over with at least
        // one table fewer. That is also why the loop comes to an end.
        if (best == nullptr || catchUp(now, *best, out)) break;
    }
    Table& chosen = best != nullptr ? *best : openTable(isPublic, isPublic ? std::string() : player.id);
    return then(std::move(out), seat(now, chosen, player));
}

Outcome Tables::joinRoom(GameTime now, const PlayerInfo& player, std::string_view code) {
    Outcome out;
    catchUpUser(now, player.id, out);
    int lobbyCode = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), lobbyCode);
    // The whole text must be a number: "12a", "-5", an empty code and a value too large for an int
    // are refused, while "007" means 7.
    if (code.empty() || error != std::errc() || end != code.data() + code.size() || lobbyCode < 0) {
        return then(std::move(out), Outcome::refused(Refusal::InvalidArgument, "a table code is a number"));
    }
    Table* table = tableByCode(lobbyCode);
    // The table may close while it is brought up to date; the pointer is then dropped and the code
    // counts as unknown.
    if (table != nullptr && !catchUp(now, *table, out)) table = nullptr;
    if (table == nullptr) return then(std::move(out), Outcome::refused(Refusal::NotFound, "no table has that code"));
    if (!table->isSeated(player.id)) {
        if (table->freeSeats() == 0) {
            return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "the table is full"));
        }
        // The old seat is given up only after the code and the free seat have been checked, so a
        // wrong code or a full table does not cost the player their place.
        out.append(leaveCurrent(now, player.id));
    }
    return then(std::move(out), seat(now, *table, player));
}

Outcome Tables::leaveTable(GameTime now, std::string_view userId) {
    Outcome out;
    catchUpUser(now, userId, out);
    // Looked up after the catch-up, which may already have carried out the user's overdue
    // departure.
    if (tableOf(userId) == nullptr) {
        return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "not seated at any table"));
    }
    out.append(leaveCurrent(now, std::string(userId)));
    return out;
}

// Brings a bot's balance to exactly target, with the house on the other side. A bot holding 250
// with a target of 1000 gets 750 from the house; with a target of 0 it gives 250 back. False means
// there is no such account or the ledger refused.
bool Tables::settleBot(const std::string& botId, Coins target) {
    const auto held = ledger_.balance(botId);
    if (!held) return false;
    const Coins delta = target - *held;
    if (delta == 0) return true;
    const LedgerEntry entries[] = {{options_.houseId, -delta, 0}, {botId, delta, 0}};
    return ledger_.move(options_.houseId, entries);
}

// The same serial gives the same id, so a bot keeps its account between uses. Accounts open with 0
// coins; settleBot does the funding.
std::optional<PlayerInfo> Tables::poolBot(int serial) {
    if (options_.makeBot) return options_.makeBot(serial);
    PlayerInfo made;
    made.id = "bot-" + std::to_string(serial);
    // Names repeat after 12 bots while ids do not: serials 1 and 13 are both "Omar".
    made.name = std::string(kBotNames[static_cast<std::size_t>(serial) % kBotNames.size()]);
    made.isBot = true;
    if (!ledger_.openAccount(made.id, 0)) return std::nullopt;
    return made;
}

Coins Tables::returnBotCoins() {
    Coins returned = 0;
    for (int serial = 1; serial <= options_.settings.botPool; ++serial) {
        const auto bot = poolBot(serial);
        if (!bot) continue;
        const Coins held = ledger_.balance(bot->id).value_or(0);
        if (held > 0 && settleBot(bot->id, 0)) returned += held;
    }
    return returned;
}

std::optional<PlayerInfo> Tables::nextBot(const std::vector<PlayerInfo>& chosen) {
    // Round the pool once from where the last search stopped; seated bots are passed over.
    for (int attempt = 0; attempt < options_.settings.botPool; ++attempt) {
        // Steps through 1 to botPool and wraps: with a pool of 3 the serials run 1, 2, 3, 1. With
        // an empty pool the loop is not entered, so there is no division by zero.
        const int serial = botSerial_ % options_.settings.botPool + 1;
        botSerial_ = serial;
        auto bot = poolBot(serial);
        if (!bot) return std::nullopt;  // the store refuses: do not loop on it
        bot->isBot = true;
        if (tableOf(bot->id) != nullptr) continue;
        // Bots picked earlier in the same batch are not seated yet, so tableOf does not know them
        // and they must be checked by id.
        if (std::any_of(chosen.begin(), chosen.end(), [&](const PlayerInfo& c) { return c.id == bot->id; })) continue;
        // The house short of coins funds no bot at all.
        if (!settleBot(bot->id, options_.settings.botStartBalance)) return std::nullopt;
        return bot;
    }
    return std::nullopt;
}

// Funds up to count bots, then tries to seat them. A bot comes out of nextBot already holding
// house coins, so each one must end up either seated or settled back to 0.
Outcome Tables::seatPoolBots(GameTime now, Table& table, const std::string& holderId, int count) {
    std::vector<PlayerInfo> bots;
    for (int i = 0; i < count; ++i) {
        auto bot = nextBot(bots);
        if (!bot) break;
        bots.push_back(std::move(*bot));
    }
    if (bots.empty()) return Outcome::refused(Refusal::FailedPrecondition, "no bot of the pool is free to play");
    Outcome seated = table.seatBots(now, holderId, bots);
    rescheduled(table);
    const int serial = serialOf_.at(&table);
    for (const PlayerInfo& bot : bots) {
        // Checked bot by bot, because the table may have seated only some of them.
        if (seated.ok() && table.isSeated(bot.id)) {
            seatedAt(bot.id, &table);
            holdBot(bot.id, holderId, serial);
        } else {
            settleBot(bot.id, 0);
        }
    }
    return seated;
}

Outcome Tables::addBots(GameTime now, std::string_view userId, int count) {
    Outcome out;
    catchUpUser(now, userId, out);
    Table* table = tableOf(userId);
    if (count < 1) return then(std::move(out), Outcome::refused(Refusal::InvalidArgument, "count must be at least 1"));
    if (table == nullptr) {
        return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "not seated at any table"));
    }
    if (table->freeSeats() == 0) return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "the table is full"));
    const std::string holderId(userId);
    const int serial = serialOf_.at(table);
    if (!mayHoldBotsAt(holderId, serial)) {
        return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "your bots still play at another table"));
    }
    // Leaves an existing entry as it is, so a second request adds to the bots already held here.
    botTables_.try_emplace(serial);
    humanMoved(now, *table);
    const int before = botsAt(serial);
    const int wanted = std::min(count, table->freeSeats());
    out.append(seatPoolBots(now, *table, holderId, wanted));
    // Waiting for bots makes sense only if the pool is used up, not if bots were missing for
    // another reason. With 5 asked for, 3 free seats and 1 bot seated, wanted is 3 and the table
    // waits for 2 more.
    if (botsAt(serial) - before < wanted && freeBots() == 0) {
        wantBots(serial, holderId, wanted - (botsAt(serial) - before));
        shareBots(now, out);
    }
    // Counted again because shareBots may have brought bots here in the meantime.
    if (botsAt(serial) > before) return out;
    forgetUnusedBotTable(serial);
    return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "no bot of the pool is free to play"));
}

// The frame around a user's action: catch up, find the seat, act, refresh the deadline. The table
// is looked up after the catch-up because that may have closed it. Only an action that succeeds
// and is marked as a move is passed to humanMoved. Bots due to leave are freed last, so their
// events follow those of the action.
template <class Action>
Outcome Tables::atUsersTable(GameTime now, std::string_view userId, bool isMove, Action action) {
    Outcome out;
    catchUpUser(now, userId, out);
    Table* table = tableOf(userId);
    if (table == nullptr) {
        return then(std::move(out), Outcome::refused(Refusal::FailedPrecondition, "not seated at any table"));
    }
    Outcome done = action(*table);
    rescheduled(*table);
    if (isMove && done.ok()) humanMoved(now, *table);
    Outcome result = then(std::move(out), std::move(done));
    freeLeavingBots(now, *table, result);
    return result;
}

Outcome Tables::ready(GameTime now, std::string_view userId) {
    return atUsersTable(now, userId, true, [&](Table& table) { return table.ready(now, userId); });
}

Outcome Tables::setChatMode(GameTime now, std::string_view userId, bool mode) {
    // Changing the chat mode is not a move, so it does not reach humanMoved.
    return atUsersTable(now, userId, false, [&](Table& table) { return table.setChatMode(now, userId, mode); });
}

Outcome Tables::bet(GameTime now, std::string_view userId, std::string_view action, Coins amount) {
    return atUsersTable(now, userId, true, [&](Table& table) { return table.bet(now, userId, action, amount); });
}

Outcome Tables::offer(GameTime now, std::string_view userId, Coins amount) {
    return atUsersTable(now, userId, true, [&](Table& table) { return table.offer(now, userId, amount); });
}

Outcome Tables::challenge(GameTime now, std::string_view userId) {
    return atUsersTable(now, userId, true, [&](Table& table) { return table.challenge(now, userId); });
}

Outcome Tables::answer(GameTime now, std::string_view userId, const Answer& answer) {
    return atUsersTable(now, userId, true, [&](Table& table) { return table.answer(now, userId, answer); });
}

Outcome Tables::balanceChanged(GameTime now, std::string_view userId) {
    Outcome out;
    catchUpUser(now, userId, out);
    if (Table* table = tableOf(userId)) {
        out.append(table->reconsider(now));
        rescheduled(*table);
    }
    return out;
}

// The seat is kept for offlineGrace: a connection lost at 100 with a grace of 30 leaves at 130,
// unless connectionBack or an earlier departure cancels it.
void Tables::connectionLost(GameTime now, std::string_view userId) {
    if (tableOf(userId) != nullptr) leavesAt_.set(std::string(userId), now + options_.settings.offlineGrace);
}

void Tables::connectionBack(std::string_view userId) { leavesAt_.cancel(std::string(userId)); }

// The earliest time in the three queues, or nothing if all are empty.
std::optional<GameTime> Tables::nextDeadline() const {
    std::optional<GameTime> next;
    const auto consider = [&next](const auto& due) {
        if (due && (!next || due->first < *next)) next = due->first;
    };
    consider(tableDeadlines_.earliest());
    consider(leavesAt_.earliest());
    consider(botIdleAt_.earliest());
    return next;
}

// Events are played at the time they were due, not at now, so what follows is timed from there: a
// turn that ran out at 100 gives the next player until 130 with a timeout of 30, even if now is
// 160, and that turn then runs out in the same call. Events beyond limit stay queued.
Outcome Tables::advance(GameTime now, std::size_t limit) {
    Outcome out;
    // One event at a time, earliest first, across every table, so that what happens at one time
    // never runs after what happens later. At one time a table goes before a leaver, and a
    // leaver before a table whose bots have been idle.
    const auto notAfter = [](const auto& one, const auto& other) { return !other || one->first <= other->first; };
    for (std::size_t played = 0; played < limit; ++played) {
        const auto table = tableDeadlines_.earliest();
        const auto leaver = leavesAt_.earliest();
        const auto idle = botIdleAt_.earliest();
        // With a table and a leaver at 50 and idle bots at 40, the first two tests fail and the
        // idle bots go first; after that the table precedes the leaver.
        if (table && table->first <= now && notAfter(table, leaver) && notAfter(table, idle)) {
            // at() relies on closeIfEmpty cancelling a closed table's deadline, so that no serial
            // in the queue is without its table.
            Table& due = *bySerial_.at(table->second);
            out.append(due.advance(table->first));
            rescheduled(due);
            freeLeavingBots(table->first, due, out);
        } else if (leaver && leaver->first <= now && notAfter(leaver, idle)) {
            out.append(leaveCurrent(leaver->first, leaver->second));
        } else if (idle && idle->first <= now) {
            botsIdle(idle->first, idle->second, out);
        } else {
            break;
        }
    }
    return out;
}

std::optional<std::pair<GameTime, std::string>> Tables::nextLeaverAt(const Table& table) const {
    std::optional<std::pair<GameTime, std::string>> next;
    if (leavesAt_.size() == 0) return next;
    for (std::string& id : table.seatedIds()) {
        const auto at = leavesAt_.at(id);
        // Ties go to the smaller id, as in the queue of every table.
        if (at && (!next || std::pair(*at, id) < *next)) next.emplace(*at, std::move(id));
    }
    return next;
}

// Returns false when the table has closed, after which the caller's reference must not be used. It
// leaves other tables' timers alone, so a user's call does not have to run everything that is due.
bool Tables::catchUp(GameTime now, Table& table, Outcome& out) {
    const auto serial = serialOf_.find(&table);
    if (serial == serialOf_.end()) return false;
    // The serial is copied now because the table may be gone when it is needed below.
    const int key = serial->second;
    // As advance() does, for this table's queues alone.
    const auto due = [now](const std::optional<GameTime>& at) { return at && *at <= now; };
    const auto notAfter = [](const std::optional<GameTime>& one, const std::optional<GameTime>& other) {
        return !other || *one <= *other;
    };
    while (true) {
        const auto timer = table.nextDeadline();
        const auto leaver = nextLeaverAt(table);
        const auto leaverAt = leaver ? std::optional(leaver->first) : std::nullopt;
        const auto idle = botIdleAt_.at(key);
        if (due(timer) && notAfter(timer, leaverAt) && notAfter(timer, idle)) {
            out.append(table.advance(*timer));
            rescheduled(table);
            freeLeavingBots(*timer, table, out);
        } else if (due(leaverAt) && notAfter(leaverAt, idle)) {
            out.append(leaveCurrent(leaver->first, leaver->second));
            // The last human may just have left and closed the table, so this is tested before the
            // loop reads it again.
            if (!bySerial_.contains(key)) return false;
        } else if (due(idle)) {
            botsIdle(*idle, key, out);
        } else {
            return true;
        }
    }
}

// The result is dropped because callers look the user's table up again afterwards instead of
// keeping a pointer from before.
void Tables::catchUpUser(GameTime now, std::string_view userId, Outcome& out) {
    if (Table* table = tableOf(userId)) catchUp(now, *table, out);
}

}  // namespace server::game
