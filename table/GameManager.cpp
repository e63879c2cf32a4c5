/*
 * Builds the table from the user and room the network proxies already hold, then lets their events
 * change it. A seated player exists in three places that have to change together: the widget in
 * players_, the taken flag in playerOrder and the count in currentSeatIndex; addPlayer and
 * removePlayer keep them in step. proxies_ is null without a network and again after onDestroy, so
 * code that runs later tests it first. Delayed work, such as the ready message, the report
 * cool-down and the restart of the video conference, runs in routines that read the shared state
 * again after each wait.
 */
#include "GameManager.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "server_link/NetworkManager.h"
#include "table/PlayerPrefab.h"
#include "table/PlayerControlPanel.h"
#include "table/ScenePosition.h"
#include "table/TableManager.h"
#include "table/TemplateCopy.h"
#include "video/VideoConferenceController.h"

#include <algorithm>

GameManager::GameManager() { Instance = this; }

// Instance is cleared only while it still points here, so a controller created before this one is
// gone keeps its place.
GameManager::~GameManager() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::start() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network) {
        engine().log().error("Game Manager found no Network Manager: the table cannot follow the game");
        return;
    }
    // Has to be set before the two calls below, which use it without a test.
    proxies_ = &network->proxyManager;
    initRoom();
    linkHandlers();
}

void GameManager::onDestroy() {
    linked_.clear();  // the link may have gone first: then its events took their callbacks along
    proxies_ = nullptr;
    engine().log().info("Destroyed Game Manager");
}

void GameManager::linkHandlers() {
    // Each subscription is held in linked_, so one clear() in onDestroy drops them together.
    auto link = [this](auto& event, auto method) { linked_.on(event, this, method); };
    auto& user = proxies_->userProxy;
    auto& room = proxies_->roomProxy;
    auto& game = proxies_->gameProxy;
    link(user.onUserReceived, &GameManager::userReceived);
    link(room.onPlayerJoinedReceived, &GameManager::addPlayer);
    link(room.onPlayerLeftReceived, &GameManager::removePlayer);
    link(room.onChatModeChangeReceived, &GameManager::chatModeChanged);
    link(game.onRoundStartReceived, &GameManager::startRound);
    link(game.onGotHandReceived, &GameManager::gotHand);
    link(game.onMasterReceived, &GameManager::setMaster);
    link(game.onSlaveReceived, &GameManager::changeSlave);
    link(game.onBetChangeReceived, &GameManager::changeBet);
    link(game.onBalanceChangeReceived, &GameManager::changeBalance);
    link(game.onPlayerBetActionReceived, &GameManager::playerBetAction);
    link(game.onPlayerTurnReceived, &GameManager::playerTurn);
    link(game.onMasterChallengeReceived, &GameManager::masterChallenge);
    link(game.onOfferAnswerMasterReceived, &GameManager::answerMasterOffer);
    link(game.onCounterOfferAnswerReceived, &GameManager::answerCounteOffer);
    link(game.onCardShowupReceived, &GameManager::cardShowup);
}

void GameManager::initRoom() {
    const auto& user = proxies_->userProxy.user;
    // Has to come before setPlayers, which finds the local player by this id. Without a user it
    // stays empty.
    localPlayerID_ = user ? user->id : std::string{};
    setPlayers(proxies_->roomProxy.players());
    hideResultPanel();
    if (auto* table = references.tableManager) {
        table->hideArrows();
        table->hideOfferPanel();
    }
    startRoutine(wait());
    if (auto* video = references.videoConferenceController) video->StartConference();
}

engine::Routine GameManager::wait() {
    co_await engine::seconds(settings.readyDelay);
    // Tested after the wait, because onDestroy may have cleared proxies_ in the meantime.
    if (proxies_) proxies_->gameProxy.sendReady();
}

void GameManager::setPlayers(const std::vector<RoomPlayer>& roomPlayers) {
    players_.clear();
    for (PlayerPrefab* t : {references.playerPrefabTop, references.playerPrefabBottom})
        if (t) t->node().setActive(false);

    // The local player first, then those listed after, then those listed before, nearest first.
    std::vector<RoomPlayer> seating;
    // The list's size stands for "not found yet". If the local player is not in the list, seating
    // stays empty and nobody is seated here.
    std::size_t local = roomPlayers.size();
    for (std::size_t i = 0; i < roomPlayers.size(); ++i) {
        if (local == roomPlayers.size() && roomPlayers[i].id == localPlayerID_) local = i;
        if (local != roomPlayers.size()) seating.push_back(roomPlayers[i]);
    }
    // Walks back from the entry before the local player to the first. With A, B, L, C, D and L
    // local, the order becomes L, C, D, B, A, which on an empty table gives seats 0 to 4.
    if (local != roomPlayers.size())
        for (std::size_t i = local; i-- > 0;) seating.push_back(roomPlayers[i]);

    for (const auto& p : seating) addPlayer(p);
}

