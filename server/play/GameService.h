#pragma once
// The game inside the server: the tables, the rewards and the ledger they share, on the users
// table of the server's database. Every game call goes through here so that its notifications
// reach the players' sockets, after the money writer committed the moves they tell of, and the
// one game timer is re-armed after it.

#include "server/module/ServerContext.h"
#include "server/module/TableSeats.h"
#include "server/core/Timers.h"
#include "server/game/Deck.h"
#include "server/game/GameRpc.h"
#include "server/game/Outcome.h"
#include "server/game/Rewards.h"
#include "server/store/MoneyWriter.h"
#include "server/store/SqliteLedger.h"
#include "server/game/Tables.h"
#include "server/play/CountdownNotices.h"
#include "server/play/GameClock.h"
#include "server/play/Invitations.h"
#include "server/play/TableMates.h"
#include "server/rpc/Registry.h"
#include "protocol/records/RoomRecords.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class GameService {
public:
    // Returns every stake a crash left on a table before any table opens.
    explicit GameService(ServerContext& context);
    // Commits what waits; unless stopped, the presence's gate no longer asks this ledger and
    // sends what waited for it.
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // One of the game's table RPCs (a row of game::gameRpcs) for the signed-in caller.
    RpcResult playRpc(const RpcContext& call, const game::GameRpc& rpc, const std::string& payload);
    // Sends every notification of `outcome`, refused or not (timers that fell due before a
    // refused action still happened), each player's in one envelope, and re-arms the timer.
    void deliver(game::Outcome&& outcome);
    // A reward changed the player's balance: the table hears of it and a round may start.
    void balanceChanged(const std::string& userId);

    [[nodiscard]] std::optional<game::PlayerInfo> playerInfo(const std::string& userId);
    [[nodiscard]] std::optional<QuorvexUtilities::ServerLink::TableInfo> tableInfoOf(const std::string& userId);
    // At one table now, or parted at `sinceUnixSeconds` or later (see TableSeats).
    [[nodiscard]] bool sharedTableSince(const std::string& a, const std::string& b, std::int64_t sinceUnixSeconds);

    // The player's socket: the 60-second rule and the countdown notice.
    void connected(const std::string& userId);
    void disconnected(const std::string& userId);

    // At shutdown: no more game calls; every stake goes home now rather than at the next start,
    // and what waited for the money writer is sent once it has committed.
    void stop();
    [[nodiscard]] bool stopping() const { return stopping_; }

    [[nodiscard]] game::GameTime now() const { return clock_.now(); }
    // The rewards clock: Unix milliseconds of the server's wall clock.
    [[nodiscard]] std::int64_t wallMs() const;

    game::Tables& tables() { return tables_; }
    game::Rewards& rewards() { return rewards_; }
    SqliteLedger& ledger() { return ledger_; }
    CountdownNotices& countdowns() { return countdowns_; }
    Invitations& invitations() { return invitations_; }
    ServerContext& context() { return context_; }

    // --test-hooks only: the next round dealt at any table takes this deck (first four cards to
    // the seat after the dealer, and so on).
    void stackDeck(game::Deck deck) { stackedDecks_.push_back(std::move(deck)); }

private:
    game::Deck deal(game::GameRng& rng);
    void rearm();
    void onTimer();
    // On the loop, after the writer committed up to `upTo`.
    void committed(std::uint64_t upTo);

    ServerContext& context_;
    GameClock clock_;
    SqliteLedger ledger_;
    // Posted commits find the service gone once this is.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<MoneyWriter> writer_;
    bool writerWakePending_ = false;
    std::deque<game::Deck> stackedDecks_;
    std::unordered_map<int, game::PlayerInfo> bots_;  // the pool's users, made once
    game::Tables tables_;
    game::Rewards rewards_;
    CountdownNotices countdowns_;
    Invitations invitations_;
    TableMates mates_{TableSeats::kMatesKeptSeconds};
    Timer timer_;
    std::optional<game::GameTime> armedFor_;
    std::chrono::steady_clock::time_point lastDueTurn_{};  // when the last timer call ended
    std::string loggedError_;
    bool stopping_ = false;
};

}  // namespace server
