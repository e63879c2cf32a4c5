#pragma once
// The clipboard, opening web addresses, reachability and the system language through Qt.

#include "engine/Log.h"
#include "engine/SystemServices.h"

namespace platform::qt {

class QtSystemServices final : public engine::SystemServices {
public:
    explicit QtSystemServices(engine::Log& log);

    void setClipboardText(const std::string& text) override;
    [[nodiscard]] std::string clipboardText() override;
    bool openUrl(const std::string& url) override;
    // True unless the system knows it has no network at all; when it cannot tell, true.
    [[nodiscard]] bool isInternetReachable() override;
    [[nodiscard]] std::string systemLanguage() override;

private:
    engine::Log& log_;
};

// The English name of a Qt language: "Arabic", "English"...; "English" for none.
std::string languageName(int qtLanguage);

}  // namespace platform::qt
