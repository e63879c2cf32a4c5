#pragma once
// Checks what a window really shows against the rules every screen keeps: each text fits its
// box in the window's own font, no two controls a player can press overlap, and everything lies
// inside the window's safe area. Also sets the window to the screen sizes the game is played at.

#include "platform/qt/GameWindow.h"

#include "engine/Engine.h"
#include "tests/layout/NodeBoxes.h"
#include "tests/layout/SizeClasses.h"

#include <string>
#include <vector>

namespace window_audit {

using layout_audit::SizeClass;
using layout_audit::sizeClasses;

// QT_QPA_PLATFORM for the offscreen platform with one screen for each ratio the size classes
// use, so that a window can move to ratio 2 and back. Writes the screens' file once per process.
std::string offscreenPlatform();
// Puts the window on the screen of `size.ratio` at its size; throws when no screen has that ratio.
void showAt(platform::qt::GameWindow& window, const SizeClass& size);

struct Finding {
    std::string rule;    // "text does not fit", "controls overlap", "outside the safe area"
    std::string path;    // the node's path ("A/B"); for an overlap both, "A/B & C/D"
    std::string detail;  // the measures
};

// Insets of the safe area from the window's edges, in window units.
struct Insets {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Report {
    std::vector<Finding> findings;
    int elements = 0;  // shown, with a box
    int texts = 0;     // measured: shown, with something to show
    int controls = 0;  // that can be pressed
};

// What the window shows now (run a frame first, so the items follow the nodes).
Report audit(const platform::qt::GameWindow& window, engine::Engine& engine, Insets safeArea = {});

// Each shown node's box in window units.
std::vector<layout_audit::NodeBox> nodeBoxes(const platform::qt::GameWindow& window, engine::Engine& engine);

}  // namespace window_audit
