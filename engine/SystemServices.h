#pragma once
// What the operating system offers the game: the clipboard, opening a web address, whether the
// internet can be reached, and the system's language.

#include <string>
#include <string_view>

namespace engine {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual void setClipboardText(const std::string& text) = 0;
    [[nodiscard]] virtual std::string clipboardText() = 0;
    // Opens an http, https or mailto address with the system; false (and nothing opened) for any
    // other address, so that a text from outside cannot start a program or open a local file.
    virtual bool openUrl(const std::string& url) = 0;
    [[nodiscard]] virtual bool isInternetReachable() = 0;
    // The English name of the system's language, e.g. "English", "Arabic".
    [[nodiscard]] virtual std::string systemLanguage() = 0;
};

// True for an address openUrl may hand to the system: http://, https:// or mailto:, with no
// control characters or spaces.
bool isOpenableUrl(std::string_view url);

}  // namespace engine
