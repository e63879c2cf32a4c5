/*
 * Adds root nodes and looks up paths, leaving what follows the first segment to Node::find().
 */
#include "Scene.h"

#include "Engine.h"

namespace engine {

Node& Scene::createRoot(std::string name) {
    roots_.push_back(std::make_unique<Node>(*engine_, *this, std::move(name), nullptr));
    engine_->changed();
    return *roots_.back();
}

Node* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const auto first = path.substr(0, slash);
    // The first live root with the name decides; later roots of that name are not tried.
    for (const auto& root : roots_)
        if (root->name() == first && !root->destroyed())
            return slash == std::string_view::npos ? root.get() : root->find(path.substr(slash + 1));
    return nullptr;
}

}  // namespace engine
