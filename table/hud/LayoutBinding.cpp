/*
 * Finds a control by path under the owner's node and subscribes the action to it, wrapped by the
 * owner's guard, with both public functions relying on one lookup that logs its own failures.
 */
#include "table/hud/LayoutBinding.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"

#include <string>

namespace hud {

namespace {

template <typename Element>
Element* element(engine::Component& owner, std::string_view path, const char* kind) {
    engine::Node* node = owner.node().find(path);
    Element* found = node ? node->get<Element>() : nullptr;
    // One message covers both cases: no node at the path, and a node there without the wanted
    // element.
    if (!found)
        owner.engine().log().error("The layout has no " + std::string(kind) + " '" + owner.node().path() + "/" +
                                   std::string(path) + "'");
    return found;
}

}  // namespace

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

}  // namespace hud
