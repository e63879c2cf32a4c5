// Card names and hands from hostile bytes: a name that parses writes back to itself, and
// comparing two hands gives opposite answers in the two directions.
#include "FuzzCheck.h"
#include "cards/CardsHelper.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

CardsHelper::Hand handFrom(const std::uint8_t* bytes) {
    CardsHelper::Hand hand;
    for (int i = 0; i < 4; ++i) {
        // Only cards of the deck: the client makes cards from parsed names alone.
        const auto type = static_cast<CardsHelper::CardType>(bytes[i] % 6);
        const auto suit = static_cast<CardsHelper::CardSuit>((bytes[i] >> 4) % 4);
        hand.push_back(CardsHelper::CardData(type, suit, i));
    }
    return hand;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto type = CardsHelper::ParseCardType(text)) FUZZ_CHECK(CardsHelper::CardTypeName(*type) == text);
    if (const auto suit = CardsHelper::ParseCardSuit(text)) FUZZ_CHECK(CardsHelper::CardSuitName(*suit) == text);
    if (size < 8) return 0;

    const auto one = handFrom(data), two = handFrom(data + 4);
    const auto a = CardsHelper::GetStrengthOfPlayersHand(one), b = CardsHelper::GetStrengthOfPlayersHand(two);
    // ">" orders hands (their `<` compares the combination alone, as the rules define it).
    FUZZ_CHECK(!(a > b && b > a));
    FUZZ_CHECK(!(a > b) || !CardsHelper::HandStrength::Same(a, b));
    // The kicker decides only between hands of the same combination and rank.
    if (!CardsHelper::HandStrength::Same(a, b)) return 0;
    const int ab = CardsHelper::CompareTwoHandsByKicker(one, two), ba = CardsHelper::CompareTwoHandsByKicker(two, one);
    // 1: the first hand wins, 2: the second, -1: a tie; swapping the hands swaps the answer.
    FUZZ_CHECK((ab == 1 && ba == 2) || (ab == 2 && ba == 1) || (ab == -1 && ba == -1));
    return 0;
}
