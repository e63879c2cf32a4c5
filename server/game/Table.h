#pragma once
// One table: six seats, its rounds, its bots and its timers. Pure and deterministic: time is
// handed in with every call, randomness comes from the seed, money moves through the Ledger, and
// every call returns the notifications to send (see Outcome). A refused call changes nothing.
//
// Timers: call advance(now) before an action at `now` (Tables does) and whenever nextDeadline()
// has passed; advance plays everything that fell due, each at its own time, in order.
//
// Money in a round: a bet moves coins from the balance to the stake; an accepted offer or ask
// pays the slave its own stake plus the amount from the master's stake, at once; a challenge
// moves min(slave stake, master stake) from the loser's stake to the winner's; at the end every
// stake left goes back to its owner's balance. A player who leaves during a round folds only in
// the sense that it no longer decides: its hand stays in the round and each of its turns is
// played at once as a timed-out turn (bet: withdraw, master: challenge, slave: decline), so
// leaving neither forfeits a stake nor escapes a challenge; what is left of its stake goes back
// to its balance when the round ends.

#include "server/game/BotBrain.h"
#include "server/game/Deck.h"
#include "server/game/GameRng.h"
#include "server/game/GameSettings.h"
#include "server/game/Ledger.h"
#include "server/game/Outcome.h"
#include "server/game/TableView.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::game {

// The RPC "answer": {"accept":b} or {"counter_offer":n}.
struct Answer {
    bool accept = false;
    std::optional<Coins> counterOffer;
};

class Table {
public:
    struct Config {
        std::string id;          // the ledger's key for this table's stakes; unique for the server's life
        int lobbyCode = 0;
        bool isPublic = true;
        std::string ownerId;     // may be empty: the first human to join becomes the owner
        GameSettings settings;
        std::uint64_t seed = 0;
        DealSource deal;         // empty: a shuffled deck
    };

    Table(Config config, Ledger& ledger);

    // Seats the player, or, when already seated here (a rejoin), keeps the seat and sends the
    // table again (plus the player's hand and the turn in play). Refused (9) when full.
    Outcome join(GameTime now, const PlayerInfo& player);
    // Frees the seat; a hand in play stays in the round (see the money rules above).
    Outcome leave(GameTime now, std::string_view userId);
    // Seats bots for a seated caller, as many as there are free seats. Refused (9) when the
    // caller is not seated or no seat is free.
    Outcome seatBots(GameTime now, std::string_view callerId, const std::vector<PlayerInfo>& bots);
    Outcome ready(GameTime now, std::string_view userId);
    Outcome setChatMode(GameTime now, std::string_view userId, bool mode);

    // The round's RPCs. Out of turn or outside a round: 9; an amount out of bounds: 3.
    Outcome bet(GameTime now, std::string_view userId, std::string_view action, Coins amount);
    Outcome offer(GameTime now, std::string_view userId, Coins amount);
    Outcome challenge(GameTime now, std::string_view userId);
    Outcome answer(GameTime now, std::string_view userId, const Answer& answer);

    Outcome advance(GameTime now);
    [[nodiscard]] std::optional<GameTime> nextDeadline() const;
    // A seated player's balance changed outside the table (a reward): a round may now start.
    Outcome reconsider(GameTime now);
    // The table closes: the round in play is played out at once as timed-out turns and every
    // stake goes home. Nobody is told (nobody human is left).
    Outcome close(GameTime now);

    [[nodiscard]] const std::string& id() const { return config_.id; }
    [[nodiscard]] int lobbyCode() const { return config_.lobbyCode; }
    [[nodiscard]] bool isPublic() const { return config_.isPublic; }
    [[nodiscard]] const std::string& ownerId() const { return config_.ownerId; }
    [[nodiscard]] const GameSettings& settings() const { return config_.settings; }
    [[nodiscard]] int seatedCount() const;
    [[nodiscard]] int freeSeats() const { return GameSettings::kSeats - seatedCount(); }
    [[nodiscard]] bool hasHumans() const;
    [[nodiscard]] bool isSeated(std::string_view userId) const { return seatOf(userId).has_value(); }
    [[nodiscard]] std::vector<std::string> seatedIds() const;
    [[nodiscard]] TableView view();

