#pragma once
// Bots are users of their own, so that their coins live where every balance lives (the users
// table). A bot's row is made on first use, holding nothing, and kept; its coins come from the
// house (the user "house", made by the schema) while it is seated. No device leads to a bot or
// to the house, so nobody can sign in as one.

#include "server/core/ServerClock.h"
#include "server/game/GameTypes.h"
#include "server/store/Database.h"

#include <optional>

namespace server {

// The bot with that serial, its user made (with no coins) when missing; nothing when the store
// refuses.
std::optional<game::PlayerInfo> botAccount(Database& db, const ServerClock& clock, int serial);

}  // namespace server
