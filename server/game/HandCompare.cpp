/*
 * Decides a challenge between two hands and rates a single hand against every hand of the deck.
 * Both rest on CardsHelper's strength, but challengeWinner compares two hands directly, while
 * handOdds folds a hand into one integer and looks it up in a sorted list of all such integers.
 * The two orderings must agree, so a change to one needs the same change in the other.
 */
#include "server/game/HandCompare.h"

#include "server/game/Deck.h"

#include <algorithm>
#include <array>
#include <vector>

namespace server::game {

namespace {

// One integer that orders hands exactly as challengeWinner does (without the master's tie rule):
// main strength, secondary strength, then the types from the highest down, as the kicker reads.
int orderKey(const Hand& hand) {
    // The key is a mixed-radix number, so secondary strength must stay within 0..6 and a type
    // within 0..5, or a digit would spill into the one above. Main 1, secondary 2 and types
    // 5,3,3,0 give 9, 59, 357, 2145 and 12870.
    const CardsHelper::HandStrength strength = CardsHelper::GetStrengthOfPlayersHand(toCardData(hand));
    std::array<int, kHandSize> types{};
    for (std::size_t i = 0; i < kHandSize; ++i) types[i] = static_cast<int>(hand[i].type);
    std::sort(types.begin(), types.end(), std::greater<>());
    int key = strength.MainStrenght() * 7 + strength.SecondaryStrenght();
    for (int type : types) key = key * 6 + type;
    return key;
}

std::vector<int> allHandKeysSorted() {
    const Deck deck = fullDeck();
    std::vector<int> keys;
    // 24 cards taken 4 at a time: 24*23*22*21/24 = 10626.
    keys.reserve(10626);
    const std::size_t n = deck.size();
    // Each index starts after the one before, so a set of four cards is counted once and not in
    // its 24 orders.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            for (std::size_t c = b + 1; c < n; ++c)
                for (std::size_t d = c + 1; d < n; ++d) keys.push_back(orderKey({deck[a], deck[b], deck[c], deck[d]}));
    // handOdds searches by halving, which needs this order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

ChallengeWinner challengeWinner(const Hand& master, const Hand& slave) {
    const CardsHelper::Hand masterCards = toCardData(master);
    const CardsHelper::Hand slaveCards = toCardData(slave);
    const CardsHelper::HandStrength masterStrength = CardsHelper::GetStrengthOfPlayersHand(masterCards);
    const CardsHelper::HandStrength slaveStrength = CardsHelper::GetStrengthOfPlayersHand(slaveCards);
    if (slaveStrength > masterStrength) return ChallengeWinner::Slave;
    if (masterStrength > slaveStrength) return ChallengeWinner::Master;
    // Only a 2, the second hand passed, gives the slave the win; any other result, a tie included,
    // falls to the master.
    return CardsHelper::CompareTwoHandsByKicker(masterCards, slaveCards) == 2 ? ChallengeWinner::Slave
                                                                              : ChallengeWinner::Master;
}

// The first call pays for building the whole list. With 5000 keys below and 26 equal the result is
// (5000 + 13) / 10626, about 0.47. A hand from the deck finds at least its own key among the equal
// ones, so it never scores exactly 0 or 1.
double handOdds(const Hand& hand) {
    // Built once, read-only afterwards.
    static const std::vector<int> keys = allHandKeysSorted();
    const int key = orderKey(hand);
    const auto below = std::lower_bound(keys.begin(), keys.end(), key);
    const auto above = std::upper_bound(below, keys.end(), key);
    const double beaten = static_cast<double>(below - keys.begin());
    const double tied = static_cast<double>(above - below);
    return (beaten + tied / 2.0) / static_cast<double>(keys.size());
}

}  // namespace server::game
