// The deal of a hand, with the local combination highlighted, and the reveal of the winners.

#include "GameManager.h"

#include "cards/CardsHelper.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "table/AnimationManager.h"
#include "table/AudioManager.h"
#include "table/CardsDataFile.h"
#include "table/PlayerControlPanel.h"
#include "table/PlayerPrefab.h"
#include "table/ScenePosition.h"
#include "table/TableManager.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

using QuorvexUtilities::ServerLink::HighestStrengthFirst;

namespace {

// The rules' hand of a dealt hand, each card carrying its position; none when a card is not of the deck.
std::optional<CardsHelper::Hand> rulesHand(const GameManager::HandResponse& response, std::string& problem) {
    CardsHelper::Hand hand;
    for (std::size_t i = 0; i < response.hand.size(); ++i) {
        const auto& card = response.hand[i];
        const auto type = CardsHelper::ParseCardType(card.Type);
        const auto suit = CardsHelper::ParseCardSuit(card.Suit);
        if (!type || !suit) {
            // One unknown card rejects the whole hand, and `problem` names it for the caller's log
            // entry.
            problem = "'" + card.Type + "' of '" + card.Suit + "' is not a card of the deck";
            return std::nullopt;
        }
        // The index is the card's place in the hand as passed in. gotHand uses it to get from a
        // combination card back to its record, so the hand must not be reordered between the two.
        hand.emplace_back(*type, *suit, static_cast<std::int32_t>(i));
    }
    return hand;
}

}  // namespace

// Ranks the hand, marks the cards of the combination, puts them in their final order and only then
// starts the deal. The work is done on a copy, because the cards' strengths are overwritten.
void GameManager::gotHand(const HandResponse& response) {
    PlayerControlPanel* controls = references.playerControlPanel;
    if (controls) controls->resetCards();
    HandResponse dealt = response;
    std::stable_sort(dealt.hand.begin(), dealt.hand.end(), HighestStrengthFirst{});
    std::vector<std::string> roundPlayers;
    // The round's players are fixed here, so somebody who joins during the deal gets no cards from
    // it.
    for (const PlayerPrefab* seat : players_) roundPlayers.push_back(seat->id);

    std::string problem;
    const auto hand = rulesHand(dealt, problem);
    std::optional<CardsHelper::HandStrength> strength;
    if (hand) {
        try {
            // The rules throw on a hand they cannot rank. That ends like an unknown card: an error
            // is logged and nothing is dealt, though the panel's old cards are already reset.
            strength = CardsHelper::GetStrengthOfPlayersHand(*hand);
        } catch (const std::invalid_argument& e) {
            problem = e.what();
        }
    }
    if (!strength) {
        engine().log().error("Game Manager couldn't deal the hand: " + problem);
        return;
    }

    const auto& combination = strength->CombinationCards();
    // Strengths count from 1, because the highlight test below skips 0. If the combination's cards
    // have indices 3 and 0, dealt.hand[3] gets strength 1 and dealt.hand[0] gets 2.
    for (std::size_t k = 0; k < combination.size(); ++k)
        dealt.hand.at(static_cast<std::size_t>(combination[k].index)).strength = static_cast<std::int32_t>(k + 1);
    // Must follow the marking, since this sort makes the combination's indices stale. Highlights
    // are set after it, so that position j means the j-th card that recursiveHand deals.
    std::stable_sort(dealt.hand.begin(), dealt.hand.end(), HighestStrengthFirst{});
    if (controls)
        for (std::size_t j = 0; j < dealt.hand.size(); ++j)
            if (dealt.hand[j].strength > 0) controls->showCardHighlight(j);

    recursiveHand(roundPlayers, dealt, 0, 0);
}

