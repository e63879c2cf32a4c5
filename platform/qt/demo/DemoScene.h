#pragma once
// The front end's demo: a scene built from assets/layouts/Demo.json whose controls do small
// things, to see and test every kind of element on a real window.

#include "engine/Engine.h"

#include <filesystem>

namespace platform::qt::demo {

// Loads the layout from under `assetRoot` into `scene` and binds its elements.
void buildDemo(engine::Scene& scene, const std::filesystem::path& assetRoot);

// Registers the scene "Demo" with the engine.
void registerDemo(engine::Engine& engine, const std::filesystem::path& assetRoot);

}  // namespace platform::qt::demo
