/*
 * Builds in code the node tree of a table scene, so that table tests need no scene file.
 * buildTableTree creates the Game root and hangs the seat anchors, the two seat templates, the
 * controls, the effects and the rest below it, with small helpers for the parts that repeat.
 * TableFixture calls it before bindGameScene, which receives the scene but no node pointers, so
 * names and nesting are what identify a node. Nothing is kept here between calls; the nodes belong
 * to the scene.
 */
#include "TableTree.h"

#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

#include <string>

namespace tabletest {

namespace {

engine::Node& add(engine::Node& parent, const std::string& name) { return parent.addChild(name); }

// Returns the element and not its node, so callers that hide it or nest below it go back through
// node().
template <typename Element>
Element& add(engine::Node& parent, const std::string& name) {
    return parent.addChild(name).add<Element>();
}

void buildSeat(engine::Node& seat) {
    seat.add<engine::Button>();
    engine::Node& pic = add(seat, "ProfilePic");
    pic.add<engine::Image>().sprite = "avatars/Default.svg";
    pic.add<engine::RawImage>();
    add<engine::RawImage>(seat, "AndroidDisplayImage").node().setActive(false);
    add<engine::RawImage>(seat, "IOSDisplayImage").node().setActive(false);
    add<engine::Image>(seat, "TimerFrame").fillMethod = engine::FillMethod::Radial;
    add<engine::Text>(seat, "TimerText").node().setActive(false);
    for (const char* mark : {"WinFrame", "WinPanel", "DealerIcon", "BossIcon"}) add(seat, mark);
    add<engine::Text>(add(seat, "OfferPanel"), "OfferAmountText");
    add<engine::Text>(add(seat, "StatusPanel"), "StatusText");
    engine::Node& plate = add(seat, "NamePlate");
    add<engine::Text>(plate, "NameText");
    add<engine::Text>(plate, "CoinsText");
    // A sibling of StatusPanel and not its child, so the panel can show without the icon, as on
    // the local seat.
    add<engine::Image>(seat, "StatusIcon");
    engine::Node& holder = add(seat, "CardsHolder");
    for (int i = 0; i < 4; ++i) add<engine::Image>(holder, "Card" + std::to_string(i)).sprite = "cards/Back.svg";
}

void buildSlider(engine::Node& controls, const std::string& name) {
    engine::Node& slider = add(controls, name);
    add<engine::Text>(slider, "MinAmountText");
    add<engine::Text>(slider, "MaxAmountText");
    add<engine::Slider>(slider, "Slider");
    add<engine::Button>(slider, "ConfirmButton");
}

// Serves the controls and the result panel. Each highlight hangs below its card, so hiding the
// card hides it too.
void buildCards(engine::Node& parent) {
    engine::Node& cards = add(parent, "Cards");
    for (int i = 0; i < 4; ++i) add(add<engine::Image>(cards, "Card" + std::to_string(i)).node(), "Highlight");
}

}  // namespace

// Seat 0 lies at (-250, 300), seat 2 at (-50, -300) and seat 5 at (250, 300). No two seats share a
// position, so a widget on the wrong seat is noticed.
engine::Vec2 anchorPosition(int seat) {
    return {100.0f * static_cast<float>(seat) - 250, seat >= 2 && seat <= 4 ? -300.0f : 300.0f};
}

engine::Node& buildTableTree(engine::Scene& scene) {
    engine::Node& game = scene.createRoot("Game");

    engine::Node& seats = add(game, "Seats");
    seats.position = SEATS_ORIGIN;
    for (int i = 0; i < 6; ++i) add(seats, "Seat" + std::to_string(i)).position = anchorPosition(i);

    engine::Node& players = add(game, "Players");
    // With this offset a widget's local position differs from its scene position, which the
    // seating test relies on.
    players.position = {-30, 15};
    engine::Node& top = add(players, "PlayerTop");
    top.size = TOP_TEMPLATE_SIZE;
    buildSeat(top);
    engine::Node& bottom = add(players, "PlayerBottom");
    bottom.size = BOTTOM_TEMPLATE_SIZE;
    buildSeat(bottom);

    engine::Node& table = add(game, "Table");
    add(table, "MasterArrow");
    add(table, "SlaveArrow");
    engine::Node& offer = add(table, "OfferPanel");
    offer.position = CENTRE;
    add<engine::Image>(offer, "CoinIcon");
    add<engine::Image>(offer, "SignIcon");
    add<engine::Text>(offer, "CoinsText");

    engine::Node& controls = add(game, "Controls");
    for (const char* button : {"BetButton", "WithdrawButton", "ChallengeButton", "OfferButton", "AcceptOfferButton",
                               "DeclineOfferButton", "CounterOfferButton"})
        add<engine::Button>(controls, button);
    for (const char* slider : {"BetSlider", "OfferSlider", "CounterOfferSlider"}) buildSlider(controls, slider);
    add<engine::Text>(controls, "CounterOfferText");
    buildCards(controls);

    engine::Node& effects = add(game, "Effects");
    add<engine::Image>(effects, "Card").node().setActive(false);
    engine::Node& coins = add(effects, "Coins");
    for (int i = 0; i < COINS; ++i) add<engine::Image>(coins, "Coin" + std::to_string(i)).node().setActive(false);

    engine::Node& audio = add(game, "Audio");
    add<engine::AudioSource>(audio, "Effect1");
    add<engine::AudioSource>(audio, "Effect2");

    buildCards(add(game, "ResultPanel"));
    add(game, "Video");
    add(game, "VideoTemplate").setActive(false);
    add<engine::Text>(game, "TableNotice").node().setActive(false);
    return game;
}

}  // namespace tabletest
