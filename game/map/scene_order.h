#pragma once
// Components of the current scene put in the order a walk of the scene from its roots meets them,
// for the live lists that stand in for searches of the whole scene.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"

namespace farm {

// `items` in the order a walk of the current scene from its roots meets their components
// (`componentOf(item)`: an object's own components in their order, then its children's trees),
// inactive ones included, leaving out those without a component, those of objects queued for
// destruction or under a root queued for it, and those outside the current scene: what
// `engine::FindObjectsOfType` would meet. A component's place is the list of sibling indices from
// its scene root down to its object, then its index among the object's components counted from
// their end (below every sibling index, which counts from 0).
template <class T, class ComponentOf>
std::vector<T> InSceneOrder(const std::vector<T>& items, ComponentOf componentOf) {
    std::vector<std::pair<std::vector<int>, T>> placed;
    for (const T& item : items) {
        const engine::Component* component = componentOf(item);
        const engine::GameObject* object = component ? component->gameObject() : nullptr;
        if (object == nullptr || object->destroyQueued()) continue;
        std::vector<int> path;
        const auto& components = object->components();
        const auto own = std::find_if(components.begin(), components.end(),
                                      [component](const auto& c) { return c.get() == component; });
        // Negative, so that an object's own components come before its children's trees.
        path.push_back(static_cast<int>(own - components.end()));
        const engine::Transform* top = nullptr;
        for (const engine::Transform* node = object->transform(); node != nullptr; node = node->parent()) {
            path.push_back(node->GetSiblingIndex());
            top = node;
        }
        // A root that is not one of the current scene's (-1) or is queued for destruction hides
        // its whole tree.
        if (top == nullptr || path.back() < 0 || top->gameObject()->destroyQueued()) continue;
        std::reverse(path.begin(), path.end());
        placed.emplace_back(std::move(path), item);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(placed.size());
    for (auto& entry : placed) out.push_back(std::move(entry.second));
    return out;
}

}  // namespace farm
