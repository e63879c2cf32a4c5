/*
 * Shows the group of buttons that fits the moment and turns presses into GameManager calls. Each
 * group is shown by hiding everything first and then revealing its own buttons. Bet, offer and
 * counter-offer take two steps: the press gives a slider its range and a callback, and the
 * callback sends the chosen amount and hides the controls. The other commands send at once. The
 * card images are filled in order, and resetCards starts that order again.
 */
#include "PlayerControlPanel.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "table/GameManager.h"
#include "table/PlayerPrefab.h"
#include "table/SliderButton.h"

#include <algorithm>
#include <string>

namespace {

void show(engine::Button* button, bool shown) {
    if (button) button->node().setActive(shown);
}

void show(SliderButton* slider, bool shown) {
    if (slider) slider->node().setActive(shown);
}

void setPressable(engine::Button* button, bool pressable) {
    if (button) button->interactable = pressable;
}

// The highlight is the first child not marked destroyed, so a child awaiting removal is passed
// over. A card without live children has no highlight, and callers must accept null.
engine::Node* highlightOf(engine::Image* card) {
    if (!card) return nullptr;
    for (const auto& child : card->node().children())
        if (!child->destroyed()) return child.get();
    return nullptr;
}

}  // namespace

void PlayerControlPanel::start() {
    bindControls();
    hideButtonsPanel();
    resetCards();
}

void PlayerControlPanel::bindControls() {
    using Command = void (PlayerControlPanel::*)();
    const std::pair<engine::Button*, Command> commands[] = {
        {references.betButton, &PlayerControlPanel::bet},
        {references.withdrawButton, &PlayerControlPanel::withdraw},
        {references.challengeButton, &PlayerControlPanel::challenge},
        {references.offerButton, &PlayerControlPanel::offer},
        {references.acceptOfferButton, &PlayerControlPanel::acceptOffer},
        {references.declineOfferButton, &PlayerControlPanel::declineOffer},
        {references.counterOfferButton, &PlayerControlPanel::counterOffer},
    };
    // Runs from both onEnable and start, so buttons already in bound_ are skipped; a second
    // subscription would send the command twice for one press. A null button is not recorded, so a
    // later call can still bind it once it is set.
    for (const auto& [button, command] : commands) {
        if (!button || std::find(bound_.begin(), bound_.end(), button) != bound_.end()) continue;
        bound_.push_back(button);
        // The member pointer is copied into the lambda because the command table is local and gone
        // by the time of a press.
        button->onClick.subscribe(this, guard([this, c = command] { (this->*c)(); }));
    }
}

void PlayerControlPanel::hideButtonsPanel() {
    for (engine::Button* b : {references.betButton, references.withdrawButton, references.challengeButton,
                              references.offerButton, references.acceptOfferButton, references.declineOfferButton,
                              references.counterOfferButton})
        show(b, false);
    for (SliderButton* s :
         {references.betSliderButton, references.offerSlideButton, references.counterOfferSlideButton})
        show(s, false);
    // The slider commands switch their button off while an amount is being chosen. Switching all
    // three on again here means a choice that was never finished does not leave a dead button the
    // next time its group is shown.
    setPressable(references.counterOfferButton, true);
    setPressable(references.offerButton, true);
    setPressable(references.betButton, true);
}

void PlayerControlPanel::showPlayerTurnOptions() {
    hideButtonsPanel();
    show(references.betButton, true);
    show(references.withdrawButton, true);
}

void PlayerControlPanel::showMasterOptions() {
    hideButtonsPanel();
    const GameManager* game = GameManager::Instance;
    const float localBet = game ? seatBet(game->localPlayerID()) : 0.0f;
    // An offer comes out of the local player's own bet, so with a bet of 0 there is nothing to
    // offer and only the challenge button appears. A missing manager or seat also counts as a bet
    // of 0.
    if (std::min(static_cast<float>(settings.minBet), localBet) > 0) show(references.offerButton, true);
    show(references.challengeButton, true);
}

void PlayerControlPanel::showSlaveOptions(int amount) {
    hideButtonsPanel();
    if (references.counterOfferText) references.counterOfferText->text = std::to_string(amount);
    show(references.acceptOfferButton, true);
    show(references.declineOfferButton, true);
    show(references.counterOfferButton, true);
}

// Unlike showSlaveOptions this leaves the counter-offer button hidden, so a counter-offer can only
// be accepted or declined.
void PlayerControlPanel::showCounterOfferOptions(int amount) {
    hideButtonsPanel();
    show(references.declineOfferButton, true);
    show(references.acceptOfferButton, true);
    if (references.counterOfferText) references.counterOfferText->text = std::to_string(amount);
}

