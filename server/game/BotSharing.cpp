// Sharing the bot pool among the tables (the rule is in Tables.h): who holds which bots, tables
// whose humans have gone quiet, tables that wait for bots and the bots given up for them.
#include "server/game/Tables.h"

#include <algorithm>

namespace server::game {

// Each entry in botHolds_ is one bot in use: a pool of 10 with 7 holds leaves 3.
int Tables::freeBots() const { return options_.settings.botPool - static_cast<int>(botHolds_.size()); }

int Tables::botsAt(int serial) const {
    const auto found = botTables_.find(serial);
    return found == botTables_.end() ? 0 : found->second.bots;
}

// The limit counts tables, not bots, so a holder may add bots where it already has some. With a
// limit of 2 and bots at tables 5 and 8, table 8 passes and table 9 is refused.
bool Tables::mayHoldBotsAt(const std::string& holderId, int serial) const {
    const auto held = heldBy_.find(holderId);
    if (held == heldBy_.end() || held->second.contains(serial)) return true;
    return static_cast<int>(held->second.size()) < options_.settings.botTablesPerAccount;
}

// Three records change together: the bot's hold, the holder's count at this table and the table's
// total. The bot must not be held already, or it is counted twice while releaseBot() takes back
// only one.
void Tables::holdBot(const std::string& botId, const std::string& holderId, int serial) {
    botHolds_[botId] = {holderId, serial};
    ++heldBy_[holderId][serial];
    ++botTables_[serial].bots;
}

void Tables::releaseBot(const std::string& botId) {
    const auto hold = botHolds_.find(botId);
    if (hold == botHolds_.end()) return;
    // These are references into the hold, so the hold itself is erased last.
    const auto& [holderId, serial] = hold->second;
    if (const auto held = heldBy_.find(holderId); held != heldBy_.end()) {
        // A table at zero must go, because mayHoldBotsAt() counts the entries left here.
        if (const auto at = held->second.find(serial); at != held->second.end() && --at->second == 0) held->second.erase(at);
        if (held->second.empty()) heldBy_.erase(held);
    }
    // The table's entry stays even at zero bots; forgetUnusedBotTable() decides whether it goes.
    if (const auto table = botTables_.find(serial); table != botTables_.end()) --table->second.bots;
    botHolds_.erase(hold);
}

// Clears the idle mark and restarts the table's wait, so bots due to leave after the round stay
// after all. Bots promised to another table (giving) still go.
void Tables::humanMoved(GameTime now, const Table& table) {
    const auto serial = serialOf_.find(&table);
    if (serial == serialOf_.end()) return;
    const auto entry = botTables_.find(serial->second);
    if (entry == botTables_.end()) return;
    entry->second.idle = false;
    botIdleAt_.set(serial->second, now + options_.settings.botIdle);
}

// One want per table: asking again replaces the asker and the count but keeps the place in the
// queue, which serveWants() follows.
void Tables::wantBots(int serial, const std::string& askerId, int count) {
    const auto want = std::find_if(botWants_.begin(), botWants_.end(), [serial](const BotWant& w) { return w.table == serial; });
    if (want != botWants_.end()) {
        *want = {serial, askerId, count};
    } else {
        botWants_.push_back({serial, askerId, count});
    }
}

// Leaves the holds alone; releaseBot() copes with a table entry that is gone.
void Tables::forgetBotTable(int serial) {
    botTables_.erase(serial);
    botIdleAt_.cancel(serial);
    std::erase_if(botWants_, [serial](const BotWant& w) { return w.table == serial; });
}

// A table still waiting for bots keeps its entry and its idle deadline, even with none seated.
void Tables::forgetUnusedBotTable(int serial) {
    const bool waits = std::any_of(botWants_.begin(), botWants_.end(), [serial](const BotWant& w) { return w.table == serial; });
    if (botsAt(serial) == 0 && !waits) forgetBotTable(serial);
}

// Drops the table's want and marks its bots to leave. Between rounds they go at once; during a
// round the mark stays until a later release finds the round over or humanMoved() clears it.
void Tables::botsIdle(GameTime at, int serial, Outcome& out) {
    botIdleAt_.cancel(serial);
    std::erase_if(botWants_, [serial](const BotWant& w) { return w.table == serial; });
    const auto entry = botTables_.find(serial);
    if (entry == botTables_.end()) return;
    if (entry->second.bots == 0) {
        botTables_.erase(entry);
        return;
    }
    entry->second.idle = true;
    if (const auto table = bySerial_.find(serial); table != bySerial_.end()) freeLeavingBots(at, *table->second, out);
}

void Tables::freeLeavingBots(GameTime now, Table& table, Outcome& out) {
    if (releaseLeavingBots(now, table, out) > 0) shareBots(now, out);
}

// Stands up the bots a table is to lose and returns how many went. An idle table loses all of
// them, another only those promised, and never more than it has: giving 2 with 1 bot frees 1.
// Sharing them out is left to the caller, since shareBots() itself calls this.
int Tables::releaseLeavingBots(GameTime now, Table& table, Outcome& out) {
    const auto serial = serialOf_.find(&table);
    if (serial == serialOf_.end()) return 0;
    const auto entry = botTables_.find(serial->second);
    // Bots leave between rounds only: one in play holds their stakes.
    if (entry == botTables_.end() || (!entry->second.idle && entry->second.giving == 0) || table.roundInProgress()) {
        return 0;
    }
    const int leaving = entry->second.idle ? entry->second.bots : std::min(entry->second.giving, entry->second.bots);
    entry->second.idle = false;
    entry->second.giving = 0;
    // A copy, because leave() changes the seating during the loop. It is walked backwards, so the
    // bots listed last go first.
    const std::vector<std::string> seated = table.seatedIds();
    int released = 0;
    for (auto id = seated.rbegin(); id != seated.rend() && released < leaving; ++id) {
        if (!botHolds_.contains(*id)) continue;
        out.append(table.leave(now, *id));
        seatedAt(*id, nullptr);
        out.stoodUp.push_back({*id, table.lobbyCode(), table.seatedIds()});
        settleBot(*id, 0);
        releaseBot(*id);
        ++released;
    }
    rescheduled(table);
    // May erase the table's entry, so `entry` must not be used after this.
    forgetUnusedBotTable(serial->second);
    return released;
}

// Each pass serves the wants from the free bots, marks bots to be given up and stands up those
// that can leave now; the next pass hands these out. Bots in a running round stay marked for
// later.
void Tables::shareBots(GameTime now, Outcome& out) {
    // Each further pass runs only when bots were freed, and no more can be freed than are seated.
    for (int pass = 0; pass <= options_.settings.botPool && !botWants_.empty(); ++pass) {
        serveWants(now, out);
        askForGifts();
        // Serials are gathered first because releaseLeavingBots() can erase from botTables_, which
        // would break a loop running over it.
        std::vector<int> giving;
        for (const auto& [serial, entry] : botTables_)
            if (entry.idle || entry.giving > 0) giving.push_back(serial);
        int freed = 0;
        for (const int serial : giving)
            if (const auto table = bySerial_.find(serial); table != bySerial_.end()) {
                freed += releaseLeavingBots(now, *table->second, out);
            }
        if (freed == 0) break;
    }
}

void Tables::serveWants(GameTime now, Outcome& out) {
    // Drops wants that can no longer be met: nothing left to give, table gone, asker no longer
    // there, no free seat, or asker at its table limit. After this the lookups with at() below
    // find their table.
    std::erase_if(botWants_, [this](const BotWant& want) {
        const auto table = bySerial_.find(want.table);
        return want.count <= 0 || table == bySerial_.end() || tableOf(want.askerId) != table->second ||
               table->second->freeSeats() == 0 || !mayHoldBotsAt(want.askerId, want.table);
    });
    if (freeBots() == 0) return;
    const auto give = [&](BotWant& want, int count) {
        Table& table = *bySerial_.at(want.table);
        const int wanted = std::min({count, want.count, table.freeSeats()});
        if (wanted <= 0 || freeBots() == 0) return;
        // The want shrinks by the bots really seated, not by the number tried for.
        const int before = botsAt(want.table);
        out.append(seatPoolBots(now, table, want.askerId, wanted));
        want.count -= botsAt(want.table) - before;
    };
    // A table without any first, one bot each; then as many as asked, in the order asked.
    for (BotWant& want : botWants_)
        if (botsAt(want.table) == 0) give(want, 1);
    // With 3 free bots and two tables without any asking for 3 and 2, each has got one by now and
    // the last goes to the first table, if it has the seat.
    for (BotWant& want : botWants_) give(want, want.count);
    std::erase_if(botWants_, [this](const BotWant& want) {
        return want.count <= 0 || bySerial_.at(want.table)->freeSeats() == 0;
    });
}

// Only marks bots, and only when the pool is empty; releaseLeavingBots() stands them up. Tables
// that have a bot and want more are not counted, so no table gives one up just to fill another.
void Tables::askForGifts() {
    if (freeBots() > 0) return;
    int coming = 0;
    for (const auto& [serial, entry] : botTables_) coming += entry.idle ? entry.bots : entry.giving;
    const auto waiting = std::count_if(botWants_.begin(), botWants_.end(), [this](const BotWant& w) { return botsAt(w.table) == 0; });
    // Bots already on their way count: 3 tables waiting and 1 bot coming means 2 more promises.
    for (; waiting > coming; ++coming) {
        // The table with the most bots that stay, two or more; a tie goes to the one opened first.
        BotTable* giver = nullptr;
        for (auto& [serial, entry] : botTables_) {
            // Each promise lowers this number, so the next one may fall on another table, and a
            // giver always keeps at least one bot.
            const int staying = entry.bots - entry.giving;
            if (!entry.idle && staying >= 2 && (giver == nullptr || staying > giver->bots - giver->giving)) giver = &entry;
        }
        if (giver == nullptr) return;
        ++giver->giving;
    }
}

}  // namespace server::game
