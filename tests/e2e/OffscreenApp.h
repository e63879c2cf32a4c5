#pragma once
// The app's real scenes in a real window drawn offscreen, against a local backend started for
// the test: what the screen tour takes its pictures with.

#include "OffscreenWindow.h"
#include "TableSceneFixture.h"

#include "platform/qt/Services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

class OffscreenApp {
public:
    explicit OffscreenApp(const std::string& systemLanguage)
        : t(languageOptions(systemLanguage)), window(engine, offscreenWindowOptions(context.assetRoot)) {
        platform::qt::installServices(engine, {context.assetRoot, false});
        app::registerScenes(engine, context);
        window.show();
    }

    // One frame drawn, with Qt's events handled.
    void frame(float seconds = 1.0f / 6) {
        window.runFrame(seconds);
        platform::qt::Application::processEvents();
    }
    void wait() { engine.waitForWork(std::chrono::milliseconds(16)); }

    OffscreenApplication application;
    engine::headless::TempFolder serverFolder;
    zembrik::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "3"}};
    engine::headless::TestEngine t;
    engine::Engine& engine = t.engine();
    const app::SceneContext context = sceneContextFor(server);
    platform::qt::GameWindow window;

private:
    static engine::headless::TestEngineOptions languageOptions(const std::string& systemLanguage) {
        engine::headless::TestEngineOptions options;
        options.systemLanguage = systemLanguage;
        return options;
    }
};

// A PNG file with a real picture in it, not an empty frame.
inline void expectPicture(const std::filesystem::path& shot) {
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << shot;
    EXPECT_GT(std::filesystem::file_size(shot), 10000u) << shot;
}

}  // namespace e2e
