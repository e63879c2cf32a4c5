#pragma once
// The app's scenes: the boot scene with the long-lived services, the splash, sign-in, the main
// menu, the table, and the disconnect screen loaded on top of them when the connection is lost.

#include "app/settings/Settings.h"
#include "video/CameraSource.h"
#include "video/VideoCall.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// What the table's video call is made from: the conference's network, the session's token and
// the local player.
struct CallRequest {
    video::NetworkConfig network;
    std::string token;  // never logged
    std::string playerId;
};
using CallMaker = std::function<std::unique_ptr<video::ICall>(const CallRequest&)>;

struct SceneContext {
    Settings settings;
    std::filesystem::path assetRoot;  // the assets folder: layouts/, and the root of every asset path
    // A table code to join once signed in (--join CODE); the first main menu takes it.
    std::shared_ptr<std::optional<std::string>> joinCode = std::make_shared<std::optional<std::string>>();
    // The system's cameras, for the main menu's background; none: the background has no picture.
    std::shared_ptr<CameraSource> cameras;
    CallMaker makeCall;  // empty: the table has no video call
};

// Registers every scene with the engine; the first to load is "Boot".
void registerScenes(engine::Engine& engine, const SceneContext& context);

inline constexpr const char* kBootScene = "Boot";

}  // namespace app
