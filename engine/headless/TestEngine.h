#pragma once
// An engine for tests: a fresh data folder under the system's temp folder, removed afterwards,
// and a scripted web client.

#include "engine/Engine.h"
#include "engine/headless/ScriptedWeb.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine::headless {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct TestEngineOptions {
    std::string appVersion = "1.0.0";
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string systemLanguage = "English";
};

class TestEngine {
public:
    explicit TestEngine(TestEngineOptions options = {});
    ~TestEngine();

    Engine& engine() { return *engine_; }
    ScriptedWeb& web() { return *web_; }
    [[nodiscard]] const std::filesystem::path& dataFolder() const { return folder_.path(); }

    // Steps frames until `condition` holds, waiting for other threads' work between frames;
    // false when `realTimeout` passes first. For tests that talk to a real server.
    template <typename Condition>
    bool runUntil(Condition condition, std::chrono::milliseconds realTimeout = std::chrono::seconds(10),
                  float frameSeconds = 1.0f / 60) {
        const auto deadline = std::chrono::steady_clock::now() + realTimeout;
        for (;;) {
            engine_->runFrame(frameSeconds);
            if (condition()) return true;
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::milliseconds(0)) return false;
            engine_->waitForWork(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                                          std::chrono::milliseconds(50)));
        }
    }

private:
    TempFolder folder_;
    std::shared_ptr<ScriptedWeb> web_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::headless
