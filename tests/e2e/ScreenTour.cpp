#include "ScreenTour.h"

#include "KnownLayoutFailures.h"
#include "OffscreenTable.h"

#include <gtest/gtest.h>

#include <fstream>

namespace e2e {

namespace {

bool matches(const char* listed, const std::string& value) { return std::string(listed) == "*" || value == listed; }

void writeBoxes(const std::filesystem::path& file, const std::vector<window_audit::NodeBox>& boxes) {
    std::ofstream out(file);
    for (const auto& b : boxes) out << b.path << '\t' << b.x << '\t' << b.y << '\t' << b.width << '\t' << b.height << '\n';
}

}  // namespace

std::string shotFile(const std::string& name, const std::string& language, const char* extension) {
    return name + (language == "Arabic" ? "-ar" : "") + extension;
}

ScreenTour::ScreenTour(platform::qt::GameWindow& window, engine::Engine& engine, std::string language,
                       std::filesystem::path screens, std::function<void()> frame)
    : window_(window), engine_(engine), language_(std::move(language)), screens_(std::move(screens)),
      frame_(std::move(frame)) {}

bool ScreenTour::shoot(const std::string& name) {
    bool saved = true;
    shots_.insert(name);
    for (const auto& size : window_audit::sizeClasses()) {
        window_audit::showAt(window_, size);
        // One frame lays the items out at the new size; the next draws them.
        frame_();
        frame_();
        const auto folder = screens_ / size.name;
        std::filesystem::create_directories(folder);
        const auto picture = folder / shotFile(name, language_);
        std::filesystem::remove(picture);
        if (!window_.saveScreenshot(picture) || !isRealPng(picture)) {
            ADD_FAILURE() << picture << " was not written, or is an empty frame";
            saved = false;
        }
        for (auto& f : window_audit::audit(window_, engine_))
            findings_.push_back({name, size.name, std::move(f.rule), std::move(f.path), std::move(f.detail)});
        writeBoxes(folder / shotFile(name, language_, ".boxes"), window_audit::nodeBoxes(window_, engine_));
    }
    window_audit::showAt(window_, window_audit::sizeClasses().front());
    frame_();
    return saved;
}

void ScreenTour::checkAudit() const {
    const auto& known = knownLayoutFailures();
    const auto listed = [&](const Seen& f, const KnownLayoutFailure& k) {
        return f.shot == k.shot && matches(k.language, language_) && matches(k.size, f.size) && f.rule == k.rule &&
               f.path == k.path;
    };
    for (const Seen& f : findings_) {
        if (std::none_of(known.begin(), known.end(), [&](const auto& k) { return listed(f, k); }))
            ADD_FAILURE() << f.shot << " at " << f.size << " in " << language_ << ": " << f.rule << ": " << f.path << ": "
                          << f.detail;
    }
    for (const auto& k : known) {
        if (!shots_.count(k.shot) || !matches(k.language, language_)) continue;
        for (const auto& size : window_audit::sizeClasses()) {
            if (!matches(k.size, size.name)) continue;
            const bool seen = std::any_of(findings_.begin(), findings_.end(),
                                          [&](const Seen& f) { return f.size == size.name && listed(f, k); });
            if (!seen)
                ADD_FAILURE() << "Fixed, so take it off the known list: " << k.shot << " at " << size.name << " in "
                              << language_ << ": " << k.rule << ": " << k.path << " (" << k.fixedBy << ")";
        }
    }
}

}  // namespace e2e
