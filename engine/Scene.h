#pragma once
// A loaded scene: a name and its root nodes.

#include "Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
    [[nodiscard]] const std::string& name() const { return name_; }

    Node& createRoot(std::string name);
    [[nodiscard]] Node* find(std::string_view path) const;  // first segment names a root
    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

private:
    friend class Engine;
    friend class Node;
    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
    bool building_ = false;  // while its builder runs, nothing awakes: every node exists first
};

}  // namespace engine
