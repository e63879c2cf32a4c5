#pragma once
// The table's icons by id.

#include "engine/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class IconID : std::int32_t {
    CoinIcon = 0,         // coin sign of the offer display
    AskIcon = 1,          // coin sign of the counter-offer display
    Offer = 2,            // offer sign of the offer display
    CounterOffer = 3,     // counter-offer sign of the counter-offer display
    StatusOffer = 4,      // seat status "Offer"
    StatusWithdraw = 5,   // seat status "Fold"
    StatusAsk = 6,        // seat status "Ask"
    StatusChallenge = 7,  // seat status "Challenge"
};

// The enumerator's name, e.g. "StatusAsk"; empty for a value outside the list.
std::string_view iconName(IconID id);

struct IconData {
    IconID id = IconID::CoinIcon;
    std::string sprite;
};

class IconsDataFile : public engine::Component {
public:
    std::vector<IconData> icons;

    // The picture of the first icon with `id`; empty when there is none.
    [[nodiscard]] std::string getSpriteById(IconID id) const;

    // Every icon, its picture at "<folder>/<name>.svg".
    static std::vector<IconData> iconsInFolder(const std::string& folder);

    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
        auto copy = std::make_unique<IconsDataFile>();
        copy->icons = icons;
        return copy;
    }
};
