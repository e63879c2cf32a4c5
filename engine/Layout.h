#pragma once
// Scene layouts: JSON files that describe a tree of nodes with their interface elements (the
// format is in docs/layouts.md). The headless engine and the front end build a scene's nodes
// from the same file; a scene's wiring then binds its components to the elements by path.

#include "Node.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

struct LayoutInfo {
    std::string scene;                 // the layout's own scene name
    Vec2 canvas{1920, 1080};           // the design size, in canvas units
    std::vector<Node*> roots;          // the nodes it added, in file order
};

// A layout that cannot be read or is wrong. The message names the file, the node's path and
// what is wrong, e.g. "Game.json: node 'Table/Seat0': size: expected [w, h] with w, h >= 0".
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adds the layout's nodes to `scene` as roots, with their components. Throws LayoutError and
// adds nothing when the file is missing, is not JSON or is not a valid layout.
LayoutInfo loadLayout(Scene& scene, const std::filesystem::path& file);
// The same from text; `source` names it in errors.
LayoutInfo loadLayoutText(Scene& scene, std::string_view json, const std::string& source);

}  // namespace engine
