#pragma once
// The private table's code, on screen at the table: shown while the current table is private,
// and a tap shares it as the in-game menu's "Share the code" does (on the desktop: copied to
// the clipboard, and the toast says so).
//
// Layout, under the badge's node (always shown, so that it keeps following the table): the
// Button "Code" with its Text, shown while there is a code, and, if the badge has one, the node
// "Toast", shown once the code has been shared.

#include "engine/Component.h"

#include <optional>
#include <string>

namespace engine {
class Node;
class Text;
}  // namespace engine

class TableCodeBadge : public engine::Component {
public:
    static constexpr const char* CODE = "Code";
    static constexpr const char* TOAST = "Toast";

    std::string shareNote;  // setting: the product's note at the end of the share text

    // The code shown, when the badge shows one.
    [[nodiscard]] const std::optional<int>& code() const { return shown_; }
    void share();

protected:
    void awake() override;
    // Follows the table the link holds: a table's code and privacy come with "lobby-players".
    void update(float deltaTime) override;

private:
    void showCode(std::optional<int> code);
    engine::Node* code_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::Node* toast_ = nullptr;
    std::optional<int> shown_;
    bool drawn_ = false;
};
