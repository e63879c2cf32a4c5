/*
 * Builds the JSON bodies of the game's notifications and maps a kind of turn to its protocol word.
 * Each body function fills one protocol record and hands it to toJson; nothing is sent or kept
 * here. The subject and the receiver are the caller's to choose.
 */
#include "server/game/Notifications.h"

#include "server/game/TableRecord.h"

#include "protocol/records/GameRecords.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/wire/ToJson.h"

namespace server::game {

namespace sl = QuorvexUtilities::ServerLink;

namespace {

// JSON text must be UTF-8, so the ids and words passed in go through validUtf8 before they enter a
// record.
std::string text(std::string_view value) { return validUtf8(value); }

}  // namespace

std::string_view actionPreset(TurnKind kind) {
    switch (kind) {
        case TurnKind::Bet: return Word::BET;
        case TurnKind::MasterChoice: return Word::CHALLENGE_SLAVE;
        case TurnKind::SlaveAnswer: return Word::ANSWER_SLAVE;
        case TurnKind::MasterCounter: return Word::COUNTER_OFFER;
    }
    // Reached only by a value without a case above; such a turn is announced as a bet.
    return Word::BET;
}

namespace body {

std::string roundStarted(std::string_view dealerId) { return sl::wire::toJson(sl::DealerResponse{text(dealerId)}); }

// The record is given the cards but no player id, so the notification has to be addressed to the
// hand's owner.
std::string gotHand(const Hand& hand) { return sl::wire::toJson(sl::HandResponse{cardRecords(hand)}); }

// Takes the finished word, not a TurnKind: the parameter hides the function of the same name, so
// the caller does the mapping.
std::string playerTurn(std::string_view actionPreset, std::string_view playerId, bool challenge, Coins offer) {
    return sl::wire::toJson(sl::PlayerTurnResponse{text(actionPreset), text(playerId), challenge, wireInt(offer)});
}

std::string playerBetAction(std::string_view id, std::string_view action, Coins balance, Coins bet) {
    return sl::wire::toJson(sl::BetActionResponse{text(id), text(action), wireFloat(balance), wireFloat(bet)});
}

std::string userId(std::string_view id) { return sl::wire::toJson(sl::UserIdResponse{text(id)}); }

// Balance goes through wireInt here but through wireFloat in playerBetAction and changeBalance; a
// change to how balances are written has to cover both.
std::string answer(std::string_view playerId, std::string_view decision, Coins balance, Coins offer) {
    return sl::wire::toJson(
        sl::AnswerOfferResponse{text(playerId), text(decision), wireInt(balance), wireInt(offer)});
}

std::string changeBalance(std::string_view id, Coins balance) {
    return sl::wire::toJson(sl::BalanceResponse{text(id), wireFloat(balance)});
}

// Every seat passed in is written, in the given order and without a filter, so the caller decides
// whose cards are shown.
std::string cardsShowup(const std::vector<SeatView>& players) {
    sl::CardShowupResponse showup;
    for (const SeatView& seat : players) showup.players.push_back(roomPlayerRecord(seat));
    return sl::wire::toJson(showup);
}

std::string lobbyPlayers(const TableView& table) { return sl::wire::toJson(tableInfoRecord(table)); }

// Uses the same roomPlayerRecord as cardsShowup, so a change there shows in both bodies.
std::string playerJoinLobby(const SeatView& player) {
    return sl::wire::toJson(sl::RoomPlayersResponse{roomPlayerRecord(player)});
}

std::string playerLeftLobby(std::string_view id) { return sl::wire::toJson(sl::PlayerLeftResponse{text(id)}); }

std::string changeChatMode(std::string_view playerId, bool value) {
    return sl::wire::toJson(sl::ChatModeResponse{text(playerId), value});
}

}  // namespace body

}  // namespace server::game
