/*
 * Takes each screen through the window's size classes, saving a picture and a file of node boxes
 * at each and gathering what the layout audit finds. Findings and shot names pile up across calls
 * to shoot(), and checkAudit() judges them together against the known list, so it belongs after
 * the last shot. A picture that fails to save is a non-fatal test failure, so the remaining sizes
 * are still visited.
 */
#include "ScreenTour.h"

#include "KnownLayoutFailures.h"
#include "OffscreenTable.h"

#include <gtest/gtest.h>

namespace e2e {

std::string shotFile(const std::string& name, const std::string& language, const char* extension) {
    return name + (language == "Arabic" ? "-ar" : "") + extension;
}

ScreenTour::ScreenTour(platform::qt::GameWindow& window, engine::Engine& engine, std::string language,
                       std::filesystem::path screens, std::function<void()> frame)
    : window_(window), engine_(engine), language_(std::move(language)), screens_(std::move(screens)),
      frame_(std::move(frame)) {}

bool ScreenTour::shoot(const std::string& name) {
    bool saved = true;
    // Recorded before a picture is tried, so checkAudit() counts this screen as shot even if
    // saving fails.
    shots_.insert(name);
    for (const auto& size : window_audit::sizeClasses()) {
        window_audit::showAt(window_, size);
        // One frame lays the items out at the new size; the next draws them.
        frame_();
        frame_();
        const auto folder = screens_ / size.name;
        std::filesystem::create_directories(folder);
        const auto picture = folder / shotFile(name, language_);
        // A picture left by an earlier run would otherwise pass the check below when this save
        // writes nothing.
        std::filesystem::remove(picture);
        if (!window_.saveScreenshot(picture) || !isRealPng(picture)) {
            ADD_FAILURE() << picture << " was not written, or is an empty frame";
            saved = false;
        }
        auto report = window_audit::audit(window_, engine_);
        // An audit that met no text (the window not in step with the nodes) would pass anything.
        EXPECT_GT(report.texts, 0) << name << " at " << size.name << ": the audit measured no text";
        // The report is this loop's own, so its strings can be moved out; the screen and size are
        // added because findings from every shot share one list.
        for (auto& f : report.findings)
            findings_.push_back({name, size.name, std::move(f.rule), std::move(f.path), std::move(f.detail)});
        layout_audit::writeBoxes(folder / shotFile(name, language_, ".boxes"), window_audit::nodeBoxes(window_, engine_));
    }
    window_audit::showAt(window_, window_audit::sizeClasses().front());
    frame_();
    return saved;
}

void ScreenTour::checkAudit() const {
    std::vector<std::string> sizes;
    for (const auto& size : window_audit::sizeClasses()) sizes.push_back(size.name);
    const auto verdict = layout_audit::compare(findings_, shots_, language_, sizes, knownLayoutFailures());
    for (const auto& f : verdict.unlisted) ADD_FAILURE() << f;
    for (const auto& f : verdict.fixed) ADD_FAILURE() << "Fixed, so take it off the known list: " << f;
}

}  // namespace e2e
