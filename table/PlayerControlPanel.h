#pragma once
// The local player's controls: the seven command buttons, the three amount sliders, the amount
// to answer, and the four card images of the local hand with their highlights. Which group shows
// is decided by the table controller; every command hides them all again. The commands go to the
// backend through the table controller and change nothing at the table by themselves.

#include "engine/Component.h"
#include "engine/SettingsFields.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class SliderButton;

class PlayerControlPanel : public engine::Component {
public:
    struct References {
        engine::Button* betButton = nullptr;
        engine::Button* withdrawButton = nullptr;
        engine::Button* challengeButton = nullptr;
        engine::Button* offerButton = nullptr;
        engine::Button* acceptOfferButton = nullptr;
        engine::Button* declineOfferButton = nullptr;
        engine::Button* counterOfferButton = nullptr;
        SliderButton* betSliderButton = nullptr;
        SliderButton* offerSlideButton = nullptr;
        SliderButton* counterOfferSlideButton = nullptr;
        engine::Text* counterOfferText = nullptr;
        std::vector<engine::Image*> cards;  // four; the first child of each is its highlight
    };
    struct Settings {
        int minBet = 500;    // the smallest bet, offer or counter-offer
        int maxBet = 10000;  // the bet slider's upper bound
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("minBet", &Settings::minBet, Check::positive),
                              field("maxBet", &Settings::maxBet, Check::positive)};
        }
    };
    References references;
    Settings settings;

    void hideButtonsPanel();
    void showPlayerTurnOptions();
    void showMasterOptions();
    void showSlaveOptions(int amount);
    void showCounterOfferOptions(int amount);

    // The buttons.
    void challenge();
    void withdraw();
    void bet();
    void offer();
    void acceptOffer();
    void declineOffer();
    void counterOffer();

    void resetCards();
    void setCard(const std::string& sprite);
    // Shows the highlight of card image `index`.
    void showCardHighlight(std::size_t index);

protected:
    void onEnable() override { bindControls(); }
    void start() override;

private:
    void bindControls();
    [[nodiscard]] float seatBet(const std::string& playerId) const;

    int cardIndex = 0;
    std::vector<engine::Button*> bound_;
};
