/*
 * Maps pointers into a template onto the matching places in its copy, by position and not by name.
 * counterpart climbs from the wanted node to the template's root, noting a live index at each
 * level, then follows that route down the copy. counterpartComponent does this for the component's
 * node and then takes the same slot there.
 */
#include "TemplateCopy.h"

#include <algorithm>

namespace table {

namespace {

// Destroyed siblings are not counted: among A, a destroyed B and C, C has index 1.
std::size_t liveIndex(const std::vector<std::unique_ptr<engine::Node>>& siblings, const engine::Node* node) {
    std::size_t index = 0;
    for (const auto& s : siblings) {
        if (s.get() == node) return index;
        if (!s->destroyed()) ++index;
    }
    return index;
}

engine::Node* liveChild(const engine::Node& parent, std::size_t index) {
    for (const auto& c : parent.children()) {
        if (c->destroyed()) continue;
        if (index == 0) return c.get();
        --index;
    }
    return nullptr;
}

}  // namespace

engine::Node* counterpart(const engine::Node& original, engine::Node& copy, engine::Node* inOriginal) {
    if (!inOriginal) return nullptr;
    std::vector<std::size_t> route;  // from inOriginal up to original
    const engine::Node* n = inOriginal;
    while (n && n != &original) {
        if (!n->parent()) return inOriginal;  // not under the template
        route.push_back(liveIndex(n->parent()->children(), n));
        n = n->parent();
    }
    if (!n) return inOriginal;
    engine::Node* target = &copy;
    // The route was noted from the bottom up, so it is read backwards: {2, 0} means child 0 of the
    // copy, then that node's child 2. An empty route, for the template's root, gives the copy
    // itself.
    for (auto it = route.rbegin(); it != route.rend() && target; ++it) target = liveChild(*target, *it);
    return target;
}

engine::Component* counterpartComponent(const engine::Node& original, engine::Node& copy,
                                        engine::Component* inOriginal) {
    if (!inOriginal) return nullptr;
    engine::Node& from = inOriginal->node();
    engine::Node* to = counterpart(original, copy, &from);
    // Getting the same node back means it lies outside the template, so the component's pointer
    // stays as it is.
    if (to == &from) return inOriginal;
    if (!to) return nullptr;
    std::size_t index = 0;
    for (const auto& c : from.components()) {
        if (c.get() == inOriginal) break;
        ++index;  // the copy holds a clone of every component the template had
    }
    if (index >= to->components().size()) return nullptr;
    return to->components()[index].get();
}

}  // namespace table
