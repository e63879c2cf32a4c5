/*
 * Turns a laid-out scene into a working table by adding components to its nodes and pointing their
 * references at elements found by path. bindGameScene starts at the root, creates the GameManager
 * early, and then stores each further component in the manager's references as it is made. The
 * main components are also returned in a GameScene, so both places hold the same pointers. These
 * are plain pointers into the scene and are valid only while its nodes live. bindSeat stands apart
 * because seat trees share one layout, whichever seat is being bound.
 */
#include "GameSceneBinding.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "table/AnimationManager.h"
#include "table/CardsDataFile.h"
#include "table/GameManager.h"
#include "table/IconsDataFile.h"
#include "table/PlayerControlPanel.h"
#include "table/SliderButton.h"
#include "table/TableManager.h"
#include "video/VideoConferenceController.h"

#include <stdexcept>

namespace {

// Finds a child by path and the component of type T on it. A missing one ends in an exception
// rather than a null, so the pointers bound through here need no check.
template <typename T>
T* element(const engine::Node& parent, std::string_view path) {
    return &parent.child(path).require<T>();
}

// The position in the vector equals the number in the node's name, so index 2 is Card2.
std::vector<engine::Image*> fourCards(const engine::Node& parent) {
    std::vector<engine::Image*> cards;
    for (int i = 0; i < 4; ++i) cards.push_back(element<engine::Image>(parent, "Cards/Card" + std::to_string(i)));
    return cards;
}

SliderButton& bindSlider(engine::Node& node, const SliderButton::Settings& settings) {
    auto& slider = node.add<SliderButton>();
    // The list is filled by position, in the order the members of References are declared. The two
    // texts have the same type, so swapping them would still compile and show the bounds the wrong
    // way round.
    slider.references = {element<engine::Text>(node, "MinAmountText"), element<engine::Text>(node, "MaxAmountText"),
                         element<engine::Slider>(node, "Slider"), element<engine::Button>(node, "ConfirmButton")};
    slider.settings = settings;
    return slider;
}

// Makes a seat template: its references point into its own tree until a copy of it is retargeted.
PlayerPrefab& bindTemplate(engine::Node& node, const PlayerPrefab::Settings& settings) {
    auto& seat = node.add<PlayerPrefab>();
    seat.references = bindSeat(node);
    seat.settings = settings;
    return seat;
}

}  // namespace

// Looks up every element relative to the given seat, so the result belongs to that tree alone. One
// missing element throws and no partial set is returned.
PlayerPrefab::References bindSeat(engine::Node& seat) {
    PlayerPrefab::References r;
    r.profilePic = element<engine::RawImage>(seat, "ProfilePic");
    r.androidDisplayImage = element<engine::RawImage>(seat, "AndroidDisplayImage");
    r.IOSDisplayImage = element<engine::RawImage>(seat, "IOSDisplayImage");
    r.timerFrame = element<engine::Image>(seat, "TimerFrame");
    r.timerText = element<engine::Text>(seat, "TimerText");
    r.winFrame = &seat.child("WinFrame");
    r.winPanel = &seat.child("WinPanel");
    r.dealerIcon = &seat.child("DealerIcon");
    r.bossIcon = &seat.child("BossIcon");
    r.offerPanel = &seat.child("OfferPanel");
    r.offerAmountText = element<engine::Text>(seat, "OfferPanel/OfferAmountText");
    // The icon sits beside StatusPanel, not inside it, so hiding the panel does not hide the icon;
    // PlayerPrefab::updateStatus switches both.
    r.statusIcon = element<engine::Image>(seat, "StatusIcon");
    r.statusText = element<engine::Text>(seat, "StatusPanel/StatusText");
    r.statusPanel = &seat.child("StatusPanel");
    r.cardsHolder = &seat.child("CardsHolder");
    // Card order matters: PlayerPrefab::showCard uses its index directly in this list.
    for (int i = 0; i < 4; ++i) r.cards.push_back(&seat.child("CardsHolder/Card" + std::to_string(i)));
    // The button is on the seat's root node itself, so the whole seat takes the tap.
    r.profileButton = &seat.require<engine::Button>();
    r.nameText = element<engine::Text>(seat, "NamePlate/NameText");
    r.coinsText = element<engine::Text>(seat, "NamePlate/CoinsText");
    return r;
}

