// A round's steps, from the deal to the showdown. Each step writes its money first and tells the
// table only once the ledger has taken it.
#include "server/game/HandCompare.h"
#include "server/game/Notifications.h"
#include "server/game/Table.h"

#include <algorithm>
#include <set>

namespace server::game {

namespace {

// Checks the whole deck, not just the cards to be dealt: one repeated card or one type or suit out
// of range fails it. A deck that passes has at most 6 x 4 = 24 cards.
bool isValidDeck(const Deck& deck, std::size_t cardsNeeded) {
    if (deck.size() < cardsNeeded) return false;
    std::set<std::pair<int, int>> seen;
    for (const Card& card : deck) {
        const int type = static_cast<int>(card.type);
        const int suit = static_cast<int>(card.suit);
        if (type < 0 || type > 5 || suit < 0 || suit > 3) return false;
        if (!seen.insert({type, suit}).second) return false;
    }
    return true;
}

}  // namespace

// With fewer than two ready players who can afford minBet nothing changes, not even the last
// dealer. Otherwise the round is stored in round_ first, because opening the first bet reads it
// from there.
void Table::startRound(GameTime at, Outcome& out) {
    std::vector<int> eligible;
    for (int seat = 0; seat < GameSettings::kSeats; ++seat) {
        const auto& taken = seats_[static_cast<std::size_t>(seat)];
        if (taken && taken->ready && balanceOf(taken->player) >= config_.settings.minBet) eligible.push_back(seat);
    }
    if (eligible.size() < 2) return;

    // The dealer moves one seat on each round: the first player of this round after the last dealer.
    auto dealerIt = std::find_if(eligible.begin(), eligible.end(), [this](int seat) { return seat > lastDealerSeat_; });
    // With seats 0, 2 and 3 eligible and seat 3 the last dealer, no seat is higher, so seat 0
    // deals and the rotation below gives the order 2, 3, 0.
    if (dealerIt == eligible.end()) dealerIt = eligible.begin();
    const int dealerSeat = *dealerIt;
    lastDealerSeat_ = dealerSeat;

    // Turn order: the seat after the dealer first, the dealer last.
    std::rotate(eligible.begin(), dealerIt + 1, eligible.end());

    const std::size_t cardsNeeded = eligible.size() * kHandSize;
    Deck deck = config_.deal(rng_);
    // The configured deal function may hand back too few or repeated cards; such a deck is
    // replaced before it is sliced into hands.
    if (!isValidDeck(deck, cardsNeeded)) deck = shuffledDeck(rng_);

    Round round;
    for (std::size_t k = 0; k < eligible.size(); ++k) {
        const Seat& seat = *seats_[static_cast<std::size_t>(eligible[k])];
        RoundPlayer player;
        player.player = seat.player;
        player.seat = eligible[k];
        player.hand.assign(deck.begin() + static_cast<std::ptrdiff_t>(k * kHandSize),
                           deck.begin() + static_cast<std::ptrdiff_t>((k + 1) * kHandSize));
        // All the player owns before betting, stake included; endRound compares the final total
        // with it to name the winners.
        player.startCoins = balanceOf(seat.player) + stakeOf(seat.player);
        round.players.push_back(std::move(player));
    }
    round.dealerId = round.players.back().player.id;
    lastDealerId_ = round.dealerId;
    round_ = std::move(round);
    startAt_.reset();

    toTable(out, Subject::ROUND_STARTED, body::roundStarted(round_->dealerId));
    for (const RoundPlayer& player : round_->players)
        toUser(out, player.player.id, Subject::GOT_HAND, body::gotHand(player.hand));
    beginBetTurn(at, out);
}

// Replaces the current turn and starts its clock. The old turn's offer is lost here, so it must be
// read before the call. The new turn is played at once, given a thinking time or left waiting,
// depending on the player.
void Table::startTurn(GameTime at, Outcome& out, TurnKind kind, std::size_t player, Coins offer) {
    Turn& turn = round_->turn;
    turn = Turn{kind, player, offer, at + config_.settings.turnTimeout, std::nullopt};
    const RoundPlayer& who = round_->players[player];
    if (who.gone) {
        // Nobody will answer for a player who left: the timed-out answer is played at once.
        if (!playTimedOut(at, out)) round_->turn.deadline = at + config_.settings.turnTimeout;
        // A successful play above may have run several more turns or ended the round, so turn and
        // who must not be used after it.
        return;
    }
    if (who.player.isBot) {
        // If botThinkMin is 800 and botThinkMax 2000, the draw adds 0 to 1200. A maximum set below
        // the minimum would make the range negative; max() turns it into 0 and the minimum is
        // used.
        const auto think = config_.settings.botThinkMin.count() +
                           rng_.between(0, std::max<std::int64_t>(0, (config_.settings.botThinkMax -
                                                                      config_.settings.botThinkMin).count()));
        turn.botAt = at + GameTime(think);
    }
    toTable(out, Subject::PLAYER_TURN, body::playerTurn(actionPreset(kind), who.player.id, false, offer), who.player.id);
}

// A bet must top the highest so far by at least minBet: with minBet 10 and bets of 10 and 20 the
// least is 30, with no bets yet it is 10. The first bound can exceed the second, which means no
// bet is possible.
std::pair<Coins, Coins> Table::betBounds(std::size_t player) {
    Coins highest = 0;
    for (const RoundPlayer& p : round_->players) highest = std::max(highest, p.bet);
    const Coins lowest = std::max(config_.settings.minBet, highest + config_.settings.minBet);
    const Coins top = std::min(config_.settings.maxBet, balanceOf(round_->players[player].player));
    return {lowest, top};
}

// Betting is one pass with a single turn per player: placeBet and withdraw advance nextBettor and
// come back here until it reaches the end.
void Table::beginBetTurn(GameTime at, Outcome& out) {
    if (round_->nextBettor < round_->players.size()) {
        startTurn(at, out, TurnKind::Bet, round_->nextBettor, 0);
        return;
    }
    afterBetting(at, out);
}

bool Table::placeBet(GameTime at, Outcome& out, Coins amount) {
    RoundPlayer& player = round_->players[round_->turn.player];
    // The coins go from balance to stake: a bet of 30 is -30 and +30. If the ledger refuses, the
    // player, nextBettor and the turn are still as they were.
    if (!moveMoney(out, {{player.player.id, -amount, amount, player.player.key}})) return false;
    player.bet = amount;
    player.betAction = BetAction::Bet;
    toTable(out, Subject::PLAYER_BET_ACTION,
            body::playerBetAction(player.player.id, Word::BET, balanceOf(player.player), amount), player.player.id);
    // Advanced before the next turn opens, or the same player would be asked again. The last bet
    // can lead on to the end of the round, so player must not be used after beginBetTurn.
    ++round_->nextBettor;
    beginBetTurn(at, out);
    return true;
}

// The player's bet stays 0, which is how afterBetting leaves them out of the duels.
void Table::withdraw(GameTime at, Outcome& out) {
    RoundPlayer& player = round_->players[round_->turn.player];
    player.betAction = BetAction::Withdraw;
    toTable(out, Subject::PLAYER_BET_ACTION,
            body::playerBetAction(player.player.id, Word::WITHDDRAW, balanceOf(player.player), 0), player.player.id);
    ++round_->nextBettor;
    beginBetTurn(at, out);
}

void Table::afterBetting(GameTime at, Outcome& out) {
    Round& round = *round_;
    std::vector<std::size_t> bettors;
    for (std::size_t i = 0; i < round.players.size(); ++i)
        if (round.players[i].bet > 0) bettors.push_back(i);
    if (bettors.empty()) {
        endRound(at, out);
        return;
    }
    // Each bet tops the one before, so the highest is unique.
    round.master = *std::max_element(bettors.begin(), bettors.end(), [&round](std::size_t a, std::size_t b) {
        return round.players[a].bet < round.players[b].bet;
    });
    const int masterSeat = round.players[round.master].seat;
    round.phase = Phase::Slaves;
    round.slaves.clear();
    for (std::size_t i : bettors)
        if (i != round.master) round.slaves.push_back(i);
    std::sort(round.slaves.begin(), round.slaves.end(), [&round, masterSeat](std::size_t a, std::size_t b) {
        // Counts seats onward from the master's, wrapping round: if kSeats were 5 and the master
        // sat at 3, seat 4 gives 1, seat 0 gives 2 and seat 1 gives 3. Adding kSeats keeps lower
        // seats from giving a negative remainder.
        const auto after = [masterSeat](int seat) { return (seat - masterSeat + GameSettings::kSeats) % GameSettings::kSeats; };
        return after(round.players[a].seat) < after(round.players[b].seat);
    });
    round.slaveIndex = 0;
    const std::string masterId = round.players[round.master].player.id;
    toTable(out, Subject::MASTER, body::userId(masterId), masterId);
    // With no other bettor the round ends and the master's stake goes home with the others.
    nextSlave(at, out);
}

// Opens the duel with the slave at slaveIndex or ends the round. payAnswer and challengeAfter
// settle a duel, move the index on and come back here.
void Table::nextSlave(GameTime at, Outcome& out) {
    Round& round = *round_;
    // A master whose stake is gone has nothing left to play for against the remaining slaves.
    if (round.slaveIndex >= round.slaves.size() || stakeOf(round.players[round.master].player) <= 0) {
        endRound(at, out);
        return;
    }
    const std::string slave = round.players[round.slaves[round.slaveIndex]].player.id;
    toTable(out, Subject::CHANGE_SLAVE, body::userId(slave), slave);
    startTurn(at, out, TurnKind::MasterChoice, round.master, 0);
}

void Table::makeOffer(GameTime at, Outcome& out, Coins amount) {
    startTurn(at, out, TurnKind::SlaveAnswer, round_->slaves[round_->slaveIndex], amount);
}

// The ask takes the place of the master's offer in the turn, so acceptance pays the ask: after an
// offer of 20 and an ask of 35, payAnswer moves 35.
void Table::askCounter(GameTime at, Outcome& out, Coins amount) {
    startTurn(at, out, TurnKind::MasterCounter, round_->master, amount);
}

// Settles the duel without comparing hands. With 100 at stake for the master, 60 for the slave and
// an amount of 30, the master keeps 70 at stake and the slave gets 90 on its balance. Returns
// false, with the duel still open, if the ledger refuses.
bool Table::payAnswer(GameTime at, Outcome& out, std::string_view subject) {
    Round& round = *round_;
    const PlayerInfo& master = round.players[round.master].player;
    const PlayerInfo& slave = round.players[round.slaves[round.slaveIndex]].player;
    const std::string& slaveId = slave.id;
    const Coins amount = round.turn.offer;
    const Coins slaveStake = stakeOf(slave);
    // The slave takes its own stake back plus the amount, out of the master's stake, at once.
    if (!moveMoney(out, {{master.id, 0, -amount, master.key}, {slaveId, slaveStake + amount, -slaveStake, slave.key}}))
        return false;
    const Coins balance = balanceOf(slave);
    toTable(out, subject, body::answer(slaveId, Word::ACCEPT, balance, amount), slaveId);
    toTable(out, Subject::CHANGE_BALANCE, body::changeBalance(slaveId, balance), slaveId);
    // nextSlave may end the round and destroy what the references above point to, so they are used
    // only before it.
    ++round.slaveIndex;
    nextSlave(at, out);
    return true;
}

// Compares the hands and moves the smaller stake from loser to winner, stake to stake. With 60 for
// the slave and 100 for the master, a slave's win leaves 120 and 40, a master's win 0 and 160. The
// coins stay at stake until endRound, so the result changes what the master can offer or lose in
// the next duel.
bool Table::challengeAfter(GameTime at, Outcome& out, std::string_view declineSubject) {
    Round& round = *round_;
    const RoundPlayer& master = round.players[round.master];
    const RoundPlayer& slave = round.players[round.slaves[round.slaveIndex]];
    const Coins atStake = std::min(stakeOf(slave.player), stakeOf(master.player));
    const bool slaveWins = challengeWinner(master.hand, slave.hand) == ChallengeWinner::Slave;
    const PlayerInfo& winner = slaveWins ? slave.player : master.player;
    const PlayerInfo& loser = slaveWins ? master.player : slave.player;
    if (!moveMoney(out, {{winner.id, 0, atStake, winner.key}, {loser.id, 0, -atStake, loser.key}})) return false;
    // The declined amount is read from the turn here because nextSlave may replace that turn.
    if (!declineSubject.empty()) {
        toTable(out, declineSubject,
                body::answer(slave.player.id, Word::DECLINE, balanceOf(slave.player), round.turn.offer),
                slave.player.id);
    }
    toTable(out, Subject::MASTER_CHALLENGE, body::playerTurn(Word::CHALLENGE_SLAVE, slave.player.id, true, 0),
            slave.player.id);
    ++round.slaveIndex;
    nextSlave(at, out);
    return true;
}

void Table::endRound(GameTime at, Outcome& out) {
    Round& round = *round_;
    std::vector<LedgerEntry> home;
    // Players who left are included, so their stakes go home too.
    for (const RoundPlayer& player : round.players) {
        const Coins stake = stakeOf(player.player);
        if (stake > 0) home.push_back({player.player.id, stake, -stake, player.player.key});
    }
    // All stakes in one transaction; should the store fail they stay recorded on the table and
    // go home at the next start (Ledger::recoverStakes).
    const bool returned = moveMoney(out, home);
    if (returned) {
        for (const LedgerEntry& entry : home)
            toTable(out, Subject::CHANGE_BALANCE, body::changeBalance(entry.userId, balanceOf(entry.key)), entry.userId);
    }
    std::vector<SeatView> shown;
    for (int seat = 0; seat < GameSettings::kSeats; ++seat) {
        const auto& taken = seats_[static_cast<std::size_t>(seat)];
        if (!taken) continue;
        const auto index = roundIndexOf(taken->player.id);
        if (!index || round.players[*index].gone) continue;
        const RoundPlayer& player = round.players[*index];
        SeatView view = seatView(seat);
        view.hand = player.hand;
        // Balance plus stake is the same total whether or not the stakes went home, so a failed
        // move does not change who is shown as winner. Starting with 100, a player who ends with
        // 130 wins and one who ends with 100 does not.
        view.winner = balanceOf(player.player) + stakeOf(player.player) > player.startCoins;
        shown.push_back(std::move(view));
    }
    toTable(out, Subject::CARDS_SHOWUP, body::cardsShowup(shown));
    round_.reset();
    nextRoundGate_ = at + config_.settings.nextRoundDelay;
    reschedule(at);
}

// Stands in for a player who gives no answer: a missing bet is a withdrawal, and a missing answer
// in a duel leads to a challenge. False means the ledger refused the challenge and the same turn
// is still open.
bool Table::playTimedOut(GameTime at, Outcome& out) {
    switch (round_->turn.kind) {
        case TurnKind::Bet:
            withdraw(at, out);
            return true;
        case TurnKind::MasterChoice:
            return challengeAfter(at, out, {});
        case TurnKind::SlaveAnswer:
            return challengeAfter(at, out, Subject::OFFER_ANSWER);
        case TurnKind::MasterCounter:
            return challengeAfter(at, out, Subject::COUNTER_OFFER_ANSWER);
    }
    return true;
}

// Shows decideBotMove the bot's own hand, the stakes or bet limits and the offer, then plays its
// move through the same calls as a human's, so the same checks apply.
void Table::playBot(GameTime at, Outcome& out) {
    const Round& round = *round_;
    const Turn& turn = round.turn;
    const RoundPlayer& bot = round.players[turn.player];
    BotView view;
    view.kind = turn.kind;
    view.hand = bot.hand;
    view.minBet = config_.settings.minBet;
    view.offer = turn.offer;
    if (turn.kind == TurnKind::Bet) {
        std::tie(view.lowestBet, view.highestBet) = betBounds(turn.player);
    } else {
        view.masterStake = stakeOf(round.players[round.master].player);
        view.slaveStake = stakeOf(slaveId());
    }
    const BotMove move = decideBotMove(view, rng_);
    // Copied because the move may end the round and destroy the player that bot refers to while
    // the call still needs the id.
    const std::string id = bot.player.id;
    Outcome played;
    switch (move.kind) {
        case BotMove::Kind::Bet: played = bet(at, id, Word::BET, move.amount); break;
        case BotMove::Kind::Withdraw: played = bet(at, id, Word::WITHDDRAW, 0); break;
        case BotMove::Kind::Offer: played = offer(at, id, move.amount); break;
        case BotMove::Kind::Challenge: played = challenge(at, id); break;
        case BotMove::Kind::Accept: played = answer(at, id, Answer{true, std::nullopt}); break;
        case BotMove::Kind::Decline: played = answer(at, id, Answer{false, std::nullopt}); break;
        case BotMove::Kind::Counter: played = answer(at, id, Answer{false, move.amount}); break;
    }
    // A move the table refuses leaves the turn to its time-out, like a player who hesitates.
    out.append(std::move(played));
}

}  // namespace server::game
