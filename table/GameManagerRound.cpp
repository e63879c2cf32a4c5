// The round: dealer, roles, turns, bets, offers and answers, and the local player's commands.

#include "GameManager.h"

#include "engine/Node.h"
#include "menu/MenuTexts.h"
#include "server_link/ProxyManager.h"
#include "protocol/records/ProtocolNames.h"
#include "table/AnimationManager.h"
#include "table/AudioManager.h"
#include "table/NumberText.h"
#include "table/PlayerControlPanel.h"
#include "table/PlayerPrefab.h"
#include "table/ScenePosition.h"
#include "table/TableManager.h"
#include "table/TableNotice.h"

#include <algorithm>
#include <utility>

using QuorvexUtilities::ServerLink::ServerVariable;

// The seats are cleared before the dealer is set, because PlayerPrefab::startRound hides the
// dealer icon and would wipe a mark made earlier. Both roles stay empty until setMaster and
// changeSlave name the new ones.
void GameManager::startRound(const std::string& id) {
    pendingLanding_ = nullptr;  // the last round's amounts have no place in this one
    for (PlayerPrefab* seat : players_) seat->startRound();
    currentBet_ = 0;
    setDealer(id);
    masterID_ = "";
    slaveID_ = "";
    hideResultPanel();
}

void GameManager::setDealer(const std::string& id) {
    if (PlayerPrefab* seat = seatOf(id)) seat->setDealer();
}

// The id is kept even when no seat is found, while the icon and arrow need a seat. The flag set on
// the seat also keeps its bet panel visible when its bet drops to 0.
void GameManager::setMaster(const std::string& id) {
    PlayerPrefab* seat = seatOf(id);
    if (seat) seat->setMaster();
    masterID_ = id;
    if (seat && references.tableManager) references.tableManager->moveMasterArrow(seat->node());
}

// Needs setMaster to have run in this round: startRound empties masterID_, and the master's
// options are shown only when that id is the local player's.
void GameManager::changeSlave(const std::string& id) {
    slaveID_ = id;
    PlayerPrefab* seat = seatOf(id);
    if (seat) seat->setSlave();
    if (isLocal(masterID_) && references.playerControlPanel) references.playerControlPanel->showMasterOptions();
    if (seat && references.tableManager) references.tableManager->moveSlaveArrow(seat->node());
}

void GameManager::resetPlayerTurns() {
    for (PlayerPrefab* seat : players_) seat->resetTurnIndicators();
}

// A pending landing is settled first, so that its amounts are applied before this turn hides the
// centre display and starts its own action.
void GameManager::playerTurn(const std::string& id, const std::string& action, int offerAmount) {
    settleLanding();
    // Clearing covers the seat about to play as well, so it has to come before setTurn.
    resetPlayerTurns();
    // A fold asked for in an earlier turn must not silence the timer notice in this one.
    if (isLocal(id)) foldAsked_ = false;
    if (PlayerPrefab* seat = seatOf(id)) seat->setTurn();
    if (references.tableManager) references.tableManager->hideOfferPanel();
    if (!isLocal(id) && references.playerControlPanel) references.playerControlPanel->hideButtonsPanel();
    // The action comes last: ANSWER_SLAVE can show the local slave's buttons, and the hide above
    // would take them away again when id is another player.
    proccessPlayerAction(id, action, offerAmount);
}

void GameManager::setStatus(const std::string& id, std::string_view status) {
    if (PlayerPrefab* seat = seatOf(id)) seat->updateStatus(std::string(status));
}

// Null without a table manager; flyCoins then skips the flight and applies the landing at once.
engine::Node* GameManager::centreDisplay() const {
    return references.tableManager ? references.tableManager->references.offerPanel : nullptr;
}

engine::Node* GameManager::offerPanelOf(const PlayerPrefab* seat) {
    return seat ? seat->references.offerPanel : nullptr;
}

// Starts a coin flight and keeps its landing, the change of amounts due when the coins arrive.
// Settling first means that at most one landing is pending. An empty landing gives a flight for
// show only, with nothing stored.
void GameManager::flyCoins(engine::Node* from, engine::Node* to, std::function<void()> landing) {
    settleLanding();
    if (references.animationManager && from && to) {
        std::function<void()> callback;
        if (landing) {
            pendingLanding_ = std::move(landing);
            // The number ties a callback to its own landing. If flight 3 is settled early and
            // flight 4 then takes its place, the callback of 3 finds 4 in pendingFlight_ and does
            // nothing, so the landing of 4 is not run too soon.
            callback = guard([this, flight = ++pendingFlight_] {
                if (flight == pendingFlight_) settleLanding();
            });
        }
        references.animationManager->animateCoins(table::scenePosition(*from), table::scenePosition(*to),
                                                  std::move(callback));
    } else if (landing) {
        landing();  // nothing to fly between: the amounts still have to be right
    }
}

