#pragma once
// The Qt application and window of the end-to-end shots: the offscreen platform with the software
// renderer (no display, no GPU), with a screen for each device pixel ratio of the size classes, and
// a 1280 x 720 window whose frames run only when the test runs them, in the app's fonts.

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "tests/platform/qt/WindowAudit.h"

#include <cstdio>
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

// ZEMBRIK_TOUR_SIZE=WxH makes the window another size, and ZEMBRIK_TOUR_SAFE_AREA=L,T,R,B gives
// it a notch, to look at the screens as another phone shows them.
inline platform::qt::WindowOptions offscreenWindowOptions(const std::filesystem::path& assetRoot) {
    platform::qt::WindowOptions options;
    options.assetRoot = assetRoot;
    options.width = 1280;
    options.height = 720;
    if (const char* size = std::getenv("ZEMBRIK_TOUR_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 200 && h >= 200 && w <= 8192 && h <= 8192) {
            options.width = w;
            options.height = h;
        }
    }
    if (const char* safe = std::getenv("ZEMBRIK_TOUR_SAFE_AREA")) {
        engine::Insets in;
        if (std::sscanf(safe, "%f,%f,%f,%f", &in.left, &in.top, &in.right, &in.bottom) == 4 && in.left >= 0 &&
            in.top >= 0 && in.right >= 0 && in.bottom >= 0)
            options.safeArea = in;
    }
    options.fonts = {"Noto Sans", "Noto Sans Arabic"};
    options.driveFrames = false;
    return options;
}

}  // namespace e2e
