// Seats, views, sending and timers of a table. The round's steps are in TableRound.cpp and the
// checks of the round's RPCs in TableActions.cpp.
#include "server/game/Table.h"

#include "server/game/Notifications.h"

#include <algorithm>
#include <utility>

namespace server::game {

// The seed is read from config_, not from the moved-from parameter. That works because config_ is
// declared before rng_ in the class and so is initialised first.
Table::Table(Config config, Ledger& ledger)
    : config_(std::move(config)), ledger_(ledger), rng_(config_.seed) {
    if (!config_.deal) config_.deal = shuffledDeck;
}

std::optional<int> Table::seatOf(std::string_view userId) const {
    for (int seat = 0; seat < GameSettings::kSeats; ++seat) {
        const auto& taken = seats_[static_cast<std::size_t>(seat)];
        if (taken && taken->player.id == userId) return seat;
    }
    return std::nullopt;
}

bool Table::isHumanSeated(std::string_view userId) const {
    const auto seat = seatOf(userId);
    return seat && !seats_[static_cast<std::size_t>(*seat)]->player.isBot;
}

int Table::seatedCount() const {
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const auto& s) { return s.has_value(); }));
}

bool Table::hasHumans() const {
    return std::any_of(seats_.begin(), seats_.end(), [](const auto& s) { return s && !s->player.isBot; });
}

std::vector<std::string> Table::seatedIds() const {
    std::vector<std::string> ids;
    for (const auto& seat : seats_)
        if (seat) ids.push_back(seat->player.id);
    return ids;
}

// An unknown account counts as 0 coins, the same as an empty one.
Coins Table::balanceOf(std::string_view userId) { return ledger_.balance(userId).value_or(0); }
Coins Table::stakeOf(std::string_view userId) { return ledger_.stake(config_.id, userId); }
Coins Table::balanceOf(UserKey user) { return ledger_.balance(user).value_or(0); }
Coins Table::stakeOf(UserKey user) { return ledger_.stake(config_.id, user); }

// The result is a position in the round's turn order, not a seat number. Players who left are
// still found, because their entry stays in the round with gone set.
std::optional<std::size_t> Table::roundIndexOf(std::string_view userId) const {
    if (!round_) return std::nullopt;
    for (std::size_t i = 0; i < round_->players.size(); ++i)
        if (round_->players[i].player.id == userId) return i;
    return std::nullopt;
}

// The seat must be taken: the optional is dereferenced without a check.
SeatView Table::seatView(int seat) {
    const Seat& taken = *seats_[static_cast<std::size_t>(seat)];
    SeatView view;
    view.player = taken.player;
    view.seat = seat;
    view.ready = taken.ready;
    view.balance = balanceOf(taken.player);
    view.dealer = !lastDealerId_.empty() && lastDealerId_ == taken.player.id;
    if (const auto index = roundIndexOf(taken.player.id)) {
        const RoundPlayer& player = round_->players[*index];
        // Someone who left and sat down again during the same round is still found here, but with
        // gone set, so they show as seated and not in the game.
        view.inGame = !player.gone;
        view.betAction = player.betAction;
        view.bet = player.bet;
    }
    return view;
}

TableView Table::view() {
    TableView view;
    for (int seat = 0; seat < GameSettings::kSeats; ++seat)
        if (seats_[static_cast<std::size_t>(seat)]) view.players.push_back(seatView(seat));
    view.lobbyCode = config_.lobbyCode;
    view.lobbyId = config_.id;
    view.maxBet = config_.settings.maxBet;
    view.minBet = config_.settings.minBet;
    view.ownerId = config_.ownerId;
    view.isPrivate = !config_.isPublic;
    view.started = round_.has_value();
    // A running round takes precedence over a pending start, and with neither the table is
    // waiting.
    view.state = round_ ? TableState::Playing : startAt_ ? TableState::Starting : TableState::Waiting;
    return view;
}