void GameManager::addPlayer(const RoomPlayer& roomPlayer) {
    // The lowest free seat is taken, so a gap is filled before higher seats: with 0, 2 and 3
    // taken, the next player gets seat 1.
    const auto free = std::find(playerOrder.begin(), playerOrder.end(), false);
    if (free == playerOrder.end()) {
        // Six seats: a seventh widget would cover seat 0 and free it when it left.
        engine().log().warning("No free seat at the table for player " + roomPlayer.id);
        return;
    }
    const auto seat = static_cast<int>(free - playerOrder.begin());
    const bool upper = seat >= 2 && seat <= 4;
    PlayerPrefab* original = upper ? references.playerPrefabTop : references.playerPrefabBottom;
    if (!original || !references.playersParent) {
        engine().log().error("Game Manager has no seat template or no parent for the seats");
        return;
    }
    *free = true;

    engine::Node& copy = engine().instantiate(original->node(), *references.playersParent);
    copy.setName("Seat" + std::to_string(seat));
    // Finds the copy's own seat widget; `original` still belongs to the template and must not be
    // filled in for a player.
    PlayerPrefab* widget = table::counterpart(original->node(), copy, original);
    if (!widget) {
        // Undo the reservation: the copy goes and the seat is free again, and neither players_ nor
        // the count has been touched yet.
        engine().log().error("Game Manager's seat template lost its seat widget");
        copy.destroy();
        *free = false;
        return;
    }
    widget->retarget(original->node(), copy);
    widget->init(roomPlayer.id, roomPlayer.name, roomPlayer.id == localPlayerID_, roomPlayer.balance,
                 roomPlayer.avatar_url, roomPlayer.is_bot);
    widget->level = roomPlayer.level;
    players_.push_back(widget);
    const auto anchor = static_cast<std::size_t>(seat);
    // A missing anchor is no error: the widget then stays where the copy was made.
    if (anchor < references.playerSeats.size() && references.playerSeats[anchor])
        table::setScenePosition(copy, table::scenePosition(*references.playerSeats[anchor]));
    widget->seatIndex = seat;
    // Despite its name this is the number of seated players, which seatedCount() returns, and not
    // the seat just given.
    ++currentSeatIndex;
}

// An id without a widget, such as a player turned away from a full table, is ignored before the
// count goes down. The widget leaves players_ before its node is destroyed, so that lookups by id
// no longer find it.
void GameManager::removePlayer(const RoomPlayer& roomPlayer) {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [&](const PlayerPrefab* p) { return p->id == roomPlayer.id; });
    if (it == players_.end()) return;
    PlayerPrefab* widget = *it;
    players_.erase(it);
    widget->node().destroy();
    --currentSeatIndex;
    if (widget->seatIndex >= 0 && widget->seatIndex < SEATS)
        playerOrder[static_cast<std::size_t>(widget->seatIndex)] = false;
}

// Returns null without a log entry, for callers to whom an absent player is normal; seatOf is the
// same lookup with a warning.
PlayerPrefab* GameManager::getPlayerById(const std::string& id) const {
    const auto it = std::find_if(players_.begin(), players_.end(), [&](const PlayerPrefab* p) { return p->id == id; });
    return it == players_.end() ? nullptr : *it;
}

bool GameManager::isSeatTaken(int seat) const {
    // The range is tested first, so a negative or too large seat never reaches the array and
    // counts as not taken.
    return seat >= 0 && seat < SEATS && playerOrder[static_cast<std::size_t>(seat)];
}

PlayerPrefab* GameManager::seatOf(const std::string& id) const {
    PlayerPrefab* seat = getPlayerById(id);
    if (!seat) engine().log().warning("No seat at the table for player " + (id.empty() ? "(none)" : id));
    return seat;
}

std::string GameManager::conferenceAddress() const {
    // The conditional makes a temporary optional, which the const reference keeps alive until the
    // return. Without proxies or table information the address is "0".
    const auto& info = proxies_ ? proxies_->roomProxy.tableInfo : std::nullopt;
    return std::to_string(info ? info->lobby_code : 0);
}

