#pragma once
// The game's window: it runs the engine's frames at the display's pace and shows the
// engine's nodes through Qt Quick, filling the window: the canvas's design fits the safe area
// and the nodes that pin to an edge or stretch take the rest (engine/Placement.h).
// Input on the shown elements reaches their components before the next frame.

#include "engine/Placement.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    // What the system keeps for itself at the window's edges, in logical pixels (a phone's
    // notch); the desktop has none, but one can be set to see how the layouts take it.
    engine::Insets safeArea;
    // The font of the texts that name none, then the fonts for the scripts it lacks (families or
    // font files in the assets). The same whatever the system's language: left to the system,
    // the default and its fallbacks follow the locale. Empty: the system's.
    std::vector<std::string> fonts;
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
