#include "server/game/TableRecord.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace server::game {

namespace sl = QuorvexUtilities::ServerLink;

float wireFloat(Coins coins) { return static_cast<float>(coins); }

std::int32_t wireInt(Coins coins) {
    return static_cast<std::int32_t>(std::clamp<Coins>(coins, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

std::string validUtf8(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            lowest = 0x10000;
        }
        bool ok = length > 0 && i + length <= text.size();
        std::uint32_t code = length == 1 ? lead : (lead & (0x7Fu >> length));
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        ok = ok && code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (ok) {
            clean.append(text.substr(i, length));
            i += length;
        } else {
            clean.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return clean;
}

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