std::optional<video::SeatVideo> GameManager::seatVideo(const std::string& playerId) {
    PlayerPrefab* seat = getPlayerById(playerId);
    if (!seat) return std::nullopt;
    // `platform` is handed out by address, so the result must not be used after the seat's widget
    // is gone.
    return video::SeatVideo{seat->references.androidDisplayImage, seat->references.IOSDisplayImage, &seat->platform};
}

void GameManager::userReceived(const User& user) {
    // The seat is found by its local flag and not by the record's id; before the local player is
    // seated the balance is dropped here.
    const auto it =
        std::find_if(players_.begin(), players_.end(), [](const PlayerPrefab* p) { return p->isLocalPlayer; });
    if (it != players_.end()) (*it)->updateBalance(user.Balance);
}

void GameManager::chatModeChanged(const ChatModeResponse& response) {
    if (PlayerPrefab* seat = seatOf(response.player_id)) seat->toggleVideo(response.value);
}

void GameManager::report(const std::string& id, std::function<void()> sent,
                         std::function<void(const QuorvexUtilities::ServerLink::ApiError&)> refused) {
    if (proxies_) proxies_->roomProxy.report(id, std::move(sent), std::move(refused));
    // The cool-down starts with the call and does not wait for the backend's answer, so a refused
    // report holds it too.
    hasReported_ = true;
    reportedAt_ = engine().time();
    startRoutine(reportCooldown());
}

double GameManager::reportTimeLeft() const {
    if (!hasReported_) return 0;
    // With a report at 100 s and a cool-down of 310 s, 160 s are left at 250 s. The floor of 0
    // covers the moment when the time is up but the routine has not yet cleared the flag.
    return std::max(0.0, reportedAt_ + settings.reportCooldown - engine().time());
}

engine::Routine GameManager::reportCooldown() {
    co_await engine::seconds(settings.reportCooldown);
    hasReported_ = false;
}

void GameManager::addBot() {
    if (proxies_) proxies_->roomProxy.addBot();
}

void GameManager::resetVideoConference() {
    engine().log().info("Game Manager restarts the video conference");
    if (engine::Node* icon = references.gameHUD.callDisconnectIcon) icon->setActive(true);
    // Stays set until initCallTest makes its check; videoResetPending() reports it to the
    // conference.
    videoResetPending_ = true;
    startRoutine(initCallTest());
}

void GameManager::remotePicturesPlaying() {
    // Only the icon changes: a restart check already waiting still runs and decides by the
    // pictures present then.
    if (engine::Node* icon = references.gameHUD.callDisconnectIcon) icon->setActive(false);
}

engine::Routine GameManager::initCallTest() {
    // Gives the running conference time to recover before it is replaced. With the default
    // settings a new one starts after 40 + 5 = 45 seconds.
    co_await engine::seconds(settings.restartCheckTime);
    videoResetPending_ = false;
    // Read after the wait, since the conference in use may have changed during it.
    VideoConferenceController* current = references.videoConferenceController;
    engine::Node* icon = references.gameHUD.callDisconnectIcon;
    // A remote view whose pictures stalled is no picture back.
    if (current && current->liveRemoteViewCount() > 0) {
        if (icon) icon->setActive(false);
        co_return;
    }
    if (icon) icon->setActive(true);  // pictures that came for a moment have stalled again
    // Taken before the conference is destroyed, so that the new one can go to the same place in
    // the scene.
    engine::Node* parent = current ? current->node().parent() : nullptr;
    if (current) {
        current->node().destroy();
        // Cleared at once, so that nobody reaches the destroyed conference during the delay below.
        references.videoConferenceController = nullptr;
    }
    co_await engine::seconds(settings.restartDelay);
    VideoConferenceController* prefab = references.videoCallPrefab;
    // Without an old conference to take the place from, the new one goes beside its template.
    if (!parent && prefab) parent = prefab->node().parent();
    if (!prefab || !parent) {
        engine().log().error("Game Manager cannot start a new video conference: it has no conference template");
        co_return;
    }
    engine::Node& copy = engine().instantiate(prefab->node(), *parent);
    // A copy of an inactive template would otherwise stay inactive.
    copy.setActive(true);
    auto* conference = table::counterpart(prefab->node(), copy, prefab);
    references.videoConferenceController = conference;
    // The icon stays on here; remotePicturesPlaying() hides it once pictures arrive.
    if (conference) conference->StartConference();
}
