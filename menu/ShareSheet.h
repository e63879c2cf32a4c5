#pragma once
// The system's share sheet for plain text (no subject, no attachment). The desktop has none:
// there the text goes to the clipboard, a log line says so, and the caller's toast, if it
// gave one, is shown so that the player knows the text is ready to paste.

#include <string>

namespace engine {
class Engine;
class Node;
}  // namespace engine

class ShareSheet {
public:
    explicit ShareSheet(engine::Engine& engine, engine::Node* toast = nullptr) : engine_(engine), toast_(toast) {}

    void share(const std::string& text);
    [[nodiscard]] engine::Engine& engine() const { return engine_; }

    static constexpr const char* COPIED_MESSAGE = "Share: the text was copied to the clipboard: ";

private:
    engine::Engine& engine_;
    engine::Node* toast_;
};
