#pragma once
// A scene node: a name, a place in the tree (parent, children, position, rotation), whether it is
// shown, and the components attached to it. Nodes belong to a scene; the engine destroys them.

#include "Component.h"
#include "Watched.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class Scene;

struct Vec2 {
    float x = 0;
    float y = 0;
    bool operator==(const Vec2&) const = default;
};

// How a node keeps its place when its parent's box is not the size the layout drew: along each
// axis it keeps its distance to the start edge (left, top), the centre, the end edge, or both
// edges (it stretches).
enum class Pin { Start, Center, End, Stretch };
struct Anchor {
    Pin x = Pin::Center;
    Pin y = Pin::Center;
    bool operator==(const Anchor&) const = default;
};

class Node {
public:
    Node(Engine& engine, Scene& scene, std::string name, Node* parent);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] Engine& engine() const { return *engine_; }
    [[nodiscard]] Scene& scene() const { return *scene_; }
    [[nodiscard]] Node* parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    Watched<Vec2, Node> position{this};     // relative to the parent
    Watched<float, Node> rotation{this, 0};  // degrees, counter-clockwise
    Watched<Vec2, Node> size{this};         // 0: the layout's own
    Watched<Anchor, Node> anchor{this};     // see engine/Placement.h
    Watched<bool, Node> bleed{this, false};  // placed in the parent's whole box, not only its safe part
    Watched<bool, Node> mirror{this, false};  // its children are reflected while the layout runs right to left

    // A shown value changed: see Watched.
    void valueChanged() const;

    [[nodiscard]] bool activeSelf() const { return active_; }
    [[nodiscard]] bool activeInHierarchy() const;
    // Shows or hides the node; its components hear onEnable/onDisable as their visibility changes.
    void setActive(bool active);

    Node& addChild(std::string name);
    // The descendant at a '/'-separated path of names, or nullptr.
    [[nodiscard]] Node* find(std::string_view path) const;
    [[nodiscard]] Node& child(std::string_view path) const;  // throws std::out_of_range naming the path
    [[nodiscard]] std::string path() const;                  // names from the scene root, '/'-separated
    [[nodiscard]] std::size_t siblingIndex() const;

    template <typename T, typename... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    template <typename T>
    [[nodiscard]] T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <typename T>
    [[nodiscard]] T& require() const;  // throws std::out_of_range naming the node and type

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroyed at the end of the frame (or at once by Engine::destroyNow).
    void destroy();
    [[nodiscard]] bool destroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    void refreshActivation(bool wasActive);
    void deactivateForDestruction();
    void destroyComponents();

    Engine* engine_;
    Scene* scene_;
    std::string name_;
    Node* parent_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
};

template <typename T>
T& Node::require() const {
    if (auto* t = get<T>()) return *t;
    throw std::out_of_range("node '" + path() + "' has no " + typeid(T).name());
}

}  // namespace engine
