#pragma once
// Language documents written to a test's data folder, an engine with a chosen system language,
// and the log messages it wrote.

#include "engine/headless/TestEngine.h"
#include "localization/LocalizationManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace localization_test {

using QuorvexUtilities::Localization::LocalizationManager;
using QuorvexUtilities::Localization::LocalizationSettings;

// "blank" is empty here but filled in the Arabic document, which gives the tests an id that fails
// in exactly one language.
inline constexpr const char* ENGLISH_DOC = R"({"id":"english","isRTL":false,"fields":[
  {"id":"greeting","value":"Hello"},
  {"id":"farewell","value":"Goodbye"},
  {"id":"blank","value":""},
  {"id":"language_name","value":"English"}]})";

inline constexpr const char* ARABIC_DOC = R"({"id":"arabic","isRTL":true,"fields":[
  {"id":"greeting","value":"مرحبا"},
  {"id":"farewell","value":"مع السلامة"},
  {"id":"blank","value":"فارغ"},
  {"id":"language_name","value":"العربية"}]})";

inline constexpr const char* LTR_FONT = "fonts/ltr.ttf";
inline constexpr const char* RTL_FONT = "fonts/rtl.ttf";

struct LogLine {
    engine::LogType type;
    std::string message;
};

// Owns the engine and records its log for the lifetime of a test. The log callback holds this
// object's address, so the object must not be copied or moved.
class LocalizationFixture {
public:
    explicit LocalizationFixture(std::string systemLanguage = "English")
        : test_(engine::headless::TestEngineOptions{.systemLanguage = std::move(systemLanguage)}) {
        // Subscribed before a manager can be created, so errors from loading documents are
        // recorded too.
        engine().log().messageReceived.subscribe(this, [this](const std::string& message, const std::string&,
                                                              engine::LogType type) {
            logs.push_back({type, message});
        });
    }
    // Members are destroyed after this body runs, so messages logged while the engine shuts down
    // are not recorded.
    ~LocalizationFixture() { engine().log().messageReceived.unsubscribe(this); }
    LocalizationFixture(const LocalizationFixture&) = delete;
    LocalizationFixture& operator=(const LocalizationFixture&) = delete;

    engine::Engine& engine() { return test_.engine(); }
    [[nodiscard]] const std::filesystem::path& dataFolder() const { return test_.dataFolder(); }

    // Binary mode keeps line breaks exactly as given. The temporary stream closes at the end of
    // its statement, so the file is complete when the path is returned. An existing file of that
    // name is overwritten.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto file = test_.dataFolder() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // The usual two documents, English first.
    LocalizationSettings settings() {
        // Elements of a braced list are evaluated from left to right, and their order becomes the
        // order of the documents.
        return settings({write("english.json", ENGLISH_DOC), write("arabic.json", ARABIC_DOC)});
    }
    LocalizationSettings settings(std::vector<std::filesystem::path> documents) {
        // Only the path of the id list is set here. The file does not exist until a test writes
        // "ids.txt", which one test relies on.
        return LocalizationSettings{test_.dataFolder() / "ids.txt", {.LTRFont = LTR_FONT, .RTLFont = RTL_FONT}, std::move(documents)};
    }

    engine::Scene& scene() {
        // Created on first use and then reused, so menus and managers made by one test share a
        // scene.
        if (!scene_) scene_ = &engine().createScene("Test");
        return *scene_;
    }

    LocalizationManager& createManager(LocalizationSettings s) {
        // The documents must already be on disk at this point, because the manager has its
        // languages as soon as it is added.
        return scene().createRoot("Localization").add<LocalizationManager>(std::move(s));
    }
    LocalizationManager& createManager() { return createManager(settings()); }

    // Keeps the order of logging, so tests can compare by position; other message types stay in
    // the full log.
    [[nodiscard]] std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : logs)
            if (line.type == engine::LogType::Error) out.push_back(line.message);
        return out;
    }

    // Declared ahead of the engine and therefore destroyed after it.
    std::vector<LogLine> logs;

private:
    engine::headless::TestEngine test_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace localization_test