// Applies the pending amounts now instead of when the coins arrive. The member is emptied before
// the call, so a landing runs once, and the flight's own callback later finds nothing to do.
void GameManager::settleLanding() {
    if (auto landing = std::exchange(pendingLanding_, nullptr)) landing();
}

// Takes the offer out of the master's bet and remembers it for the answer. With a bet of 2000 and
// an offer of 500, the seat shows 1500 and currentOffer_ is 500.
void GameManager::offerLanding(int offerAmount) {
    currentOffer_ = offerAmount;
    if (PlayerPrefab* master = getPlayerById(masterID_))
        master->updateBetAmount(master->bet - static_cast<float>(currentOffer_));
    if (references.tableManager) references.tableManager->showCoinsOffer(offerAmount);
}

// The old currentOffer_ must be added back before it is overwritten. Continuing from a bet of 1500
// with 500 offered, a counter-offer of 800 makes the bet 2000 again and currentOffer_ 800; nothing
// is taken off until it is accepted.
void GameManager::counterOfferLanding(int offerAmount) {
    if (PlayerPrefab* master = getPlayerById(masterID_))
        master->updateBetAmount(master->bet + static_cast<float>(currentOffer_));  // the earlier offer goes back
    currentOffer_ = offerAmount;
    if (references.tableManager) references.tableManager->showCoinsCounterOffer(offerAmount);
}

// Shows what an action means at the table. Only BET and WITHDDRAW look at id; the other branches
// find their seats through masterID_ and slaveID_, so the roles must be set first. An action that
// matches no branch changes nothing.
void GameManager::proccessPlayerAction(const std::string& id, const std::string& action, int offerAmount) {
    PlayerControlPanel* controls = references.playerControlPanel;
    AudioManager* audio = references.audioManager;
    if (action == ServerVariable::BET) {
        if (isLocal(id) && controls) controls->showPlayerTurnOptions();
    } else if (action == ServerVariable::WITHDDRAW) {
        setStatus(id, WITHDRAW_STATUS);
        if (audio) audio->playFold();
    } else if (action == ServerVariable::CHALLENGE_SLAVE) {
        if (isLocal(slaveID_) && controls) controls->hideButtonsPanel();
    } else if (action == ServerVariable::ANSWER_SLAVE) {
        if (isLocal(slaveID_) && controls) controls->showSlaveOptions(offerAmount);
        setStatus(masterID_, OFFER_STATUS);
        // The bet and the centre display change in the landing, not here, so the amounts move
        // together with the coins.
        flyCoins(offerPanelOf(getPlayerById(masterID_)), centreDisplay(),
                 [this, offerAmount] { offerLanding(offerAmount); });
        if (audio) audio->playOffer();
    } else if (action == ServerVariable::COUNTER_OFFER) {
        if (isLocal(masterID_) && controls) controls->showCounterOfferOptions(offerAmount);
        setStatus(slaveID_, COUNTER_OFFER_STATUS);
        if (audio) audio->playOffer();
        flyCoins(centreDisplay(), offerPanelOf(getPlayerById(masterID_)),
                 [this, offerAmount] { counterOfferLanding(offerAmount); });
    } else if (action == ServerVariable::ACCEPT) {
        // A bet of 0 also hides the slave's offer panel, as long as that seat is not flagged as
        // master.
        if (PlayerPrefab* slave = seatOf(slaveID_)) slave->updateBetAmount(0);
    } else if (action == ServerVariable::DECLINE) {
        setStatus(slaveID_, CHALLENGE_STATUS);
        if (audio) audio->playChallenge();
        if (PlayerPrefab* master = seatOf(masterID_))
            master->updateBetAmount(master->bet + static_cast<float>(currentOffer_));
    }
}

// The arguments are not read: the seat comes from slaveID_, so changeSlave must have run before.
void GameManager::masterChallenge(const std::string& /*id*/, const std::string& /*action*/, bool /*challenge*/) {
    setStatus(slaveID_, CHALLENGE_STATUS);
    if (references.audioManager) references.audioManager->playChallenge();
}

