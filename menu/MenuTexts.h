#pragma once
// Texts that the menu's code writes: looked up by id in the current language, with "{0}" taken
// by an argument, and shown in that language's font and direction.

#include <string>

namespace engine {
class Text;
}

namespace menu {

// The text of `id` in the current language (the id itself without a LocalizationManager).
std::string text(const std::string& id, const std::string& argument = "");
// `value` kept in its own direction inside a text of either direction (an id, an amount).
std::string isolated(const std::string& value);
// Sets `label` to `value`, in the current language's font and direction.
void show(engine::Text& label, std::string value);

}  // namespace menu