void Table::toTable(Outcome& out, std::string_view subject, std::string content, std::string_view about) const {
    if (!about.empty() && !isSeated(about)) return;
    // Searches from the back for the last human. last.base() is the position just after that seat:
    // with humans in seats 0 and 3 it is seat 4, so the loop ends after seat 3, and there the body
    // is moved. With no humans last equals rend() and nothing is sent.
    const auto last = std::find_if(seats_.rbegin(), seats_.rend(), [](const auto& seat) { return seat && !seat->player.isBot; });
    for (auto seat = seats_.begin(); last != seats_.rend() && seat != last.base(); ++seat) {
        if (!*seat || (*seat)->player.isBot) continue;
        // The last one takes the body itself rather than a copy.
        const PlayerInfo& player = (*seat)->player;
        out.notifications.push_back(
            {player.id, std::string(subject), seat + 1 == last.base() ? std::move(content) : content, player.key});
    }
}

// Does nothing when the user is not seated or is a bot, so callers need not check.
void Table::toUser(Outcome& out, std::string_view userId, std::string_view subject, std::string content) const {
    const auto seat = seatOf(userId);
    if (!seat) return;
    const PlayerInfo& player = seats_[static_cast<std::size_t>(*seat)]->player;
    if (!player.isBot) out.notifications.push_back({player.id, std::string(subject), std::move(content), player.key});
}

void Table::toOthers(Outcome& out, std::string_view exceptId, std::string_view subject, std::string content) const {
    for (const auto& seat : seats_) {
        if (seat && !seat->player.isBot && seat->player.id != exceptId)
            out.notifications.push_back({seat->player.id, std::string(subject), content, seat->player.key});
    }
}

bool Table::moveMoney(Outcome& out, std::vector<LedgerEntry> entries) {
    // Entries that change nothing are dropped, and a list left empty counts as success without
    // touching the ledger.
    std::erase_if(entries, [](const LedgerEntry& e) { return e.balanceDelta == 0 && e.stakeDelta == 0; });
    if (entries.empty()) return true;
    // Entries that name only a user id get their key here, since the balances and stakes below are
    // read by key.
    for (LedgerEntry& entry : entries)
        if (entry.key == kNoUser) entry.key = ledger_.keyOf(entry.userId);
    // On failure nothing has been added to out, so the caller can still abandon the step.
    if (!ledger_.move(config_.id, entries)) return false;
    // Read after the whole move, so these are final amounts, even if a user appears in several
    // entries.
    for (const LedgerEntry& entry : entries)
        out.money.push_back({entry.userId, config_.id, balanceOf(entry.key), stakeOf(entry.key)});
    return true;
}

Outcome Table::join(GameTime now, const PlayerInfo& joining) {
    PlayerInfo player = joining;
    // Looked up once on sitting down, so later balance and stake reads go by number.
    player.key = ledger_.keyOf(player.id);
    if (const auto seat = seatOf(player.id)) {
        // A rejoin after a lost connection: same seat, the table again, and what is in play.
        Outcome out;
        // Only the player's details are replaced; the ready flag and chat mode survive the rejoin.
        // The others are not told, as nothing changed for them.
        seats_[static_cast<std::size_t>(*seat)]->player = player;
        toUser(out, player.id, Subject::LOBBY_PLAYERS, body::lobbyPlayers(view()));
        sendTurnState(out, player.id);
        return out;
    }
    // Takes the lowest free seat. A bot counts as ready from the start, a human only after calling
    // ready.
    auto freeSeat = std::find_if(seats_.begin(), seats_.end(), [](const auto& s) { return !s.has_value(); });
    if (freeSeat == seats_.end()) return Outcome::refused(Refusal::FailedPrecondition, "the table is full");
    Outcome out;
    *freeSeat = Seat{player, player.isBot, false};
    const int seat = static_cast<int>(freeSeat - seats_.begin());
    if (config_.ownerId.empty() && !player.isBot) config_.ownerId = player.id;
    // Must come before view(): if this join makes two eligible players, the newcomer's table
    // already shows the start as pending.
    reschedule(now);
    toUser(out, player.id, Subject::LOBBY_PLAYERS, body::lobbyPlayers(view()));
    toOthers(out, player.id, Subject::PLAYER_JOIN_LOBBY, body::playerJoinLobby(seatView(seat)));
    return out;
}

