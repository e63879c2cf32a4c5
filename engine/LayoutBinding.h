#pragma once
// How components take their buttons, switches and other elements: by name under their own node.
// A missing element is logged with its full path, so the layout can be put right; the call
// stops with the component.

#include "engine/Component.h"
#include "engine/Node.h"

#include <functional>
#include <string_view>

namespace engine {
class Toggle;
}  // namespace engine

namespace engine::layout {

// Logs that the layout has no `kind` at `path` under the owner's node.
void reportMissing(engine::Component& owner, std::string_view path, std::string_view kind);

// The component of type Element at `path` under the owner's node; nullptr (and an error) when there is none.
template <typename Element>
Element* element(engine::Component& owner, std::string_view path, std::string_view kind) {
    engine::Node* node = owner.node().find(path);
    Element* found = node ? node->get<Element>() : nullptr;
    if (!found) reportMissing(owner, path, kind);
    return found;
}
// The node at `path` under the owner's node; nullptr (and an error) when there is none.
engine::Node* nodeAt(engine::Component& owner, std::string_view path);

// Shows or hides a node the layout may lack (nullptr: nothing happens).
void show(engine::Node* node, bool shown);

// Calls `action` on each press of the Button at `path`; false (and an error) when there is none.
bool onButton(engine::Component& owner, std::string_view path, std::function<void()> action);
// Calls `action` with each new state of the Toggle at `path`; nullptr (and an error) when there is none.
engine::Toggle* onToggle(engine::Component& owner, std::string_view path, std::function<void(bool)> action);

}  // namespace engine::layout
