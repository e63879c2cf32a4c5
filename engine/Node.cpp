/*
 * Keeps the node tree and drives component callbacks as visibility changes. A component's awake()
 * runs once, when its node is first shown through the whole hierarchy; attach() sees to this for
 * new components and refreshActivation() for existing ones, and both pair it with onEnable().
 * Destruction has separate steps: destroy() sets flags and tells the engine, while
 * deactivateForDestruction() and destroyComponents() deliver the last callbacks.
 */
#include "Node.h"

#include "Engine.h"
#include "Scene.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Node::valueChanged() const { engine_->changed(); }

Node::Node(Engine& engine, Scene& scene, std::string name, Node* parent)
    : engine_(&engine), scene_(&scene), name_(std::move(name)), parent_(parent) {}

Node::~Node() = default;

bool Node::activeInHierarchy() const {
    if (scene_->building_) return false;
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::setActive(bool active) {
    if (active == active_) return;
    engine_->changed();
    // Read before the flag flips, because refreshActivation() compares old and new: hiding a node
    // under a hidden parent calls nothing.
    const bool was = activeInHierarchy();
    active_ = active;
    refreshActivation(was);
}

void Node::refreshActivation(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive || destroyed_) return;
    // Indexes, not iterators: a component's awake may add another.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (now) {
            if (!c.awoken_) {
                c.awoken_ = true;
                c.awake();
            }
            // awake() may have destroyed the component or hidden the node, so both are checked
            // again.
            if (!c.enabled_ && !c.destroyed_ && activeInHierarchy()) {
                c.enabled_ = true;
                c.onEnable();
            }
        } else if (c.enabled_) {
            c.enabled_ = false;
            c.stopAllRoutines();
            c.onDisable();
        }
    }
    // An active child had the same old visibility as this node, so wasActive holds for it too; a
    // child hidden by its own flag stays hidden either way.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->refreshActivation(wasActive);
}

void Node::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->node_ = this;
    // A component added to a destroyed node starts out destroyed: it never awakes and get() skips
    // it.
    c->destroyed_ = destroyed_;
    components_.push_back(std::move(component));
    engine_->changed();
    engine_->registerComponent(c);
    if (destroyed_ || !activeInHierarchy()) return;
    c->awoken_ = true;
    c->awake();
    if (!c->destroyed_ && activeInHierarchy()) {
        c->enabled_ = true;
        c->onEnable();
    }
}

Node& Node::addChild(std::string name) {
    children_.push_back(std::make_unique<Node>(*engine_, *scene_, std::move(name), this));
    engine_->changed();
    return *children_.back();
}

// An empty path gives this node. For "a/b" the first live child "a" is searched for "b"; a second
// child "a" is not tried if that fails.
Node* Node::find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const auto segment = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == segment && !c->destroyed_) {
                next = c.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node& Node::child(std::string_view path) const {
    if (Node* n = find(path)) return *n;
    throw std::out_of_range("node '" + this->path() + "' has no child '" + std::string(path) + "'");
}

std::string Node::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

std::size_t Node::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

void Node::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    engine_->changed();
    for (auto& c : components_) c->destroyed_ = true;
    for (auto& child : children_) child->destroy();
    engine_->markForDestruction();
}

void Node::deactivateForDestruction() {
    for (auto& c : components_)
        if (c->enabled_) {
            c->enabled_ = false;
            c->stopAllRoutines();
            c->onDisable();
        }
    for (auto& child : children_) child->deactivateForDestruction();
}

// Children go first, so a parent's onDestroy() runs after those of its descendants. A component
// that never awoke gets none.
void Node::destroyComponents() {
    for (auto& child : children_) child->destroyComponents();
    for (auto& c : components_) {
        c->destroyed_ = true;
        if (c->awoken_) c->onDestroy();
    }
}

}  // namespace engine
