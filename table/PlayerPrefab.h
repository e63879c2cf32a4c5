#pragma once
// The widget of one seat: the player's picture, the status word with its icon (on the local
// seat: the balance), the bet display, the dealer and master marks, the turn timer, the win
// marks, the face-down cards and the camera picture. It holds what the table last heard of the
// player and decides nothing; tapping it opens the player's profile.

#include "engine/Component.h"
#include "engine/SettingsFields.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine

class PlayerPrefab : public engine::Component {
public:
    struct References {
        engine::RawImage* profilePic = nullptr;           // the downloaded picture, else the generated one
        engine::RawImage* androidDisplayImage = nullptr;  // camera picture of an Android player
        engine::RawImage* IOSDisplayImage = nullptr;      // camera picture of any other player
        engine::Image* timerFrame = nullptr;              // the turn timer, by its fill
        engine::Text* timerText = nullptr;                // and by its whole seconds left
        engine::Node* winFrame = nullptr;
        engine::Node* winPanel = nullptr;
        engine::Node* dealerIcon = nullptr;
        engine::Node* bossIcon = nullptr;
        engine::Node* offerPanel = nullptr;  // the bet display; also where coin flights start and end
        engine::Text* offerAmountText = nullptr;
        engine::Image* statusIcon = nullptr;
        engine::Text* statusText = nullptr;
        engine::Node* statusPanel = nullptr;
        engine::Node* cardsHolder = nullptr;
        std::vector<engine::Node*> cards;         // the face-down cards, one per card position
        engine::Button* profileButton = nullptr;  // the tap that opens the profile
        engine::Text* nameText = nullptr;         // the player's name on the seat
        engine::Text* coinsText = nullptr;        // the player's coins (not on the local seat: its status says them)
    };
    struct Settings {
        float turnDuration = 20;  // seconds the timer takes to empty; the backend's turn time
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("turnDuration", &Settings::turnDuration, Check::positive)};
        }
    };
    References references;
    Settings settings;

    // State.
    std::string id;
    std::string playerName;
    std::string avatarUrl;
    float balance = 0;
    float bet = 0;
    std::optional<std::string> platform;  // set by the video conference
    bool isLocalPlayer = false;
    bool isBot = false;
    bool isMaster = false;
    int seatIndex = 0;
    int level = 0;  // 0: not known

    // Shows the generated avatar at once; the downloaded picture replaces it when it arrives.
    void init(const std::string& playerId, const std::string& name, bool local, float playerBalance,
              const std::string& pictureUrl, bool bot);
    void startRound();
    // An absent or empty word clears the status.
    void updateStatus(const std::string& action = {});
    void updateBetAmount(float amount);
    void updateBalance(float amount);
    void hideOfferPanel();
    void setTurn();
    void resetTurnIndicators();
    void updateTimerFrame(float deltaTime);
    void setMaster();
    void setSlave();
    void setDealer();
    void setWinner();
    void hideCards();
    void showCard(int index);
    void toggleVideo(bool isOn);
    void ViewProfile();

    [[nodiscard]] bool isSlave() const { return isSlave_; }
    [[nodiscard]] bool myTurn() const { return myTurn_; }
    [[nodiscard]] float currenTime() const { return currenTime_; }  // spelling kept: the name other code and tools know it by

    // Its references point into the template it was copied from until the table controller
    // moves them into the copy (see TemplateCopy.h).
    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override;
    void retarget(const engine::Node& original, engine::Node& copy);

protected:
    void onEnable() override { bindControls(); }
    void start() override { bindControls(); }
    void update(float deltaTime) override { updateTimerFrame(deltaTime); }

private:
    void bindControls();
    void showSecondsLeft();
    void showCoins();

    bool isSlave_ = false;
    bool myTurn_ = false;
    float currenTime_ = 0;
    int cardIndex = 0;
    engine::Button* boundButton_ = nullptr;
};
