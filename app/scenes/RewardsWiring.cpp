/*
 * Sets up three separate reward panels on the main menu's nodes and ties them to the menu. Each
 * helper adds its components and fills their pointers from the layout. Data then arrives in two
 * ways: the countdown and daily rewards are driven by events the menu raises, while the wheel is
 * reached through a node pointer stored in the menu. Prizes, daily rows and marks are lists read
 * from the layout's children, so child order there is list order here.
 */
#include "app/scenes/RewardsWiring.h"

#include "app/scenes/ButtonWiring.h"
#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "rewards/DailyRewardPanel.h"
#include "rewards/Prize.h"
#include "rewards/RewardPanel.h"
#include "rewards/WheelManager.h"
#include "rewards/WheelPanel.h"

namespace app {

namespace {

// The claim button is kept as a node but the wheel button as a Button component, so only the
// latter is required to have one at this point; onClick then requires it of both.
RewardPanel& wireRewardPanel(engine::Node& node) {
    auto& panel = node.add<RewardPanel>();
    panel.counterText = &node.child("CounterPanel/CounterText").require<engine::Text>();
    panel.rewardAmount = &node.child("RewardAmount").require<engine::Text>();
    panel.counterPanel = &node.child("CounterPanel");
    panel.wheelIcon = &node.child("WheelIcon");
    panel.claimButton = &node.child("ClaimButton");
    panel.wheelButton = &node.child("WheelButton").require<engine::Button>();
    panel.coinIcon = &node.child("CoinIcon");
    // Stores the "Done" child of each mark, not the mark itself, so the panel can show or hide the
    // tick while the mark stays visible.
    for (const auto& mark : node.child("Marks").children()) panel.marks.push_back(&mark->child("Done"));
    onClick(node, "ClaimButton", [&panel] { panel.claimReward(); });
    onClick(node, "WheelButton", [&panel] { panel.showLuckyWheel(); });
    return panel;
}

DailyRewardPanel& wireDailyPanel(engine::Node& node) {
    auto& panel = node.add<DailyRewardPanel>();
    // Each day in the layout gets its own row component. All four children must be there: a day
    // lacking, say, "Amount" throws before its row is added to the list.
    for (const auto& day : node.child("Rows").children()) {
        auto& row = day->add<DailyRewardRow>();
        row.selectedBackground = &day->child("SelectedBackground");
        row.jackpotBackground = &day->child("JackpotBackground");
        row.title = &day->child("Title").require<engine::Text>();
        row.amount = &day->child("Amount").require<engine::Text>();
        panel.rows.push_back(&row);
    }
    onClick(node, "OkButton", [&panel] { panel.hide(); });
    onClick(node, "CloseButton", [&panel] { panel.hide(); });
    return panel;
}

WheelPanel& wireWheelPanel(engine::Node& node, const Settings& settings) {
    // The manager and the panel sit on the same node. The manager is made first because the panel
    // needs a pointer to it.
    auto& manager = node.add<WheelManager>();
    manager.wheelDataFile = WheelDataFile::from(settings.wheel);
    manager.wheelPanel = &node;
    manager.wheel = &node.child("Wheel");
    manager.spinButton = &node.child("SpinButton").require<engine::Button>();
    // The caption is a Text on the button's own node, unlike the hub, whose label is a child.
    manager.spinButtonText = &node.child("SpinButton").require<engine::Text>();
    manager.hubButton = &node.child("Hub").require<engine::Button>();
    manager.hubLabel = &node.child("Hub/Label").require<engine::Text>();
    manager.spinHint = &node.child("SpinHint");
    // The slots are children of "Wheel" itself, and prizes[i] is the i-th slot. Reordering them in
    // the layout changes which prize an index means.
    for (const auto& slot : node.child("Wheel/Slots").children()) {
        auto& prize = slot->add<Prize>();
        prize.selected = &slot->child("Selected");
        prize.icon = &slot->child("Icon").require<engine::Image>();
        prize.text = &slot->child("Text").require<engine::Text>();
        manager.prizes.push_back(&prize);
    }
    manager.effectPlayer = &node.child("Effects").require<engine::AudioSource>();
    manager.spinningLoop = settings.assets.wheel.spinningLoop;
    manager.victory = settings.assets.wheel.victory;

    auto& panel = node.add<WheelPanel>();
    panel.wheelManager = &manager;
    panel.icon = settings.assets.wheel.wheelIcon;
    // The wheel's settings are split: the manager takes the wheel data made from them, and the
    // panel takes the time limit for an answer.
    panel.answerTimeout = settings.wheel.answerTimeout;
    panel.friendsBonusText = &node.child("FriendsBonusText").require<engine::Text>();
    panel.wheelBonusText = &node.child("WheelBonusText").require<engine::Text>();
    panel.resultBonusText = &node.child("ResultBonusText").require<engine::Text>();
    onClick(node, "CloseButton", [&panel] { panel.hide(); });
    return panel;
}

}  // namespace

void wireRewards(engine::Node& menuRoot, MainMenuManager& menu, const Settings& settings) {
    auto& rewardPanel = wireRewardPanel(menuRoot.child("Header/RewardPanel"));
    // The event's data goes straight to setInfo, so the two signatures must match. The panel is
    // the subscriber, as the daily panel is for its own event below.
    menu.onRewardCountdownReceived.subscribe(&rewardPanel, &RewardPanel::setInfo);
    auto& daily = wireDailyPanel(menuRoot.child("DailyRewardPanel"));
    menu.onDailyRewardDue.subscribe(&daily, &DailyRewardPanel::show);
    wireWheelPanel(menuRoot.child("WheelPanel"), settings);
    // The menu keeps the node rather than the WheelPanel component, whose reference is dropped on
    // the line above.
    menu.wheelPanel = &menuRoot.child("WheelPanel");
}

}  // namespace app
