#pragma once
// The controller of the table scene. It seats the players (the local player on seat 0), follows
// joins and departures, keeps the round's identities and amounts, and turns every game
// notification into changes on the seats, the local player's controls and the table's effects.
// It also says "ready" after entering, sends reports with a cool-down, forwards the bot command,
// and restarts the video conference when it has lost every remote picture.
//
// Exactly one exists while the table scene is loaded; the table's components reach it through
// Instance. Its handlers are subscribed on start and removed on destruction, in one order.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/SettingsFields.h"
#include "protocol/records/GameRecords.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/records/UserRecords.h"
#include "video/ConferenceTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AvatarPainter;
class Image;
class Node;
}  // namespace engine
namespace QuorvexUtilities::ServerLink {
class ApiError;
class ProxyManager;
}

class AnimationManager;
class AudioManager;
class CardsDataFile;
class IconsDataFile;
class PlayerControlPanel;
class PlayerPrefab;
class ProfilePanelView;
class TableManager;
class TableNotice;
class VideoConferenceController;

class GameManager : public engine::Component, public video::ConferenceTable {
public:
    using RoomPlayer = QuorvexUtilities::ServerLink::RoomPlayer;
    using User = QuorvexUtilities::ServerLink::User;
    using ChatModeResponse = QuorvexUtilities::ServerLink::ChatModeResponse;
    using HandResponse = QuorvexUtilities::ServerLink::HandResponse;
    using CardShowupResponse = QuorvexUtilities::ServerLink::CardShowupResponse;

    // The status words the table writes on a seat.
    static constexpr std::string_view OFFER_STATUS = "Offer";
    static constexpr std::string_view CHALLENGE_STATUS = "Challenge";
    static constexpr std::string_view COUNTER_OFFER_STATUS = "Ask";
    static constexpr std::string_view WITHDRAW_STATUS = "Fold";
    static constexpr int SEATS = 6;

    // The controller of the loaded table scene; set on creation, cleared when it goes.
    inline static thread_local GameManager* Instance = nullptr;  // per engine thread, as LongLived's

    // The heads-up display's pieces that the table uses.
    struct HudPieces {
        engine::Node* callDisconnectIcon = nullptr;  // shown while the video conference restarts
        ProfilePanelView* profilePanel = nullptr;    // opened by a tap on a seat
    };

    struct References {
        TableManager* tableManager = nullptr;
        PlayerControlPanel* playerControlPanel = nullptr;
        AnimationManager* animationManager = nullptr;
        VideoConferenceController* videoCallPrefab = nullptr;            // template of a new conference
        VideoConferenceController* videoConferenceController = nullptr;  // the one in use
        HudPieces gameHUD;
        AudioManager* audioManager = nullptr;
        PlayerPrefab* playerPrefabTop = nullptr;     // template of seats 2, 3 and 4
        PlayerPrefab* playerPrefabBottom = nullptr;  // template of seats 0, 1 and 5
        std::vector<engine::Node*> playerSeats;      // six anchors; seat i sits where anchor i is
        engine::Node* playersParent = nullptr;       // the seat widgets are made under it
        CardsDataFile* cardsDataFile = nullptr;
        IconsDataFile* iconDataFile = nullptr;
        engine::Node* resultPanel = nullptr;
        std::vector<engine::Image*> winningCards;  // the result panel's card images, one per card
        TableNotice* notice = nullptr;             // says what just happened to the local player
        std::shared_ptr<const engine::AvatarPainter> avatars;  // the seats' pictures of players without one
    };

    struct Settings {
        double readyDelay = 6;         // seconds from entering to "ready"
        double reportCooldown = 310;   // seconds after a report during which hasReported holds
        double restartCheckTime = 40;  // seconds before a conference restart looks for pictures
        double restartDelay = 5;       // seconds between dropping a conference and starting another
        bool operator==(const Settings&) const = default;

