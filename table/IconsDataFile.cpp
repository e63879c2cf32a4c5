/*
 * Keeps icon names in one table indexed by the numeric IconID, builds sprite paths from it, and
 * finds a sprite by scanning the loaded list.
 */
#include "IconsDataFile.h"

#include <array>

namespace {
// Position is the id, so the order must follow IconID: index 6 has to be "StatusAsk".
constexpr std::array<std::string_view, 8> names = {"CoinIcon",     "AskIcon",        "Offer",     "CounterOffer",
                                                   "StatusOffer", "StatusWithdraw", "StatusAsk", "StatusChallenge"};
}

std::string_view iconName(IconID id) {
    const auto index = static_cast<std::int32_t>(id);
    // Checked as signed, so a negative id is rejected before the cast to size_t.
    if (index < 0 || index >= static_cast<std::int32_t>(names.size())) return {};
    return names[static_cast<std::size_t>(index)];
}

std::string IconsDataFile::getSpriteById(IconID id) const {
    for (const auto& icon : icons)
        if (icon.id == id) return icon.sprite;
    return {};
}

std::vector<IconData> IconsDataFile::iconsInFolder(const std::string& folder) {
    std::vector<IconData> all;
    for (std::size_t i = 0; i < names.size(); ++i)
        all.push_back({static_cast<IconID>(i), folder + "/" + std::string(names[i]) + ".svg"});
    return all;
}
