#pragma once
// The Qt application and window of the end-to-end shots: the offscreen platform with the software
// renderer (no display, no GPU), with a screen for each device pixel ratio of the size classes, and
// a 1280 x 720 window whose frames run only when the test runs them.

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "tests/platform/qt/WindowAudit.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace e2e {

class OffscreenApplication {
public:
    OffscreenApplication() {
        ::setenv("QT_QPA_PLATFORM", window_audit::offscreenPlatform().c_str(), 1);
        ::setenv("QT_QUICK_BACKEND", "software", 1);
        application_ = std::make_unique<platform::qt::Application>(argc_, argv_);
    }

private:
    int argc_ = 1;
    char name_[8] = "e2e";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<platform::qt::Application> application_;
};

inline platform::qt::WindowOptions offscreenWindowOptions(const std::filesystem::path& assetRoot) {
    platform::qt::WindowOptions options;
    options.assetRoot = assetRoot;
    options.width = 1280;
    options.height = 720;
    options.driveFrames = false;
    return options;
}

}  // namespace e2e
