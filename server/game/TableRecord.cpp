/*
 * Copies a table view and its seats into the protocol's records. tableInfoRecord builds one player
 * record per seat through roomPlayerRecord, which lists the hand through cardRecords, so the order
 * of seats and cards is kept. Profile texts are repaired and coins narrowed on the way by the
 * small helpers at the top.
 */
#include "server/game/TableRecord.h"

#include "protocol/wire/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace server::game {

namespace sl = QuorvexUtilities::ServerLink;

// A float holds whole numbers exactly only up to 16,777,216: a balance of 16,777,217 goes out as
// 16,777,216.
float wireFloat(Coins coins) { return static_cast<float>(coins); }

// The clamp works on Coins, before the cast: 3,000,000,000 goes out as 2,147,483,647 instead of
// wrapping to a negative number.
std::int32_t wireInt(Coins coins) {
    return static_cast<std::int32_t>(std::clamp<Coins>(coins, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

std::string validUtf8(std::string_view text) { return QuorvexUtilities::ServerLink::wire::repairedUtf8(text); }

std::vector<sl::CardInfo> cardRecords(const Hand& hand) {
    std::vector<sl::CardInfo> list;
    list.reserve(hand.size());
    for (const Card& card : hand) {
        list.push_back({std::string(CardsHelper::CardTypeName(card.type)), std::string(CardsHelper::CardSuitName(card.suit)), 0});
    }
    return list;
}

sl::RoomPlayer roomPlayerRecord(const SeatView& seat) {
    sl::RoomPlayer player;
    player.name = validUtf8(seat.player.name);
    player.avatar_url = validUtf8(seat.player.avatarUrl);
    player.in_game = seat.inGame;
    player.winner = seat.winner;
    player.hand = cardRecords(seat.hand);
    // The enum's numbers are the wire values, so renumbering BetAction changes the protocol.
    player.bet_action = static_cast<std::int32_t>(seat.betAction);
    player.bet = wireFloat(seat.bet);
    player.id = validUtf8(seat.player.id);
    player.status = 0;
    player.ready = seat.ready;
    player.dealer = seat.dealer;
    player.balance = wireFloat(seat.balance);
    player.is_bot = seat.player.isBot;
    player.country_code = validUtf8(seat.player.countryCode);
    player.gender = validUtf8(seat.player.gender);
    player.seat = seat.seat;
    player.level = seat.player.level;
    return player;
}

sl::TableInfo tableInfoRecord(const TableView& table) {
    sl::TableInfo info;
    for (const SeatView& seat : table.players) info.list_players.push_back(roomPlayerRecord(seat));
    info.lobby_code = table.lobbyCode;
    info.lobby_id = validUtf8(table.lobbyId);
    info.max_bet = wireInt(table.maxBet);
    info.min_bet = wireInt(table.minBet);
    info.owner_id = validUtf8(table.ownerId);
    info.is_private = table.isPrivate;
    info.started = table.started;
    info.state = static_cast<std::int32_t>(table.state);
    return info;
}

}  // namespace server::game
