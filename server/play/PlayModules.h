#pragma once
// The parts of the game module, each registering its RPCs against the one GameService.

#include "server/module/ServerContext.h"
#include "server/play/GameService.h"

#include <memory>

namespace server {

// find_room, join_room, left_table, add_bots, set_chat_mode, ready, bet, offer, challenge, answer.
void installTableRpcs(ServerContext& context, const std::shared_ptr<GameService>& game);
// claim_countdown, luckywheel, claim_luckywheel.
void installRewardRpcs(ServerContext& context, const std::shared_ptr<GameService>& game);
// invite_player, answer_invite; the profile's Invites.
void installInviteRpcs(ServerContext& context, const std::shared_ptr<GameService>& game);
// test_deck, test_money (--test-hooks only).
void installGameTestHooks(ServerContext& context, const std::shared_ptr<GameService>& game);

}  // namespace server
