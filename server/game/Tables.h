#pragma once
// Every open table of the server: finding, opening, joining and leaving tables, unique lobby
// codes, bots, the 60-second rule for lost connections, and the one clock that drives them all.
//
// The bot pool is shared (BotSharing.cpp): an account's bots sit at no more than
// settings.botTablesPerAccount tables at once; the bots of a table where no human has joined,
// moved or asked for bots for settings.botIdle leave at the end of the round in play; a table
// that asked while the pool was empty waits and gets the next bots freed, tables without any
// first, one each; and while such a table waits, the table with the most bots (two or more)
// gives one up at the end of its round.
//
// How the server calls it, on one thread:
//   - every game RPC: the matching call with the caller's profile or id and the game time `now`
//     (or a row of gameRpcs, GameRpc.h, which reads the payload); each call first plays what fell
//     due at the tables it acts on (their timers, their players' lost-connection leaves and
//     their bots' idleness), in time order, then the action; bots freed meanwhile may go to a
//     waiting table that is behind, as of `now`;
//   - whenever nextDeadline() has passed: advance(now, limit), again while it is still passed;
//   - socket closed / reopened: connectionLost / connectionBack;
//   - a balance changed outside the tables (a reward): balanceChanged.
// Every call returns an Outcome: send all its notifications, refused or not (timers that fell
// due before a refused action still happened); answer the RPC with `payload`, or with the error
// `code` and `message` when refused.

#include "server/game/DeadlineQueue.h"
#include "server/game/Deck.h"
#include "server/game/GameRng.h"
#include "server/game/GameSettings.h"
#include "server/game/Ledger.h"
#include "server/game/Outcome.h"
#include "server/game/Table.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server::game {

class Tables {
public:
    // Supplies a bot of the pool (serial 1 to settings.botPool): an identity whose account
    // exists in the ledger. The default makes "bot-N" accounts holding nothing through
    // Ledger::openAccount; a server whose accounts table needs more columns than id and balance
    // creates its bot users itself here.
    using BotMaker = std::function<std::optional<PlayerInfo>(int serial)>;

    struct Options {
        GameSettings settings;
        std::uint64_t seed = 0;
        DealSource deal;  // empty: shuffled decks
        BotMaker makeBot;
        // The account whose coins bots play with: a bot sits down with settings.botStartBalance
        // from it and gives back all it holds when its table closes, so bots make no coins.
        std::string houseId = "house";
    };

    Tables(Ledger& ledger, Options options);

    Outcome findRoom(GameTime now, const PlayerInfo& player, bool isPublic);
    // Not found: 5; full: 9; a code that is not a number: 3.
    Outcome joinRoom(GameTime now, const PlayerInfo& player, std::string_view code);
    Outcome leaveTable(GameTime now, std::string_view userId);
    Outcome addBots(GameTime now, std::string_view userId, int count);
    Outcome ready(GameTime now, std::string_view userId);
    Outcome setChatMode(GameTime now, std::string_view userId, bool mode);
    Outcome bet(GameTime now, std::string_view userId, std::string_view action, Coins amount);
    Outcome offer(GameTime now, std::string_view userId, Coins amount);
    Outcome challenge(GameTime now, std::string_view userId);
    Outcome answer(GameTime now, std::string_view userId, const Answer& answer);

    // Plays what fell due by `now`, earliest first across every table, at most `limit` events
    // (one table's timers at one time, or one leave); the rest stays due, each at its own time.
    Outcome advance(GameTime now, std::size_t limit = SIZE_MAX);
    [[nodiscard]] std::optional<GameTime> nextDeadline() const;

    void connectionLost(GameTime now, std::string_view userId);
    void connectionBack(std::string_view userId);
    Outcome balanceChanged(GameTime now, std::string_view userId);

    // The table a user sits at (profiles, friend lists), or one by its code (invitations).
    [[nodiscard]] std::optional<TableView> tableViewOf(std::string_view userId);
    [[nodiscard]] std::optional<TableView> tableViewByCode(int lobbyCode);
    [[nodiscard]] Table* tableOf(std::string_view userId);
    [[nodiscard]] Table* tableByCode(int lobbyCode);
    [[nodiscard]] std::size_t tableCount() const { return tables_.size(); }