        // The restart timings sit with the video conference's settings in the file.
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("readyDelay", &Settings::readyDelay, Check::nonNegative),
                              field("reportCooldown", &Settings::reportCooldown, Check::nonNegative),
                              field("restartCheckTime", &Settings::restartCheckTime, Check::nonNegative).in("video"),
                              field("restartDelay", &Settings::restartDelay, Check::nonNegative).in("video")};
        }
    };

    References references;
    Settings settings;

    GameManager();
    ~GameManager() override;

    // Seating and the table (on entry, and the room's events).
    void initRoom();
    void setPlayers(const std::vector<RoomPlayer>& roomPlayers);
    void addPlayer(const RoomPlayer& roomPlayer);
    void removePlayer(const RoomPlayer& roomPlayer);
    [[nodiscard]] PlayerPrefab* getPlayerById(const std::string& id) const;
    void userReceived(const User& user);
    void chatModeChanged(const ChatModeResponse& response);
    // Sends the report and holds hasReported for the cool-down; `sent` or `refused` follow the
    // backend's answer.
    void report(const std::string& id, std::function<void()> sent = nullptr,
                std::function<void(const QuorvexUtilities::ServerLink::ApiError&)> refused = nullptr);
    void addBot();
    void resetVideoConference() override;

    // The round.
    void startRound(const std::string& id);
    void setMaster(const std::string& id);
    void changeSlave(const std::string& id);
    void playerTurn(const std::string& id, const std::string& action, int offer);
    void masterChallenge(const std::string& id, const std::string& action, bool challenge);
    void answerMasterOffer(const std::string& id, const std::string& decision, int offer);
    // spelling kept: the name other code and tools know it by
    void answerCounteOffer(const std::string& id, const std::string& decision);
    void changeBet(const std::string& id, float amount);
    void changeBalance(const std::string& id, float amount);
    void playerBetAction(const std::string& id, const std::string& action, float balance, float bet);
    void setDealer(const std::string& id);
    void resetPlayerTurns();
    // spelling kept: the name other code and tools know it by
    void proccessPlayerAction(const std::string& id, const std::string& action, int offer);

    // The local player's commands: they only send; the table changes when the backend answers.
    void withdraw();
    void offer(int value);
    void bet(int value);
    void counterOffer(int value);
    void respondToOffer(bool accept);
    void challenge();

    // The deal and the reveal.
    void gotHand(const HandResponse& response);
    // `roundPlayers` are player ids: a widget's address may be reused by a later joiner.
    void recursiveHand(const std::vector<std::string>& roundPlayers, const HandResponse& response, int index1,
                       int index2);
    void cardShowup(const CardShowupResponse& response);
    void hidePlayersOfferPanel();
    void hideResultPanel();

    [[nodiscard]] int seatedCount() const { return currentSeatIndex; }
    [[nodiscard]] bool isSeatTaken(int seat) const;

    // The round's state; only the backend's notifications and the local commands change it.
    [[nodiscard]] const std::vector<PlayerPrefab*>& players() const { return players_; }  // in seating order
    [[nodiscard]] const std::string& localPlayerID() const { return localPlayerID_; }
    [[nodiscard]] const std::string& masterID() const { return masterID_; }
    [[nodiscard]] const std::string& slaveID() const { return slaveID_; }
    [[nodiscard]] int localPlayerBet() const { return localPlayerBet_; }
    [[nodiscard]] int currentBet() const { return currentBet_; }
    [[nodiscard]] int currentOffer() const { return currentOffer_; }
    [[nodiscard]] bool hasReported() const { return hasReported_; }
    // Seconds of engine time until the next report may go; 0 when one may go now.
    [[nodiscard]] double reportTimeLeft() const;

    // What the video conference asks of the table.
    [[nodiscard]] std::string conferenceLocalPlayerId() const override { return localPlayerID(); }
    [[nodiscard]] std::string conferenceAddress() const override;
    [[nodiscard]] std::optional<video::SeatVideo> seatVideo(const std::string& playerId) override;
    [[nodiscard]] bool videoResetPending() const override { return videoResetPending_; }
    void remotePicturesPlaying() override;

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine wait();
    engine::Routine reportCooldown();
    engine::Routine initCallTest();

    void linkHandlers();
    [[nodiscard]] bool isLocal(const std::string& id) const { return !localPlayerID_.empty() && id == localPlayerID_; }
    [[nodiscard]] PlayerPrefab* seatOf(const std::string& id) const;  // warns when there is none
    void setStatus(const std::string& id, std::string_view status);
    // The local seat's balance is the wallet: the profile held keeps it, so that what a lost
    // table gives back can be told later.
    void keepWallet(const std::string& id, float balance);
    // A fold of the local player that the player did not ask for is the turn timer's.
    void noticeTimerFold(const std::string& id, const std::string& action);
    // A coin flight between two display objects; when it cannot fly, `landing` runs at once.
    void flyCoins(engine::Node* from, engine::Node* to, std::function<void()> landing);
    // The amounts of the flight in the air move when its coins land, or sooner, when a later
    // notification comes first: the amounts always follow the notifications' order.
    void settleLanding();
    void offerLanding(int offer);
    void counterOfferLanding(int offer);
    [[nodiscard]] engine::Node* centreDisplay() const;
    [[nodiscard]] static engine::Node* offerPanelOf(const PlayerPrefab* seat);

    std::vector<PlayerPrefab*> players_;
    std::string localPlayerID_;
    std::string masterID_;
    std::string slaveID_;
    int localPlayerBet_ = 0;
    int currentBet_ = 0;
    int currentOffer_ = 0;
    bool hasReported_ = false;
    double reportedAt_ = 0;  // engine time of the last report
    bool foldAsked_ = false;  // the local player asked to fold in the current turn
    bool videoResetPending_ = false;
    std::array<bool, SEATS> playerOrder{};
    int currentSeatIndex = 0;
    QuorvexUtilities::ServerLink::ProxyManager* proxies_ = nullptr;  // whose events we hear
    engine::Subscriptions linked_;
    std::function<void()> pendingLanding_;
    std::uint64_t pendingFlight_ = 0;  // the flight whose landing pendingLanding_ is
};
