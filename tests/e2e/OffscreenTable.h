#pragma once
// The app's real scenes in a real (offscreen) window, in one language, against a local backend
// started for the test: what the screenshot tests drive through a round.

#include "OffscreenWindow.h"
#include "TableSceneFixture.h"

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"

#include <filesystem>
#include <functional>

namespace e2e {

class OffscreenTable {
public:
    explicit OffscreenTable(const char* systemLanguage);

    [[nodiscard]] engine::Engine& engine() { return test_.engine(); }
    [[nodiscard]] platform::qt::GameWindow& window() { return window_; }
    [[nodiscard]] server::testing::ServerProcess& server() { return server_; }
    [[nodiscard]] const app::SceneContext& context() const { return context_; }
    // One frame drawn, with Qt's events handled.
    void frame(float seconds = 1.0f / 6);
    // Runs `n` frames of a sixth of a second in the window.
    void frames(int n);
    // Waits a little for other threads' work.
    void wait();
    // Plays a round with two bots; `midRound` runs once after the deal.
    bool playOneRound(const std::function<void()>& midRound, bool privateTable = false);

private:
    static engine::headless::TestEngineOptions inLanguage(const char* systemLanguage);
    // The Qt services and the app's scenes on `engine`, before the window takes it.
    static engine::Engine& withScenes(engine::Engine& engine, const app::SceneContext& context);

    OffscreenApplication application_;
    engine::headless::TempFolder serverFolder_;
    server::testing::ServerProcess server_;
    engine::headless::TestEngine test_;
    app::SceneContext context_;
    platform::qt::GameWindow window_;
};

// True for a PNG file big enough to be a real picture rather than an empty frame.
bool isRealPng(const std::filesystem::path& file);

}  // namespace e2e
