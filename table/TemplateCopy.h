#pragma once
// References into a template, moved to a copy of it: a component made from a template keeps the
// template's pointers until they are turned into the pointers of the same places in the copy.

#include "engine/Node.h"

#include <type_traits>
#include <vector>

namespace table {

// The node of `copy` that stands where `inOriginal` stands under `original` (counted by position
// among live children, as Engine::instantiate copies them). A node outside `original` is its own
// counterpart; nullptr stays nullptr.
engine::Node* counterpart(const engine::Node& original, engine::Node& copy, engine::Node* inOriginal);

// The same for a component: the one at the same position on the counterpart node.
engine::Component* counterpartComponent(const engine::Node& original, engine::Node& copy,
                                        engine::Component* inOriginal);

template <typename T>
T* counterpart(const engine::Node& original, engine::Node& copy, T* inOriginal) {
    if constexpr (std::is_same_v<T, engine::Node>) {
        return counterpart(original, copy, static_cast<engine::Node*>(inOriginal));
    } else {
        return dynamic_cast<T*>(counterpartComponent(original, copy, inOriginal));
    }
}

template <typename T>
void retarget(const engine::Node& original, engine::Node& copy, T*& reference) {
    reference = counterpart(original, copy, reference);
}

template <typename T>
void retarget(const engine::Node& original, engine::Node& copy, std::vector<T*>& references) {
    for (auto& r : references) retarget(original, copy, r);
}

}  // namespace table
