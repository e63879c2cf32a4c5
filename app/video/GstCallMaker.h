#pragma once
// The table's video call as the app makes it: GStreamer's webrtcbin, signalling over the backend's
// WebSocket, the camera or a test picture coloured after the player.

#include "app/scenes/Scenes.h"
#include "video/VideoSettings.h"

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// The test picture's colour (ARGB) of a player: the same player, the same colour.
std::uint32_t testColourOf(const std::string& playerId);

// Calls log to, and wake, `engine`, which must outlive them.
CallMaker gstCallMaker(const VideoSettings& settings, engine::Engine& engine);

}  // namespace app
