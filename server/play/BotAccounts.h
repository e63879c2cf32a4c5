#pragma once
// Bots are users of their own, so that their coins live where every balance lives (the users
// table). A bot's row is made on first use and kept; no device leads to it, so nobody can sign
// in as a bot.

#include "server/core/ServerClock.h"
#include "server/game/GameTypes.h"
#include "server/store/Database.h"

#include <optional>

namespace zembrik::server {

// The bot with that serial, its user made when missing; nothing when the store refuses.
std::optional<game::PlayerInfo> botAccount(Database& db, const ServerClock& clock, int serial);

}  // namespace zembrik::server
