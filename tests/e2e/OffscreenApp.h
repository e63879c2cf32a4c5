#pragma once
// The app's real scenes in a real window drawn offscreen, against a local backend started for
// the test: what the screen tour takes its pictures with.

#include "TableSceneFixture.h"

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

class OffscreenApp {
public:
    explicit OffscreenApp(const std::string& systemLanguage)
        : t(languageOptions(systemLanguage)), window(engine, windowOptions(context)) {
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

private:
    static bool offscreen() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QUICK_BACKEND", "software", 1);
        return true;
    }
    static engine::headless::TestEngineOptions languageOptions(const std::string& systemLanguage) {
        engine::headless::TestEngineOptions options;
        options.systemLanguage = systemLanguage;
        return options;
    }
    static platform::qt::WindowOptions windowOptions(const app::SceneContext& context) {
        platform::qt::WindowOptions options;
        options.assetRoot = context.assetRoot;
        options.width = 1280;
        options.height = 720;
        options.driveFrames = false;
        return options;
    }
    bool offscreen_ = offscreen();
    int argc_ = 1;
    char name_[16] = "e2e_screens";
    char* argv_[2] = {name_, nullptr};

public:
    platform::qt::Application application{argc_, argv_};
    engine::headless::TempFolder serverFolder;
    zembrik::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "3"}};
    engine::headless::TestEngine t;
    engine::Engine& engine = t.engine();
    const app::SceneContext context = sceneContextFor(server);
    platform::qt::GameWindow window;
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
