#pragma once
// A table and its players as the protocol's records, for "lobby-players" and for the server's
// profiles, invitations and friend lists (User.TableInfo, Invite.LobbyInfo, FriendData.table_info).

#include "server/game/TableView.h"

#include "protocol/records/RoomRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server::game {

QuorvexUtilities::ServerLink::TableInfo tableInfoRecord(const TableView& table);
QuorvexUtilities::ServerLink::RoomPlayer roomPlayerRecord(const SeatView& seat);
std::vector<QuorvexUtilities::ServerLink::CardInfo> cardRecords(const Hand& hand);

// Coins on the wire: 32-bit floats for balances and bets, 32-bit ints (clamped) elsewhere.
float wireFloat(Coins coins);
std::int32_t wireInt(Coins coins);

// Profile texts come from players and the writer refuses text that is not UTF-8: broken byte
// sequences become U+FFFD instead of failing a whole notification.
std::string validUtf8(std::string_view text);

}  // namespace server::game
