#pragma once
// The screen tour's pictures and layout audit: each screen is shot at every size class, as
// screens/<size>/<name>.png (<name>-ar.png in Arabic), and audited at each (texts fit, controls
// apart, all inside the safe area). What the audit finds must be on the known list
// (KnownLayoutFailures.cpp), and what the list holds for the screens shot must still occur.

#include "tests/layout/KnownFailures.h"
#include "tests/platform/qt/WindowAudit.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

class ScreenTour {
public:
    // `language` is the system language, "English" or "Arabic"; `frame` runs one short frame
    // of the window with Qt's events.
    ScreenTour(platform::qt::GameWindow& window, engine::Engine& engine, std::string language,
               std::filesystem::path screens, std::function<void()> frame);

    // Shoots and audits `name` at every size class, then puts the window back at the first.
    // False (with a test failure) when a picture is not written.
    bool shoot(const std::string& name);
    // Fails the test on each finding not on the known list, and on each listed one that no
    // longer occurs on the screens this tour shot.
    void checkAudit() const;

    [[nodiscard]] const std::vector<layout_audit::Seen>& findings() const { return findings_; }

private:
    platform::qt::GameWindow& window_;
    engine::Engine& engine_;
    std::string language_;
    std::filesystem::path screens_;
    std::function<void()> frame_;
    std::vector<layout_audit::Seen> findings_;
    std::set<std::string> shots_;
};

// The file name of a shot in a language: "<name>.png", or "<name>-ar.png" in Arabic.
std::string shotFile(const std::string& name, const std::string& language, const char* extension = ".png");

}  // namespace e2e
