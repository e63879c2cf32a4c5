#pragma once
// The app's scenes: the boot scene with the long-lived services, the splash, the way in, the
// table, and the disconnect screen loaded on top of them when the connection is lost.

#include "app/settings/Settings.h"

#include <filesystem>

namespace engine {
class Engine;
}

namespace app {

struct SceneContext {
    Settings settings;
    std::filesystem::path assetRoot;  // the assets folder: layouts/, and the root of every asset path
};

// Registers every scene with the engine; the first to load is "Boot".
void registerScenes(engine::Engine& engine, const SceneContext& context);

inline constexpr const char* kBootScene = "Boot";

}  // namespace app
