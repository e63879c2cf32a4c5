#pragma once
// The table scene's wiring: given the scene's nodes (from its layout), it adds the table's
// components and binds their references to the elements by path. The paths it expects:
//
//   Game                               GameManager, CardsDataFile, IconsDataFile are added here
//     Seats/Seat0 .. Seat5             seat anchors
//     Players                          parent of the seat widgets
//       PlayerTop, PlayerBottom        seat templates (hidden), each a seat tree as below
//     Table                            TableManager
//       MasterArrow, SlaveArrow
//       OfferPanel                     the centre display
//         CoinIcon (Image), SignIcon (Image), CoinsText (Text)
//     Controls                         PlayerControlPanel
//       BetButton, WithdrawButton, ChallengeButton, OfferButton, AcceptOfferButton,
//       DeclineOfferButton, CounterOfferButton (Button)
//       BetSlider, OfferSlider, CounterOfferSlider     SliderButton each, with
//         MinAmountText (Text), MaxAmountText (Text), Slider (Slider), ConfirmButton (Button)
//       CounterOfferText (Text)
//       Cards/Card0 .. Card3 (Image), the first child of each its highlight
//     Effects                          AnimationManager
//       Card (Image)                   the dealt card
//       Coins/<any names> (Image)      the flying coins, in order
//     Audio                            AudioManager
//       Effect1, Effect2 (AudioSource)
//     ResultPanel
//       Cards/Card0 .. Card3 (Image)
//     Video                            the conference in use (VideoConferenceController)
//     VideoTemplate                    the template of a new one (hidden)
//     TableNotice (Text)               what just happened to the player (hidden)
//
//   a seat tree (the template's root holds a Button: the tap that opens the profile)
//     ProfilePic (Image with the default picture, and RawImage for the downloaded one)
//     AndroidDisplayImage, IOSDisplayImage (RawImage)
//     NamePlate/NameText, NamePlate/CoinsText (Text)
//     TimerFrame (Image, filled)
//     TimerText (Text)                 the turn's seconds left (hidden)
//     WinFrame, WinPanel, DealerIcon, BossIcon
//     OfferPanel/OfferAmountText (Text)
//     StatusPanel/StatusText (Text)
//     StatusIcon (Image)
//     CardsHolder/Card0 .. Card3
//
// The heads-up display's pieces (GameManager::References::gameHUD) and the speakerphone are
// left to the caller.

#include "table/AnimationManager.h"
#include "table/AudioManager.h"
#include "table/GameManager.h"
#include "table/PlayerControlPanel.h"
#include "table/PlayerPrefab.h"
#include "table/SliderButton.h"
#include "table/TableNotice.h"

#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

class CardsDataFile;
class IconsDataFile;
class TableManager;

// The table's pictures, relative to the assets' root.
struct TablePictures {
    std::string cardsFolder = "cards";  // holds <Suit>_<Type>.svg
    std::string iconsFolder = "icons";  // holds <IconID name>.svg
    std::string cardBack = "cards/Back.svg";
    std::string uNoImgTexture = "pictures/no_video.png";  // a seat before its first video frame
    std::string female = "marks/Female.svg";
    std::string male = "marks/Male.svg";
    std::string avatarPlaceholder = "avatars/Default.svg";  // a player without a picture yet
    bool operator==(const TablePictures&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        using S = TablePictures;
        return std::tuple{field("cards", &S::cardsFolder, Check::nonEmpty), field("icons", &S::iconsFolder, Check::nonEmpty),
                          field("cardBack", &S::cardBack, Check::nonEmpty),
                          field("uNoImgTexture", &S::uNoImgTexture, Check::nonEmpty),
                          field("female", &S::female, Check::nonEmpty), field("male", &S::male, Check::nonEmpty),
                          field("avatarPlaceholder", &S::avatarPlaceholder, Check::nonEmpty)};
    }
};

struct TableAssets {
    TablePictures pictures;
    AudioManager::Settings clips;
    bool operator==(const TableAssets&) const = default;
};

// The settings of the table's components, each handed to its component whole.
struct TableSettings {
    PlayerPrefab::Settings seat;
    GameManager::Settings game;
    PlayerControlPanel::Settings controls;
    SliderButton::Settings slider;
    AnimationManager::Settings animation;
    TableNotice::Settings notice;
    bool operator==(const TableSettings&) const = default;
};

struct GameScene {
    GameManager* gameManager = nullptr;
    TableManager* tableManager = nullptr;
    PlayerControlPanel* playerControlPanel = nullptr;
    AnimationManager* animationManager = nullptr;
    AudioManager* audioManager = nullptr;
    CardsDataFile* cardsDataFile = nullptr;
    IconsDataFile* iconsDataFile = nullptr;
};

// Throws std::out_of_range naming the first path that is missing or lacks its element.
GameScene bindGameScene(engine::Scene& scene, const TableAssets& assets, const TableSettings& settings = {});

// A seat tree's references (see above), for a template or a copy.
PlayerPrefab::References bindSeat(engine::Node& seat);
