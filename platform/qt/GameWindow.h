#pragma once
// The game's window: it runs the engine's frames at the display's pace and shows the
// engine's nodes through Qt Quick, scaled to the window with the canvas's proportions kept.
// Input on the shown elements reaches their components before the next frame.

#include "engine/Node.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class QQuickItem;
class QQuickWindow;

namespace engine {
class Component;
class Engine;
}

namespace platform::qt {

struct WindowOptions {
    std::string title = "zembrik";
    std::filesystem::path assetRoot;      // the folder that asset paths ("assets/...") start from
    engine::Vec2 canvas{1920, 1080};      // the layouts' design size
    int width = 960;                      // the window's first size
    int height = 540;
    float maxFrameSeconds = 0.1f;         // a longer frame (a stall, a debugger) counts as this long
    // Frames come no faster than this (less a quarter, for a display's jitter), whatever the display does.
    float minFrameSeconds = 1.0f / 60;
    // false: frames run only through runFrame(), for tests that step the clock themselves.
    bool driveFrames = true;
};

class GameWindow {
public:
    // Needs an Application. Throws std::runtime_error when the window's QML cannot load.
    GameWindow(engine::Engine& engine, WindowOptions options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Shows the window; with driveFrames, frames run from then on.
    void show();
    void hide();

    // One frame: the input since the last one, Engine::runFrame(deltaTime), then the shown
    // items follow the nodes.
    void runFrame(float deltaTime);

    // Renders what the window shows now into a PNG file; false (and a log error) on failure.
    bool saveScreenshot(const std::filesystem::path& file);

    // The item that shows a node or an element; nullptr when there is none (for tests).
    [[nodiscard]] QQuickItem* itemFor(const engine::Node& node) const;
    [[nodiscard]] QQuickItem* elementFor(const engine::Component& component) const;
    [[nodiscard]] QQuickWindow* quickWindow() const;
    // How many frames walked the nodes: one where nothing shown changed does not (for tests).
    [[nodiscard]] std::uint64_t sceneWalks() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::qt