// Settling first makes sure the offer has left the master's bet and currentOffer_ holds it. A
// decline can then put it back, 1500 + 500 = 2000, while an accept leaves 1500 and sends the coins
// to the slave. These flights carry no landing, as the amounts are already right.
void GameManager::answerMasterOffer(const std::string& id, const std::string& decision, int offerAmount) {
    settleLanding();
    proccessPlayerAction(id, decision, offerAmount);
    if (decision == ServerVariable::DECLINE)
        flyCoins(centreDisplay(), offerPanelOf(getPlayerById(masterID_)), nullptr);
    else if (decision == ServerVariable::ACCEPT)
        flyCoins(centreDisplay(), offerPanelOf(getPlayerById(slaveID_)), nullptr);
}

// The counter-offer's landing has restored the master's full bet, so an accept takes the new
// amount off here: 2000 - 800 = 1200. That landing has to be settled first, or currentOffer_ would
// still hold the earlier offer.
void GameManager::answerCounteOffer(const std::string& id, const std::string& decision) {
    settleLanding();
    proccessPlayerAction(id, decision, 0);
    if (decision != ServerVariable::ACCEPT) return;
    PlayerPrefab* master = getPlayerById(masterID_);
    flyCoins(offerPanelOf(master), offerPanelOf(getPlayerById(slaveID_)), nullptr);
    if (master) master->updateBetAmount(master->bet - static_cast<float>(currentOffer_));
}

// The amount replaces the bet, whereas landings add to it or subtract from it. A 500 offer landing
// after a bet was set to 1500 would wrongly leave 1000, hence the settling first.
void GameManager::changeBet(const std::string& id, float amount) {
    settleLanding();
    if (PlayerPrefab* seat = seatOf(id)) seat->updateBetAmount(amount);
    if (references.audioManager) references.audioManager->playBet();
}

void GameManager::changeBalance(const std::string& id, float amount) {
    if (PlayerPrefab* seat = seatOf(id)) seat->updateBalance(amount);
    keepWallet(id, amount);
}

// Keeps the signed-in user's record in step with the seat; other players' balances are ignored.
void GameManager::keepWallet(const std::string& id, float balance) {
    if (isLocal(id) && proxies_ && proxies_->userProxy.user) proxies_->userProxy.user->Balance = balance;
}

// Tells the local player of a fold they did not ask for. The exchange is evaluated last, so only a
// local withdrawal uses up foldAsked_, and one request silences one fold.
void GameManager::noticeTimerFold(const std::string& id, const std::string& action) {
    if (!isLocal(id) || action != ServerVariable::WITHDDRAW || std::exchange(foldAsked_, false)) return;
    if (references.notice) references.notice->show(menu::text("table_timer_fold"));
}

void GameManager::playerBetAction(const std::string& id, const std::string& action, float balance, float betAmount) {
    settleLanding();
    if (PlayerPrefab* seat = seatOf(id)) {
        // updateBalance clears the seat's status, so it must run before proccessPlayerAction,
        // which may set the fold status.
        seat->updateBalance(balance);
        seat->updateBetAmount(betAmount);
    }
    keepWallet(id, balance);
    noticeTimerFold(id, action);
    if (references.audioManager) references.audioManager->playBet();
    // Holds the highest bet seen this round in whole coins: after 500 and 750.9 it is 750, and a
    // later 600 leaves it there.
    currentBet_ = std::max(currentBet_, table::floorToInt(betAmount));
    // A bet made is not a bet turn: showing the bet buttons again for it would invite a second
    // bet, which the backend refuses.
    if (action != ServerVariable::BET) proccessPlayerAction(id, action, 0);
}

// The flag is raised before sending, so it is already set when the resulting fold comes back to
// noticeTimerFold.
void GameManager::withdraw() {
    foldAsked_ = true;
    if (proxies_) proxies_->gameProxy.sendWithdraw();
}

void GameManager::offer(int value) {
    if (proxies_) proxies_->gameProxy.sendOffer(value);
}

// Only the requested amount is remembered here; the seat's own bet changes through playerBetAction
// or changeBet.
void GameManager::bet(int value) {
    localPlayerBet_ = value;
    if (proxies_) proxies_->gameProxy.sendBet(value);
}

void GameManager::counterOffer(int value) {
    if (proxies_) proxies_->gameProxy.makeCounterOffer(value);
}

void GameManager::respondToOffer(bool accept) {
    if (proxies_) proxies_->gameProxy.respondToOffer(accept);
}

void GameManager::challenge() {
    if (proxies_) proxies_->gameProxy.sendChallenge();
}
