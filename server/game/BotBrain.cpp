#include "server/game/BotBrain.h"

#include "server/game/HandCompare.h"

#include <algorithm>
#include <cmath>

namespace server::game {

namespace {

Coins roundDownTo(Coins amount, Coins step) { return step > 0 ? amount / step * step : amount; }

BotMove betMove(const BotView& view, double odds, GameRng& rng) {
    if (view.lowestBet > view.highestBet) return {BotMove::Kind::Withdraw, 0};
    // The most this hand is worth: from the minimum for the weakest hands to well short of the
    // table's top for the best (a top bet would leave nobody a bet to answer with), with a little
    // noise so bots are not read at a glance.
    const double noise = static_cast<double>(rng.between(-10, 10)) / 100.0;
    const double worth = std::clamp(odds + noise, 0.0, 1.0);
    const Coins span = std::max<Coins>(view.highestBet - view.minBet, 0);
    const Coins limit = view.minBet + static_cast<Coins>(std::floor(static_cast<double>(span) * 0.6 * worth * worth));
    if (limit < view.lowestBet) {
        // A weak hand still calls the cheapest bet now and then.
        const bool bluff = view.lowestBet == view.minBet && rng.below(4) == 0;
        return bluff ? BotMove{BotMove::Kind::Bet, view.lowestBet} : BotMove{BotMove::Kind::Withdraw, 0};
    }
    const Coins target = std::clamp(roundDownTo(limit, 100), view.lowestBet, view.highestBet);
    return {BotMove::Kind::Bet, target};
}

// What a challenge is worth to the slave on average: it wins or loses min(stakes).
double challengeValueForSlave(const BotView& view, double slaveOdds) {
    const double atStake = static_cast<double>(std::min(view.slaveStake, view.masterStake));
    return (2.0 * slaveOdds - 1.0) * atStake;
}

}  // namespace

BotMove decideBotMove(const BotView& view, GameRng& rng) {
    if (view.hand.size() < 4) return {BotMove::Kind::Withdraw, 0};
    const double odds = handOdds(view.hand);
    switch (view.kind) {
        case TurnKind::Bet:
            return betMove(view, odds, rng);
        case TurnKind::MasterChoice: {
            if (odds >= 0.5 || view.masterStake <= 0) return {BotMove::Kind::Challenge, 0};
            // Offer about what the slave is expected to win from us, at least one coin.
            const double slaveEdge = -challengeValueForSlave(view, odds);  // slave's odds ~ 1 - ours
            const Coins amount = std::clamp<Coins>(static_cast<Coins>(std::ceil(slaveEdge)), 1, view.masterStake);
            return {BotMove::Kind::Offer, amount};
        }
        case TurnKind::SlaveAnswer: {
            const double value = challengeValueForSlave(view, odds);
            if (static_cast<double>(view.offer) >= value) return {BotMove::Kind::Accept, 0};
            if (odds >= 0.75) return {BotMove::Kind::Decline, 0};
            const Coins ask = std::clamp<Coins>(static_cast<Coins>(std::ceil(value)), 1, view.masterStake);
            return ask > view.offer ? BotMove{BotMove::Kind::Counter, ask} : BotMove{BotMove::Kind::Accept, 0};
        }
        case TurnKind::MasterCounter: {
            // Paying the ask beats a challenge expected to cost more.
            const double masterValue = -challengeValueForSlave(view, 1.0 - odds);
            return -static_cast<double>(view.offer) > masterValue ? BotMove{BotMove::Kind::Accept, 0}
                                                                   : BotMove{BotMove::Kind::Decline, 0};
        }
    }
    return {BotMove::Kind::Withdraw, 0};
}

}  // namespace server::game
