#pragma once
// The game's RPCs by id and payload, for the server's RPC registry: "find_room", "join_room",
// "left_table", "add_bots", "set_chat_mode", "ready", "bet", "offer", "challenge", "answer".
// A payload that is not the RPC's record is refused with 3 and changes nothing.

#include "server/game/Tables.h"

#include <optional>
#include <string_view>
#include <vector>

namespace server::game {

// The ids handleGameRpc answers.
const std::vector<std::string_view>& gameRpcIds();

// Nothing when `rpcId` is not a game RPC. `caller` is the signed-in user's profile (its id comes
// from the session, never from the payload).
std::optional<Outcome> handleGameRpc(Tables& tables, GameTime now, const PlayerInfo& caller, std::string_view rpcId,
                                     std::string_view payload);

}  // namespace server::game