void Table::sendTurnState(Outcome& out, std::string_view userId) {
    const auto index = roundIndexOf(userId);
    // A player who left this round and came back gets no hand or turn: their part in it is played
    // for them.
    if (!index || round_->players[*index].gone) return;
    toUser(out, userId, Subject::GOT_HAND, body::gotHand(round_->players[*index].hand));
    const Round& round = *round_;
    if (round.phase == Phase::Slaves) {
        toUser(out, userId, Subject::MASTER, body::userId(round.players[round.master].player.id));
        toUser(out, userId, Subject::CHANGE_SLAVE, body::userId(slaveId()));
    }
    const Turn& turn = round.turn;
    toUser(out, userId, Subject::PLAYER_TURN,
           body::playerTurn(actionPreset(turn.kind), round.players[turn.player].player.id, false, turn.offer));
}

Outcome Table::leave(GameTime now, std::string_view userId) {
    const auto seat = seatOf(userId);
    if (!seat) return Outcome::refused(Refusal::FailedPrecondition, "not seated at this table");
    Outcome out;
    // Copied because userId may be a view of the string stored in the seat, which the reset below
    // destroys.
    const std::string id(userId);
    seats_[static_cast<std::size_t>(*seat)].reset();
    if (config_.ownerId == id) {
        // Ownership passes to the human in the lowest seat. If only bots remain it stays empty,
        // and the next human to join takes it.
        config_.ownerId.clear();
        for (const auto& other : seats_) {
            if (other && !other->player.isBot) {
                config_.ownerId = other->player.id;
                break;
            }
        }
    }
    toTable(out, Subject::PLAYER_LEFT_LOBBY, body::playerLeftLobby(id));
    if (const auto index = roundIndexOf(id)) {
        // Marked before the turn is played, so the step sees a player who no longer decides. If it
        // is someone else's turn, the round simply goes on.
        round_->players[*index].gone = true;
        if (round_->turn.player == *index) playTimedOut(now, out);
    }
    // The leaver may have been one of just two eligible players, which cancels a pending start.
    // While a round is still running this does nothing.
    reschedule(now);
    return out;
}

Outcome Table::seatBots(GameTime now, std::string_view callerId, const std::vector<PlayerInfo>& bots) {
    if (!isSeated(callerId)) return Outcome::refused(Refusal::FailedPrecondition, "not seated at this table");
    if (freeSeats() == 0) return Outcome::refused(Refusal::FailedPrecondition, "the table is full");
    Outcome out;
    for (const PlayerInfo& bot : bots) {
        // Surplus bots are ignored: three bots for two free seats fill two. Free seats are counted
        // again for each bot, because each join may take one.
        if (freeSeats() == 0) break;
        PlayerInfo seated = bot;
        // Forced here whatever the caller passed: the flag makes the seat ready at once and keeps
        // notifications from being addressed to it.
        seated.isBot = true;
        out.append(join(now, seated));
    }
    return out;
}

Outcome Table::ready(GameTime now, std::string_view userId) {
    const auto seat = seatOf(userId);
    if (!seat) return Outcome::refused(Refusal::FailedPrecondition, "not seated at this table");
    seats_[static_cast<std::size_t>(*seat)]->ready = true;
    reschedule(now);
    return {};
}

Outcome Table::setChatMode(GameTime, std::string_view userId, bool mode) {
    const auto seat = seatOf(userId);
    if (!seat) return Outcome::refused(Refusal::FailedPrecondition, "not seated at this table");
    seats_[static_cast<std::size_t>(*seat)]->chatMode = mode;
    Outcome out;
    toOthers(out, userId, Subject::CHANGE_CHAT_MODE, body::changeChatMode(userId, mode));
    return out;
}

// Eligible means seated, ready and able to pay the minimum bet; a balance exactly equal to minBet
// is enough. Balances are read afresh, so the count can change without anyone sitting down or
// leaving.
int Table::eligibleCount() {
    int count = 0;
    for (const auto& seat : seats_)
        if (seat && seat->ready && balanceOf(seat->player) >= config_.settings.minBet) ++count;
    return count;
}

// Brings the pending start in line with who is eligible now. Call it after any change to seats,
// ready flags or balances; repeating it is harmless.
void Table::reschedule(GameTime now) {
    if (round_) return;
    if (eligibleCount() < 2) {
        startAt_.reset();
        return;
    }
    // A start already set is kept, so a third player getting ready does not push it back.
    if (startAt_) return;
    GameTime at = now + config_.settings.startDelay;
    // The later of the two times wins. With now 100 and a delay of 5, a gate at 110 gives 110,
    // while a gate at 103 gives 105.
    if (nextRoundGate_) at = std::max(at, *nextRoundGate_);
    startAt_ = at;
}

