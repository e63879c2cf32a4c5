/*
 * Titles each row by its position in the series, then marks the reached day and the jackpot.
 * Entries of rows must not be null, though a row's own parts may be.
 */
#include "rewards/DailyRewardPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MenuTexts.h"

void DailyRewardRow::select() {
    if (selectedBackground) selectedBackground->setActive(true);
}

void DailyRewardRow::setJackpot() {
    if (jackpotBackground) jackpotBackground->setActive(true);
}

void DailyRewardPanel::show(int selected) {
    node().setActive(true);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->title) menu::show(*rows[i]->title, menu::text("daily_day", std::to_string(i + 1)));
    // Day 3 selects rows[2]; the range check comes first, as 0 minus 1 would turn into a huge
    // index.
    if (selected >= 1 && selected <= static_cast<int>(rows.size())) rows[static_cast<std::size_t>(selected - 1)]->select();
    else
        engine().log().warning("DailyRewardPanel: day " + std::to_string(selected) + " is outside the series of " +
                               std::to_string(rows.size()) + " days");
    if (!rows.empty()) rows.back()->setJackpot();
}

void DailyRewardPanel::hide() { node().setActive(false); }