// Deals one card per call, index1 being the player and index2 the card, and goes on when that card
// lands. Each player gets a card before the next round of cards begins: two players and two cards
// give (0,0), (1,0), (0,1), (1,1). Then (2,1) wraps to (0,2), which is past the hand and ends the
// deal.
void GameManager::recursiveHand(const std::vector<std::string>& roundPlayers, const HandResponse& response,
                                int index1, int index2) {
    if (index1 < 0 || index2 < 0 || static_cast<std::size_t>(index2) >= response.hand.size()) return;
    if (static_cast<std::size_t>(index1) >= roundPlayers.size()) {
        recursiveHand(roundPlayers, response, 0, index2 + 1);
        return;
    }
    const std::string& id = roundPlayers[static_cast<std::size_t>(index1)];
    PlayerPrefab* seat = getPlayerById(id);
    if (!seat) {
        // Left during the deal: the others are served as if the seat were not there.
        recursiveHand(roundPlayers, response, index1 + 1, index2);
        return;
    }
    // Captures copies, as the flight outlasts this call and its reference parameters. The seat is
    // looked up again by id on landing.
    auto landed = [this, roundPlayers, response, index1, index2, id] {
        PlayerPrefab* target = getPlayerById(id);  // gone if the player left while the card flew
        if (target && target->isLocalPlayer && references.playerControlPanel) {
            // The hand received is the local player's, so only that seat puts faces on the control
            // panel.
            const auto& card = response.hand[static_cast<std::size_t>(index2)];
            const CardsDataFile* faces = references.cardsDataFile;
            references.playerControlPanel->setCard(faces ? faces->getSpriteById(card.Suit, card.Type) : std::string{});
        }
        // setCard takes no position, so it has to stay ahead of this call: without animation the
        // rest of the deal runs inside it.
        recursiveHand(roundPlayers, response, index1 + 1, index2);
        if (target) target->showCard(index2);
    };
    engine::Node* centre = centreDisplay();
    if (AudioManager* audio = references.audioManager) audio->playDeal();
    // Without an animation manager or a centre to fly from, the card lands at once and the deal
    // still completes.
    if (references.animationManager && centre)
        references.animationManager->animateCard(table::scenePosition(*centre), table::scenePosition(seat->node()),
                                                 guard(std::move(landed)));
    else
        landed();
}

void GameManager::cardShowup(const CardShowupResponse& response) {
    // Coins still in the air land now, before the reveal clears the amounts: landing later, or
    // at the winner's flight, they would show the offer again into the next round.
    settleLanding();
    if (TableManager* table = references.tableManager) {
        table->hideArrows();
        table->hideOfferPanel();
    }
    resetPlayerTurns();
    hidePlayersOfferPanel();
    // Each winner is marked and gets coins, but the panel has room for one hand: of two winners,
    // the second one's is shown.
    const RoomPlayer* lastWinner = nullptr;
    for (const auto& record : response.players) {
        if (!record.winner) continue;
        if (PlayerPrefab* seat = seatOf(record.id)) {
            seat->setWinner();
            flyCoins(centreDisplay(), offerPanelOf(seat), nullptr);
        }
        // Set even when the winner has no seat any more, so the winning hand is still shown. It
        // points into `response` and is valid only during this call.
        lastWinner = &record;
    }
    // Without a winner there is no hand to show.
    if (!lastWinner) return;
    const CardsDataFile* faces = references.cardsDataFile;
    // Bounds both lists: five cards and three images show the first three cards.
    const std::size_t shown = std::min(lastWinner->hand.size(), references.winningCards.size());
    for (std::size_t i = 0; i < shown; ++i) {
        engine::Image* image = references.winningCards[i];
        if (!image) continue;
        const auto& card = lastWinner->hand[i];
        image->sprite = faces ? faces->getSpriteById(card.Suit, card.Type) : std::string{};
        image->node().setActive(true);
    }
    if (references.resultPanel) references.resultPanel->setActive(true);
    if (AudioManager* audio = references.audioManager) audio->playWin();
}

void GameManager::hidePlayersOfferPanel() {
    // Clears the offer on every seated player, whoever made it, before the winners' coins fly to
    // those panels.
    for (PlayerPrefab* seat : players_) seat->hideOfferPanel();
}

void GameManager::hideResultPanel() {
    if (references.resultPanel) references.resultPanel->setActive(false);
}
