/*
 * Draws one player's seat and holds the values behind it, such as the balance, the bet and the
 * turn clock. init fills in the player and then runs startRound, which returns the seat to its
 * state before any role, bet or turn; the table controller's calls build on that. Most setters
 * store the value first and then redraw from it, so other code can read bet and balance directly.
 * The local player's seat differs: it shows the balance in the status panel and does not reveal
 * cards here. A seat made from a template is cloned first and then retargeted to its own elements.
 */
#include "PlayerPrefab.h"

#include "engine/Avatar.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "localization/LocalizationManager.h"
#include "menu/MyUtilities.h"
#include "table/GameManager.h"
#include "table/IconsDataFile.h"
#include "table/NumberText.h"
#include "table/ProfilePanelView.h"
#include "table/TemplateCopy.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string_view>

namespace {

struct StatusWord {
    std::string_view word;
    const char* textId;
    IconID icon;
};

// Each status word with its text id and icon. Words are compared exactly, and one without a row
// here is not drawn by updateStatus.
constexpr std::array<StatusWord, 4> statusWords = {{
    {GameManager::WITHDRAW_STATUS, "table_status_withdraw", IconID::StatusWithdraw},
    {GameManager::OFFER_STATUS, "table_status_offer", IconID::StatusOffer},
    {GameManager::CHALLENGE_STATUS, "table_status_challenge", IconID::StatusChallenge},
    {GameManager::COUNTER_OFFER_STATUS, "table_status_ask", IconID::StatusAsk},
}};

// A null reference is skipped, so a seat may lack any of its parts. The template below does the
// same for elements, switching the node they sit on.
void show(engine::Node* node, bool shown) {
    if (node) node->setActive(shown);
}

template <typename Element>
void show(Element* element, bool shown) {
    if (element) element->node().setActive(shown);
}

}  // namespace

// Copies only the wiring and settings. The references still point at the original's elements until
// retarget runs, while player data and boundButton_ start afresh, so the copy can subscribe to its
// own button.
std::unique_ptr<engine::Component> PlayerPrefab::clone() const {
    auto copy = std::make_unique<PlayerPrefab>();
    copy->references = references;
    copy->settings = settings;
    return copy;
}

// Moves each reference from the original's tree to the same element in the copy. A new member of
// References needs a line here too, or the copy would keep drawing on the original. The
// using-declaration is needed because this method's name would otherwise hide the free function.
void PlayerPrefab::retarget(const engine::Node& original, engine::Node& copy) {
    auto& r = references;
    using table::retarget;
    retarget(original, copy, r.profilePic);
    retarget(original, copy, r.androidDisplayImage);
    retarget(original, copy, r.IOSDisplayImage);
    retarget(original, copy, r.timerFrame);
    retarget(original, copy, r.timerText);
    retarget(original, copy, r.winFrame);
    retarget(original, copy, r.winPanel);
    retarget(original, copy, r.dealerIcon);
    retarget(original, copy, r.bossIcon);
    retarget(original, copy, r.offerPanel);
    retarget(original, copy, r.offerAmountText);
    retarget(original, copy, r.statusIcon);
    retarget(original, copy, r.statusText);
    retarget(original, copy, r.statusPanel);
    retarget(original, copy, r.cardsHolder);
    retarget(original, copy, r.cards);
    retarget(original, copy, r.profileButton);
    retarget(original, copy, r.nameText);
    retarget(original, copy, r.coinsText);
}

// May run repeatedly: boundButton_ remembers the button already subscribed to, so one tap does not
// open the profile several times.
void PlayerPrefab::bindControls() {
    if (references.profileButton && references.profileButton != boundButton_) {
        boundButton_ = references.profileButton;
        boundButton_->onClick.subscribe(this, guard([this] { ViewProfile(); }));
    }
}

void PlayerPrefab::init(const std::string& playerId, const std::string& name, bool local, float playerBalance,
                        const std::string& pictureUrl, bool bot) {
    // The fields are set before anything is drawn, as showCoins and updateStatus read balance and
    // isLocalPlayer.
    id = playerId;
    playerName = name;
    balance = playerBalance;
    avatarUrl = pictureUrl;
    isBot = bot;
    isLocalPlayer = local;
    if (references.nameText) references.nameText->text = playerName;
    show(references.coinsText, !isLocalPlayer);
    showCoins();
    updateStatus();
    startRound();
    node().setActive(true);
    const GameManager* game = GameManager::Instance;
    if (references.profilePic && game && game->references.avatars)
        references.profilePic->texture = game->references.avatars->paint(id, playerName);
    // Comes after the painted avatar, which fills the picture until the download replaces it.
    startRoutine(MyUtilities::downloadImage(references.profilePic, avatarUrl));
}

// Both role flags are dropped along with their signs. The card holder is shown again because a
// fold hides it, with the single cards hidden so that the deal can reveal them one by one.
void PlayerPrefab::startRound() {
    cardIndex = 0;
    bet = 0;
    show(references.dealerIcon, false);
    hideOfferPanel();
    show(references.bossIcon, false);
    isSlave_ = false;
    isMaster = false;
    resetTurnIndicators();
    show(references.winFrame, false);
    show(references.winPanel, false);
    hideCards();
    show(references.cardsHolder, true);
    updateStatus();
}

