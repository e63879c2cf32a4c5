// The round's RPCs: every check runs before anything changes, so a refusal changes nothing.
#include "server/game/Notifications.h"
#include "server/game/Table.h"

namespace server::game {

namespace {

// Supplies both halves of the wrong-turn refusal: a bet sent while a slave should answer gives
// "the turn asks for the slave's answer, not a bet".
std::string turnName(TurnKind kind) {
    switch (kind) {
        case TurnKind::Bet: return "a bet";
        case TurnKind::MasterChoice: return "the master's offer or challenge";
        case TurnKind::SlaveAnswer: return "the slave's answer";
        case TurnKind::MasterCounter: return "the master's answer to the ask";
    }
    return "a turn";
}

}  // namespace

// Returns nothing when the action may go ahead. Callers then use round_ without testing it and
// take turn.player to be this user, so this check must come first in each of them.
std::optional<Outcome> Table::refuseUnlessTurn(std::string_view userId, TurnKind kind) const {
    if (!isSeated(userId)) return Outcome::refused(Refusal::FailedPrecondition, "not seated at this table");
    if (!round_) return Outcome::refused(Refusal::FailedPrecondition, "no round is being played");
    const auto index = roundIndexOf(userId);
    // A player who left keeps an entry in the round, marked gone, so being seated and listed is
    // not enough to act.
    if (!index || round_->players[*index].gone)
        return Outcome::refused(Refusal::FailedPrecondition, "not playing in this round");
    const Turn& turn = round_->turn;
    if (turn.player != *index) return Outcome::refused(Refusal::FailedPrecondition, "not this player's turn");
    if (turn.kind != kind) {
        return Outcome::refused(Refusal::FailedPrecondition,
                                "the turn asks for " + turnName(turn.kind) + ", not " + turnName(kind));
    }
    return std::nullopt;
}

Outcome Table::bet(GameTime now, std::string_view userId, std::string_view action, Coins amount) {
    if (auto refusal = refuseUnlessTurn(userId, TurnKind::Bet)) return std::move(*refusal);
    Outcome out;
    if (action == Word::WITHDDRAW) {
        // Withdrawing moves no coins, so amount is ignored and there is no failure to report.
        withdraw(now, out);
        return out;
    }
    if (action != Word::BET) {
        return Outcome::refused(Refusal::InvalidArgument, "the action is \"" + std::string(Word::BET) + "\" or \"" +
                                                              std::string(Word::WITHDDRAW) + "\", not \"" +
                                                              std::string(action) + "\"");
    }
    // With minBet 10, maxBet 500, a highest bet of 30 and a balance of 35, the bounds are 40 and
    // 35: no amount passes and the message tells the player to withdraw.
    const auto [lowest, highest] = betBounds(round_->turn.player);
    if (amount < lowest || amount > highest) {
        return Outcome::refused(Refusal::InvalidArgument,
                                lowest > highest ? "no bet is possible now (the least is " + std::to_string(lowest) +
                                                       ", the most " + std::to_string(highest) + "): withdraw"
                                                 : "the bet must be from " + std::to_string(lowest) + " to " +
                                                       std::to_string(highest));
    }
    // placeBet fails before it touches the round, so the turn stays open and the bet can be sent
    // again.
    if (!placeBet(now, out, amount)) return Outcome::refused(Refusal::Internal, "the bet could not be recorded");
    return out;
}

// Moves no coins: the amount waits in the slave's turn and payAnswer pays it on acceptance. It
// comes out of the master's stake, hence the upper limit.
Outcome Table::offer(GameTime now, std::string_view userId, Coins amount) {
    if (auto refusal = refuseUnlessTurn(userId, TurnKind::MasterChoice)) return std::move(*refusal);
    const Coins stake = stakeOf(userId);
    if (amount < 1 || amount > stake) {
        return Outcome::refused(Refusal::InvalidArgument, "the offer must be from 1 to " + std::to_string(stake));
    }
    Outcome out;
    makeOffer(now, out, amount);
    return out;
}

Outcome Table::challenge(GameTime now, std::string_view userId) {
    if (auto refusal = refuseUnlessTurn(userId, TurnKind::MasterChoice)) return std::move(*refusal);
    Outcome out;
    // The empty subject means nothing was declined, so no answer is announced ahead of the
    // challenge.
    if (!challengeAfter(now, out, {})) return Outcome::refused(Refusal::Internal, "the challenge could not be recorded");
    return out;
}

Outcome Table::answer(GameTime now, std::string_view userId, const Answer& answer) {
    const auto index = roundIndexOf(userId);
    // One call serves both sides, so the turn tells which answer is meant. Anyone but the master
    // on a MasterCounter turn is checked as a slave, and refuseUnlessTurn turns away those whose
    // turn it is not.
    const bool masterAnswers = round_ && index && round_->turn.player == *index &&
                               round_->turn.kind == TurnKind::MasterCounter;
    const TurnKind kind = masterAnswers ? TurnKind::MasterCounter : TurnKind::SlaveAnswer;
    if (auto refusal = refuseUnlessTurn(userId, kind)) return std::move(*refusal);
    Outcome out;
    if (kind == TurnKind::MasterCounter) {
        if (answer.counterOffer) {
            return Outcome::refused(Refusal::InvalidArgument, "the master answers an ask with accept, not with an ask");
        }
        const bool done = answer.accept ? payAnswer(now, out, Subject::COUNTER_OFFER_ANSWER)
                                        : challengeAfter(now, out, Subject::COUNTER_OFFER_ANSWER);
        if (!done) return Outcome::refused(Refusal::Internal, "the answer could not be recorded");
        return out;
    }
    // The ask is looked at before accept, so an answer carrying both counts as an ask.
    if (answer.counterOffer) {
        // The limit is the master's stake even when the slave's is smaller: with stakes of 100 and
        // 40, an ask of 100 passes and 101 is refused.
        const Coins stake = stakeOf(round_->players[round_->master].player);
        if (*answer.counterOffer < 1 || *answer.counterOffer > stake) {
            return Outcome::refused(Refusal::InvalidArgument, "the ask must be from 1 to " + std::to_string(stake));
        }
        askCounter(now, out, *answer.counterOffer);
        return out;
    }
    const bool done = answer.accept ? payAnswer(now, out, Subject::OFFER_ANSWER)
                                    : challengeAfter(now, out, Subject::OFFER_ANSWER);
    if (!done) return Outcome::refused(Refusal::Internal, "the answer could not be recorded");
    return out;
}

}  // namespace server::game