void PlayerControlPanel::challenge() {
    if (GameManager::Instance) GameManager::Instance->challenge();
    hideButtonsPanel();
}

void PlayerControlPanel::withdraw() {
    if (GameManager::Instance) GameManager::Instance->withdraw();
    hideButtonsPanel();
}

void PlayerControlPanel::acceptOffer() {
    if (GameManager::Instance) GameManager::Instance->respondToOffer(true);
    hideButtonsPanel();
}

void PlayerControlPanel::declineOffer() {
    if (GameManager::Instance) GameManager::Instance->respondToOffer(false);
    hideButtonsPanel();
}

void PlayerControlPanel::bet() {
    SliderButton* slider = references.betSliderButton;
    const GameManager* game = GameManager::Instance;
    if (!slider || !game) return;
    // Blocks a second press, which would set the slider up again while an amount is being chosen.
    setPressable(references.betButton, false);
    // Added as long long because a current bet near the int limit plus minBet would overflow an
    // int. With a current bet of 1500 and minBet 500 the slider starts at 2000.
    const long long raise = static_cast<long long>(game->currentBet()) + settings.minBet;
    const float lower = static_cast<float>(std::max<long long>(settings.minBet, raise));
    // A current bet so high that the lowest raise is above the table's limit leaves the lowest
    // raise as the only amount; the backend judges it.
    const float upper = std::max(lower, static_cast<float>(settings.maxBet));
    slider->init(lower, upper, guard([this](int amount) {
        // The manager is looked up again because the callback runs later, when the one checked
        // above may be gone.
        if (GameManager::Instance) GameManager::Instance->bet(amount);
        hideButtonsPanel();
        setPressable(references.betButton, true);
    }));
}

void PlayerControlPanel::offer() {
    SliderButton* slider = references.offerSlideButton;
    const GameManager* game = GameManager::Instance;
    if (!slider || !game) return;
    setPressable(references.offerButton, false);
    const float localBet = seatBet(game->localPlayerID());
    // The lower end is capped by the bet so that the range never turns upside down: with minBet
    // 500, a bet of 300 gives 300 to 300, and a bet of 2000 gives 500 to 2000.
    slider->init(std::min(static_cast<float>(settings.minBet), localBet), localBet, guard([this](int amount) {
        if (GameManager::Instance) GameManager::Instance->offer(amount);
        hideButtonsPanel();
        setPressable(references.offerButton, true);
    }));
}

void PlayerControlPanel::counterOffer() {
    SliderButton* slider = references.counterOfferSlideButton;
    const GameManager* game = GameManager::Instance;
    if (!slider || !game) return;
    setPressable(references.counterOfferButton, false);
    // The master's bet before the pending offer was taken from it.
    const float upper = seatBet(game->masterID()) + static_cast<float>(game->currentOffer());
    // With a master's bet of 800 left after an offer of 200, the upper end is 1000 and the range
    // 500 to 1000. The minimum is capped by the upper end, as in offer().
    slider->init(std::min(static_cast<float>(settings.minBet), upper), upper, guard([this](int amount) {
        if (GameManager::Instance) GameManager::Instance->counterOffer(amount);
        hideButtonsPanel();
        setPressable(references.counterOfferButton, true);
    }));
}

void PlayerControlPanel::resetCards() {
    cardIndex = 0;
    for (engine::Image* card : references.cards) {
        if (!card) continue;
        card->node().setActive(false);
        if (engine::Node* highlight = highlightOf(card)) highlight->setActive(false);
    }
}

void PlayerControlPanel::setCard(const std::string& sprite) {
    // The position advances even when the image is missing or the row is full, so later cards keep
    // their own places. Only resetCards takes it back to 0, so it has to run before a new hand is
    // dealt.
    const auto index = static_cast<std::size_t>(cardIndex);
    ++cardIndex;
    if (index >= references.cards.size() || !references.cards[index]) return;
    references.cards[index]->sprite = sprite;
    references.cards[index]->node().setActive(true);
}

void PlayerControlPanel::showCardHighlight(std::size_t index) {
    if (index >= references.cards.size()) return;
    if (engine::Node* highlight = highlightOf(references.cards[index])) highlight->setActive(true);
}

// Reads the bet from the player's seat widget; without a manager or a seat for the id it is 0,
// which callers treat as no bet.
float PlayerControlPanel::seatBet(const std::string& playerId) const {
    const GameManager* game = GameManager::Instance;
    const PlayerPrefab* seat = game ? game->getPlayerById(playerId) : nullptr;
    return seat ? seat->bet : 0.0f;
}