// An empty action clears the status, a known word shows its text and icon, and an unknown word
// leaves what was there. The local seat then always gets its balance as the text, so after a fold
// it shows the fold icon beside its coins.
void PlayerPrefab::updateStatus(const std::string& action) {
    engine::Text* text = references.statusText;
    if (action.empty()) {
        if (text) text->text = "";
        show(references.statusPanel, false);
        show(references.statusIcon, false);
    } else if (const auto* status = std::find_if(statusWords.begin(), statusWords.end(),
                                                 [&](const StatusWord& s) { return s.word == action; });
               status != statusWords.end()) {
        // A fold hides the whole hand through its holder; startRound brings the holder back.
        if (status->icon == IconID::StatusWithdraw) show(references.cardsHolder, false);
        using QuorvexUtilities::Localization::LocalizationManager;
        if (text) {
            const LocalizationManager* language = LocalizationManager::Instance;
            // Without a localization manager the text id itself is shown, so the panel is not left
            // blank.
            text->text = language ? language->currentLanguage.getValueById(status->textId) : status->textId;
            text->rightToLeft = language && language->currentLanguage.isRTL;
            if (language && !language->currentFont.empty()) text->font = language->currentFont;
        }
        if (references.statusIcon) {
            const GameManager* game = GameManager::Instance;
            const IconsDataFile* icons = game ? game->references.iconDataFile : nullptr;
            references.statusIcon->sprite = icons ? icons->getSpriteById(status->icon) : std::string{};
        }
        show(references.statusIcon, true);
        show(references.statusPanel, true);
    }
    // Runs last to replace the status text set above, and turns right-to-left off again because an
    // amount follows.
    if (isLocalPlayer) {
        if (text) {
            text->text = MyUtilities::coinsToString(balance);
            text->rightToLeft = false;
        }
        show(references.statusPanel, true);
    }
}

// The amount is the new total, not a change. At 0 the panel goes away, except for the master: one
// who bets 500 and offers all of it keeps a visible panel at 0.
void PlayerPrefab::updateBetAmount(float amount) {
    bet = amount;
    if (amount == 0 && !isMaster) {
        hideOfferPanel();
        return;
    }
    show(references.offerPanel, true);
    if (references.offerAmountText) references.offerAmountText->text = table::generalNumber(amount);
}

// Updating the status with no action wipes a shown status on other players' seats and refreshes
// the balance on the local one. A status that should stay must be set after this call.
void PlayerPrefab::updateBalance(float amount) {
    balance = amount;
    showCoins();
    updateStatus();
}

void PlayerPrefab::showCoins() {
    if (references.coinsText) references.coinsText->text = MyUtilities::coinsToString(balance);
}

void PlayerPrefab::hideOfferPanel() { show(references.offerPanel, false); }

// Does not restart the clock; resetTurnIndicators has to run first, as GameManager::playerTurn
// does, or the count goes on from the old time.
void PlayerPrefab::setTurn() {
    myTurn_ = true;
    if (references.timerFrame) references.timerFrame->fillAmount = 1;
    showSecondsLeft();
}

void PlayerPrefab::resetTurnIndicators() {
    myTurn_ = false;
    currenTime_ = 0;
    if (references.timerFrame) references.timerFrame->fillAmount = 0;
    show(references.timerText, false);
}

// The fill is the share of time left: with a turnDuration of 20, after 5 seconds it is 1 - 5/20 =
// 0.75. turnDuration must be above 0 for the division.
void PlayerPrefab::updateTimerFrame(float deltaTime) {
    if (!myTurn_) return;
    currenTime_ += deltaTime;
    // The time keeps counting after the fill is empty: what a late turn means is the backend's call.
    if (references.timerFrame)
        references.timerFrame->fillAmount = std::clamp(1 - currenTime_ / settings.turnDuration, 0.0f, 1.0f);
    showSecondsLeft();
}

// With a turnDuration of 20, 5.5 seconds gone leave 14.5, shown as 15. A late turn stays at 0
// instead of going negative.
void PlayerPrefab::showSecondsLeft() {
    engine::Text* text = references.timerText;
    if (!text) return;
    // Rounded up: "1" stays until the time is really out, then "0".
    const auto left = static_cast<int>(std::ceil(std::max(0.0f, settings.turnDuration - currenTime_)));
    text->text = std::to_string(left);
    show(text, true);
}

void PlayerPrefab::setMaster() {
    isMaster = true;
    show(references.bossIcon, true);
}

void PlayerPrefab::setSlave() { isSlave_ = true; }

void PlayerPrefab::setDealer() { show(references.dealerIcon, true); }

void PlayerPrefab::setWinner() {
    show(references.winPanel, true);
    show(references.winFrame, true);
}

void PlayerPrefab::hideCards() {
    for (engine::Node* card : references.cards) show(card, false);
}

// The local hand is drawn by PlayerControlPanel, so that seat is skipped. Negative indexes are
// refused before the cast, which would turn -1 into a huge number; an index past the last card
// does nothing.
void PlayerPrefab::showCard(int index) {
    if (isLocalPlayer || index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (i < references.cards.size()) show(references.cards[i], true);
}

// Any platform other than "ios" uses the Android image. Switching off hides only the image for the
// current platform, so platform must not change while the video is shown.
void PlayerPrefab::toggleVideo(bool isOn) {
    engine::RawImage* image = platform == "ios" ? references.IOSDisplayImage : references.androidDisplayImage;
    show(image, isOn);
}

// Does nothing without a table controller or a profile panel. A level of 0 or less is passed as
// empty text rather than as a number.
void PlayerPrefab::ViewProfile() {
    const GameManager* game = GameManager::Instance;
    ProfilePanelView* panel = game ? game->references.gameHUD.profilePanel : nullptr;
    if (!panel) return;
    panel->setProfile(id, playerName, references.profilePic ? references.profilePic->texture.value() : nullptr,
                      level > 0 ? std::to_string(level) : std::string{},
                      MyUtilities::coinsToString(balance), isLocalPlayer, isBot);
}