    // At start, before any table opens: what every bot of the pool holds goes back to the house
    // (a crash leaves bots holding what they sat down with). Returns the coins moved.
    Coins returnBotCoins();

private:
    Table& openTable(bool isPublic, const std::string& ownerId);
    Outcome leaveCurrent(GameTime now, const std::string& userId);
    Outcome seat(GameTime now, Table& table, const PlayerInfo& player);
    // What fell due by `now` at this table alone, in time order (at one time a timer, then a
    // leave, then idle bots); false when a leave closed it.
    bool catchUp(GameTime now, Table& table, Outcome& out);
    // The same for the user's table, if any.
    void catchUpUser(GameTime now, std::string_view userId, Outcome& out);
    [[nodiscard]] std::optional<std::pair<GameTime, std::string>> nextLeaverAt(const Table& table) const;
    void closeIfEmpty(GameTime now, Table& table, Outcome& out);
    std::optional<PlayerInfo> poolBot(int serial);
    // A free bot of the pool, not among `chosen`, funded by the house.
    std::optional<PlayerInfo> nextBot(const std::vector<PlayerInfo>& chosen);
    // Moves coins between the house and the bot so that the bot holds `target`.
    bool settleBot(const std::string& botId, Coins target);
    // Seats up to `count` free bots of the pool at the table for `holderId`, who is seated there.
    Outcome seatPoolBots(GameTime now, Table& table, const std::string& holderId, int count);

    // Sharing the pool (BotSharing.cpp).
    [[nodiscard]] int freeBots() const;
    [[nodiscard]] int botsAt(int serial) const;
    [[nodiscard]] bool mayHoldBotsAt(const std::string& holderId, int serial) const;
    void holdBot(const std::string& botId, const std::string& holderId, int serial);
    void releaseBot(const std::string& botId);
    // A human joined the table, made a move there or asked for bots.
    void humanMoved(GameTime now, const Table& table);
    void wantBots(int serial, const std::string& askerId, int count);
    // The table's bots that are due to leave go, when no round is in play there; then the bots
    // freed go to the tables that wait.
    void freeLeavingBots(GameTime now, Table& table, Outcome& out);
    void botsIdle(GameTime at, int serial, Outcome& out);
    void shareBots(GameTime now, Outcome& out);
    void serveWants(GameTime now, Outcome& out);
    void askForGifts();
    int releaseLeavingBots(GameTime now, Table& table, Outcome& out);
    void forgetBotTable(int serial);
    // The table has no bot and waits for none: nothing to keep.
    void forgetUnusedBotTable(int serial);
    // `isMove`: a move of the game, which keeps the table's bots (not the camera's mode).
    template <class Action>
    Outcome atUsersTable(GameTime now, std::string_view userId, bool isMove, Action action);
    // After anything that may have moved the table's next deadline.
    void rescheduled(const Table& table);


    Ledger& ledger_;
    Options options_;
    GameRng rng_;
    std::vector<std::unique_ptr<Table>> tables_;          // in opening order
    // The table a user (or bot) sits at, by the ledger's number; null where none.
    std::vector<Table*> seatedAt_;
    void seatedAt(std::string_view userId, Table* table);
    std::unordered_map<int, Table*> byCode_;
    // Each open table by its opening number, so that ties go to the table opened first.
    std::unordered_map<const Table*, int> serialOf_;
    std::unordered_map<int, Table*> bySerial_;
    DeadlineQueue<int> tableDeadlines_;
    DeadlineQueue<std::string> leavesAt_;                 // lost connection -> leaves then
    int tablesOpened_ = 0;
    int botSerial_ = 0;

    struct BotHold {
        std::string holderId;  // who asked for the bot
        int table = 0;         // by opening number
    };
    // A table with bots or one that waits for some, by opening number.
    struct BotTable {
        int bots = 0;
        bool idle = false;  // no human moved for settings.botIdle: every bot leaves at the round's end
        int giving = 0;     // bots to leave at the round's end for tables that have none
    };
    struct BotWant {
        int table = 0;
        std::string askerId;
        int count = 0;
    };
    std::unordered_map<std::string, BotHold> botHolds_;                       // every seated bot
    std::unordered_map<std::string, std::unordered_map<int, int>> heldBy_;   // account -> table -> bots
    std::map<int, BotTable> botTables_;
    std::vector<BotWant> botWants_;  // in the order asked, one per table
    DeadlineQueue<int> botIdleAt_;
};

// The later outcome's refusal and payload, with the notifications and money of both in order.
Outcome then(Outcome first, Outcome second);

}  // namespace server::game