    // What is in play, for the server's logs and for tests.
    struct TurnView {
        TurnKind kind;
        std::string playerId;
        Coins offer = 0;
        GameTime deadline{};
    };
    [[nodiscard]] bool roundInProgress() const { return round_.has_value(); }
    [[nodiscard]] std::optional<TurnView> currentTurn() const;
    [[nodiscard]] std::optional<GameTime> roundStartsAt() const { return startAt_; }
    [[nodiscard]] std::vector<std::string> roundPlayerIds() const;
    [[nodiscard]] std::string masterId() const;
    [[nodiscard]] std::string slaveId() const;
    [[nodiscard]] std::optional<Hand> handOf(std::string_view userId) const;
    // The least and the most the player on a bet turn may bet now (least above most: withdraw only).
    [[nodiscard]] std::optional<std::pair<Coins, Coins>> currentBetRange();

private:
    struct Seat {
        PlayerInfo player;
        bool ready = false;
        bool chatMode = false;
    };
    struct RoundPlayer {
        PlayerInfo player;
        int seat = 0;
        Hand hand;
        Coins startCoins = 0;  // balance + stake here when the round started
        Coins bet = 0;
        BetAction betAction = BetAction::None;
        bool gone = false;     // left the table during the round
    };
    enum class Phase { Betting, Slaves };
    struct Turn {
        TurnKind kind = TurnKind::Bet;
        std::size_t player = 0;  // index into Round::players
        Coins offer = 0;
        GameTime deadline{};
        std::optional<GameTime> botAt;
    };
    struct Round {
        std::vector<RoundPlayer> players;  // turn order: the seat after the dealer first
        std::string dealerId;
        Phase phase = Phase::Betting;
        std::size_t nextBettor = 0;
        std::size_t master = 0;
        std::vector<std::size_t> slaves;   // seat order after the master
        std::size_t slaveIndex = 0;
        Turn turn;
    };

    // Seats and people.
    [[nodiscard]] std::optional<int> seatOf(std::string_view userId) const;
    [[nodiscard]] bool isHumanSeated(std::string_view userId) const;
    SeatView seatView(int seat);
    Coins balanceOf(std::string_view userId);
    Coins stakeOf(std::string_view userId);
    // By the ledger's number, given when the player sat down: what every move asks.
    Coins balanceOf(const PlayerInfo& player) { return balanceOf(player.key); }
    Coins stakeOf(const PlayerInfo& player) { return stakeOf(player.key); }
    Coins balanceOf(UserKey user);
    Coins stakeOf(UserKey user);
    [[nodiscard]] std::optional<std::size_t> roundIndexOf(std::string_view userId) const;

    // Sending: to every human seated, to one, to all but one. A body about a player who is no
    // longer seated (`about`) is not sent: nobody has a seat to show it on.
    void toTable(Outcome& out, std::string_view subject, std::string content, std::string_view about = {}) const;
    void toUser(Outcome& out, std::string_view userId, std::string_view subject, std::string content) const;
    void toOthers(Outcome& out, std::string_view exceptId, std::string_view subject, std::string content) const;
    bool moveMoney(Outcome& out, std::vector<LedgerEntry> entries);
    void sendTurnState(Outcome& out, std::string_view userId);

    // Starting.
    [[nodiscard]] int eligibleCount();
    void reschedule(GameTime now);
    void startRound(GameTime at, Outcome& out);

    // The round's steps; each `at` is the time the step happens.
    void startTurn(GameTime at, Outcome& out, TurnKind kind, std::size_t player, Coins offer);
    void beginBetTurn(GameTime at, Outcome& out);
    void afterBetting(GameTime at, Outcome& out);
    void nextSlave(GameTime at, Outcome& out);
    bool placeBet(GameTime at, Outcome& out, Coins amount);
    void withdraw(GameTime at, Outcome& out);
    void makeOffer(GameTime at, Outcome& out, Coins amount);
    void askCounter(GameTime at, Outcome& out, Coins amount);
    bool payAnswer(GameTime at, Outcome& out, std::string_view subject);
    bool challengeAfter(GameTime at, Outcome& out, std::string_view declineSubject);
    void endRound(GameTime at, Outcome& out);
    // A turn that was not answered in time, or whose player is gone. False when the ledger failed
    // (the turn is then tried again a turn's length later).
    bool playTimedOut(GameTime at, Outcome& out);
    void playBot(GameTime at, Outcome& out);
    [[nodiscard]] std::pair<Coins, Coins> betBounds(std::size_t player);

    // Checks shared by the round's RPCs: the caller holds the turn of that kind.
    std::optional<Outcome> refuseUnlessTurn(std::string_view userId, TurnKind kind) const;

    Config config_;
    Ledger& ledger_;
    GameRng rng_;
    std::array<std::optional<Seat>, GameSettings::kSeats> seats_;
    std::optional<Round> round_;
    std::optional<GameTime> startAt_;
    std::optional<GameTime> nextRoundGate_;
    int lastDealerSeat_ = -1;
    std::string lastDealerId_;
};

}  // namespace server::game
