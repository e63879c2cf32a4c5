#pragma once
// A line over the table that says what just happened to the player (the timer folded for them),
// shown for a few seconds. It sits on its own node, whose Text it writes; the node starts hidden.

#include "engine/Component.h"
#include "engine/SettingsFields.h"

#include <string>

class TableNotice : public engine::Component {
public:
    struct Settings {
        double showFor = 4;  // seconds a notice stays up
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("noticeTime", &Settings::showFor, Check::positive)};
        }
    };
    Settings settings;

    // Shows `message` in the current language's font and direction; a newer notice replaces it
    // and starts its own time.
    void show(const std::string& message);
    [[nodiscard]] const std::string& shown() const { return shown_; }

private:
    engine::Routine hideLater();
    std::string shown_;
    RoutineId hiding_ = 0;
};
