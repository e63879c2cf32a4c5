#pragma once
// How the heads-up display's components take their buttons and switches: by name under their
// own node. A missing element is logged with its full path, so the layout can be put right; the
// call stops with the component.

#include <functional>
#include <string_view>

namespace engine {
class Component;
class Toggle;
}  // namespace engine

namespace hud {

// Calls `action` on each press of the Button at `path`; false (and an error) when there is none.
bool onButton(engine::Component& owner, std::string_view path, std::function<void()> action);
// Calls `action` with each new state of the Toggle at `path`; nullptr (and an error) when there is none.
engine::Toggle* onToggle(engine::Component& owner, std::string_view path, std::function<void(bool)> action);

}  // namespace hud
