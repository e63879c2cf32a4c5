#pragma once
// Layout labels written "@id" show the text of that id in the current language: each gets a
// LocalizationText bound to the id.

namespace engine {
class Node;
}

namespace app {

// Binds every "@id" label under `root` (root included); returns how many.
int localizeLabels(engine::Node& root);

}  // namespace app
