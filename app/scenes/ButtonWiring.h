#pragma once
// A layout's button bound to an action, for the scenes' wiring.

#include "engine/Node.h"
#include "engine/Ui.h"

#include <functional>

namespace app {

// Throws std::out_of_range naming the node or the button that the layout lacks.
inline void onClick(engine::Node& node, const char* path, std::function<void()> action) {
    node.child(path).require<engine::Button>().onClick.subscribe(&node, std::move(action));
}

}  // namespace app
