#pragma once
// Plays the local seat of the real "Game" scene the way a person would: it presses whichever
// of the table's controls is shown, preferring to bet and to challenge, until a round ends.

#include "engine/Scene.h"

#include <string>

namespace e2e {

class TableRoundDriver {
public:
    explicit TableRoundDriver(engine::Scene& game) : game_(game) {}

    // Presses one shown control, if any; true when it pressed something.
    bool act();
    [[nodiscard]] int presses() const { return presses_; }
    [[nodiscard]] const std::string& lastPressed() const { return last_; }

private:
    bool press(const std::string& path);
    engine::Scene& game_;
    int presses_ = 0;
    std::string last_;
};

}  // namespace e2e
