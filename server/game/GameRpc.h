#pragma once
// The game's RPCs as a table: id (from the protocol's catalogue), payload record, and the rule
// that plays it. A payload that is not the RPC's record is refused with 3 and changes nothing.

#include "server/game/Tables.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace server::game {

struct GameRpc {
    using Play = std::function<Outcome(Tables&, GameTime, const PlayerInfo& caller, std::string_view payload)>;

    std::string_view id;
    // It seats the caller, so it needs the caller's whole profile; every other RPC goes by the
    // session's user id alone.
    bool seats = false;
    Play play;
};

// Every game RPC, one row each.
const std::vector<GameRpc>& gameRpcs();
// The row of `rpcId`, or nullptr when it is not a game RPC.
const GameRpc* findGameRpc(std::string_view rpcId);

// Nothing when `rpcId` is not a game RPC. `caller` is the signed-in user's profile (its id comes
// from the session, never from the payload).
std::optional<Outcome> handleGameRpc(Tables& tables, GameTime now, const PlayerInfo& caller, std::string_view rpcId,
                                     std::string_view payload);

}  // namespace server::game