// The order follows the scene's branches. Nothing is undone when a lookup throws part way:
// components added up to then stay on their nodes, so a scene that failed is not ready for use.
GameScene bindGameScene(engine::Scene& scene, const TableAssets& assets, const TableSettings& settings) {
    engine::Node* root = scene.find("Game");
    if (!root) throw std::out_of_range("scene '" + scene.name() + "' has no root 'Game'");
    engine::Node& game = *root;
    GameScene bound;

    auto& cards = game.add<CardsDataFile>();
    cards.set = CardsDataFile::deckInFolder(assets.pictures.cardsFolder);
    auto& icons = game.add<IconsDataFile>();
    icons.icons = IconsDataFile::iconsInFolder(assets.pictures.iconsFolder);
    bound.cardsDataFile = &cards;
    bound.iconsDataFile = &icons;

    auto& manager = game.add<GameManager>();
    bound.gameManager = &manager;
    // A reference, not a copy: the assignments to r below write straight into the manager.
    auto& r = manager.references;
    manager.settings = settings.game;
    r.cardsDataFile = &cards;
    r.iconDataFile = &icons;

    engine::Node& tableNode = game.child("Table");
    auto& table = tableNode.add<TableManager>();
    // Filled by position like the slider's references. The first three are all nodes, so a changed
    // order would compile and move the wrong thing.
    table.references = {&tableNode.child("MasterArrow"),
                        &tableNode.child("SlaveArrow"),
                        &tableNode.child("OfferPanel"),
                        element<engine::Image>(tableNode, "OfferPanel/CoinIcon"),
                        element<engine::Image>(tableNode, "OfferPanel/SignIcon"),
                        element<engine::Text>(tableNode, "OfferPanel/CoinsText")};
    r.tableManager = bound.tableManager = &table;

    engine::Node& controlsNode = game.child("Controls");
    auto& controls = controlsNode.add<PlayerControlPanel>();
    auto& c = controls.references;
    c.betButton = element<engine::Button>(controlsNode, "BetButton");
    c.withdrawButton = element<engine::Button>(controlsNode, "WithdrawButton");
    c.challengeButton = element<engine::Button>(controlsNode, "ChallengeButton");
    c.offerButton = element<engine::Button>(controlsNode, "OfferButton");
    c.acceptOfferButton = element<engine::Button>(controlsNode, "AcceptOfferButton");
    c.declineOfferButton = element<engine::Button>(controlsNode, "DeclineOfferButton");
    c.counterOfferButton = element<engine::Button>(controlsNode, "CounterOfferButton");
    // The three sliders start from the same settings but are separate components, one for each
    // kind of amount.
    c.betSliderButton = &bindSlider(controlsNode.child("BetSlider"), settings.slider);
    c.offerSlideButton = &bindSlider(controlsNode.child("OfferSlider"), settings.slider);
    c.counterOfferSlideButton = &bindSlider(controlsNode.child("CounterOfferSlider"), settings.slider);
    c.counterOfferText = element<engine::Text>(controlsNode, "CounterOfferText");
    c.cards = fourCards(controlsNode);
    controls.settings = settings.controls;
    r.playerControlPanel = bound.playerControlPanel = &controls;

    engine::Node& effects = game.child("Effects");
    auto& animation = effects.add<AnimationManager>();
    animation.references.card = &effects.child("Card");
    // Every child of Coins becomes a flying coin, in child order and whatever its name, so any
    // other node placed there would be animated too.
    for (const auto& coin : effects.child("Coins").children()) animation.references.animatedCoins.push_back(coin.get());
    animation.settings = settings.animation;
    r.animationManager = bound.animationManager = &animation;

    engine::Node& audioNode = game.child("Audio");
    auto& audio = audioNode.add<AudioManager>();
    audio.references.effect1Player = element<engine::AudioSource>(audioNode, "Effect1");
    audio.references.effect2Player = element<engine::AudioSource>(audioNode, "Effect2");
    audio.settings = assets.clips;
    r.audioManager = bound.audioManager = &audio;

    engine::Node& seats = game.child("Seats");
    // The layout must have at least SEATS anchors, numbered from Seat0 without gaps, or the lookup
    // throws.
    for (int i = 0; i < GameManager::SEATS; ++i) r.playerSeats.push_back(&seats.child("Seat" + std::to_string(i)));
    r.playersParent = &game.child("Players");
    // Top and bottom seats have their own templates, which may be laid out differently but must
    // both hold the full seat tree.
    r.playerPrefabTop = &bindTemplate(game.child("Players/PlayerTop"), settings.seat);
    r.playerPrefabBottom = &bindTemplate(game.child("Players/PlayerBottom"), settings.seat);

    engine::Node& result = game.child("ResultPanel");
    r.resultPanel = &result;
    r.winningCards = fourCards(result);

    r.videoConferenceController = &game.child("Video").add<VideoConferenceController>();
    r.videoCallPrefab = &game.child("VideoTemplate").add<VideoConferenceController>();
    // Both the conference in use and the template get the pointer back to the manager.
    for (VideoConferenceController* video : {r.videoConferenceController, r.videoCallPrefab}) video->table = &manager;

    auto& notice = game.child("TableNotice").add<TableNotice>();
    notice.settings = settings.notice;
    r.notice = &notice;
    return bound;
}
