/*
 * Looks up nodes and elements by path under a component's own node and hooks callbacks to the ones
 * it finds. Every lookup that fails goes through reportMissing, and the caller gets a null or
 * false result instead of an exception, so one gap in a layout does not stop the rest of the
 * wiring.
 */
#include "engine/LayoutBinding.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

#include <string>

namespace engine::layout {

void reportMissing(engine::Component& owner, std::string_view path, std::string_view kind) {
    owner.engine().log().error("The layout has no " + std::string(kind) + " '" + owner.node().path() + "/" +
                               std::string(path) + "'");
}

engine::Node* nodeAt(engine::Component& owner, std::string_view path) {
    // An empty path yields the owner's own node.
    engine::Node* node = owner.node().find(path);
    if (!node) reportMissing(owner, path, "node");
    return node;
}

void show(engine::Node* node, bool shown) {
    if (node) node->setActive(shown);
}

bool onButton(engine::Component& owner, std::string_view path, std::function<void()> action) {
    auto* button = element<engine::Button>(owner, path, "Button");
    if (!button) return false;
    button->onClick.subscribe(&owner, owner.guard(std::move(action)));
    return true;
}

engine::Toggle* onToggle(engine::Component& owner, std::string_view path, std::function<void(bool)> action) {
    auto* toggle = element<engine::Toggle>(owner, path, "Toggle");
    if (toggle) toggle->onValueChanged.subscribe(&owner, owner.guard(std::move(action)));
    return toggle;
}

}  // namespace engine::layout
