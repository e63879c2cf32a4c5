#pragma once
// System services without a system: the clipboard is a string, opened addresses are recorded,
// and reachability and language are whatever the test sets.

#include "engine/SystemServices.h"

#include <string>
#include <vector>

namespace engine::headless {

class HeadlessSystem final : public SystemServices {
public:
    explicit HeadlessSystem(std::string systemLanguage = "English") : language(std::move(systemLanguage)) {}

    void setClipboardText(const std::string& text) override { clipboard = text; }
    [[nodiscard]] std::string clipboardText() override { return clipboard; }
    bool openUrl(const std::string& url) override {
        if (!isOpenableUrl(url)) {
            refusedUrls.push_back(url);
            return false;
        }
        openedUrls.push_back(url);
        return true;
    }
    [[nodiscard]] bool isInternetReachable() override { return reachable; }
    [[nodiscard]] std::string systemLanguage() override { return language; }

    std::string clipboard;
    std::vector<std::string> openedUrls;
    std::vector<std::string> refusedUrls;
    bool reachable = true;
    std::string language;
};

}  // namespace engine::headless