Outcome Table::reconsider(GameTime now) {
    reschedule(now);
    return {};
}

// The earliest pending time: in a round the turn's deadline or the bot's move, otherwise the
// planned start. Empty means the table waits for a player to act.
std::optional<GameTime> Table::nextDeadline() const {
    std::optional<GameTime> next;
    auto consider = [&next](std::optional<GameTime> at) {
        if (at && (!next || *at < *next)) next = at;
    };
    if (round_) {
        consider(round_->turn.deadline);
        consider(round_->turn.botAt);
    } else {
        consider(startAt_);
    }
    return next;
}

Outcome Table::advance(GameTime now) {
    Outcome out;
    while (true) {
        // Asked again on each pass, because a step may set new times that are already due. Steps
        // run at their due time, not at now: with deadlines at 10 and 20, advance(25) plays the
        // first at 10 and the second at 20, so a late call does not shift the schedule.
        const auto due = nextDeadline();
        if (!due || *due > now) break;
        const GameTime at = *due;
        if (!round_) {
            // Cleared before the check: if too few players are eligible, a start time left in
            // place would stay due and the loop would never end.
            startAt_.reset();
            if (eligibleCount() >= 2) startRound(at, out);
            continue;
        }
        Turn& turn = round_->turn;
        // When the bot's move and the deadline fall together, the bot goes first.
        if (turn.botAt && *turn.botAt == at) {
            // Cleared first, so the same moment is not due again if the bot's move leaves the turn
            // as it was. The turn's deadline then still applies.
            turn.botAt.reset();
            playBot(at, out);
        } else if (!playTimedOut(at, out)) {
            // The ledger failed: try again a turn later rather than spin.
            round_->turn.deadline = at + config_.settings.turnTimeout;
        }
    }
    return out;
}

Outcome Table::close(GameTime now) {
    Outcome out;
    if (round_) {
        // With everyone gone, no step waits for an answer.
        for (RoundPlayer& player : round_->players) player.gone = true;
        // Every turn of a gone player plays itself at once; a failing ledger may stop that, and
        // then the round ends with the stakes as they are.
        for (int guard = 0; round_ && guard < 64; ++guard) playTimedOut(now, out);
        if (round_) endRound(now, out);
    }
    // Seats are emptied after the round has been settled, and the start time last, so no start
    // stays pending on an empty table.
    for (auto& seat : seats_) seat.reset();
    startAt_.reset();
    return out;
}

std::optional<Table::TurnView> Table::currentTurn() const {
    if (!round_) return std::nullopt;
    const Turn& turn = round_->turn;
    return TurnView{turn.kind, round_->players[turn.player].player.id, turn.offer, turn.deadline};
}

std::vector<std::string> Table::roundPlayerIds() const {
    std::vector<std::string> ids;
    if (round_)
        for (const RoundPlayer& player : round_->players) ids.push_back(player.player.id);
    return ids;
}

std::string Table::masterId() const {
    // Empty during betting, when round_->master still holds its initial 0 and would wrongly name
    // the first player in turn order.
    if (!round_ || round_->phase != Phase::Slaves) return {};
    return round_->players[round_->master].player.id;
}

std::string Table::slaveId() const {
    // The index can stand past the last slave, so it is checked before use.
    if (!round_ || round_->phase != Phase::Slaves || round_->slaveIndex >= round_->slaves.size()) return {};
    return round_->players[round_->slaves[round_->slaveIndex]].player.id;
}

std::optional<std::pair<Coins, Coins>> Table::currentBetRange() {
    if (!round_ || round_->turn.kind != TurnKind::Bet) return std::nullopt;
    return betBounds(round_->turn.player);
}

std::optional<Hand> Table::handOf(std::string_view userId) const {
    const auto index = roundIndexOf(userId);
    if (!index) return std::nullopt;
    // Also answers for a player who has left, whose hand stays in the round.
    return round_->players[*index].hand;
}

}  // namespace server::game
