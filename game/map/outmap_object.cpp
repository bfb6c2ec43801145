#include "game/map/outmap_object.h"

#include <algorithm>

namespace farm {

namespace {

// The faces alive, in the order they were made.
std::vector<OutmapObject*>& LiveFaces() {
    static std::vector<OutmapObject*> faces;
    return faces;
}

}  // namespace

OutmapObject::OutmapObject() {
    LiveFaces().push_back(this);
}

OutmapObject::OutmapObject(const OutmapObject& other)
    : baseMapObjectBehaviour(other.baseMapObjectBehaviour),
      initializeContentCount(other.initializeContentCount),
      resetStateCount(other.resetStateCount) {
    LiveFaces().push_back(this);
}

OutmapObject::~OutmapObject() {
    std::vector<OutmapObject*>& faces = LiveFaces();
    faces.erase(std::remove(faces.begin(), faces.end(), this), faces.end());
}

std::vector<OutmapObject::InScene> OutmapObject::SceneObjects() {
    // A face's place in hierarchy order is the list of sibling indices from its scene root down to
    // its object, then its component's index there: comparing those lists orders the faces as a
    // walk of the scene from its roots meets them.
    struct Placed {
        std::vector<int> path;
        InScene found;
    };
    std::vector<Placed> placed;
    for (OutmapObject* face : LiveFaces()) {
        auto* behaviour = dynamic_cast<engine::Behaviour*>(face);
        const engine::GameObject* object = behaviour ? behaviour->gameObject() : nullptr;
        if (object == nullptr || object->destroyQueued()) continue;
        Placed entry{{}, {behaviour, face}};
        const auto& components = object->components();
        const auto own = std::find_if(components.begin(), components.end(),
                                      [behaviour](const auto& c) { return c.get() == behaviour; });
        entry.path.push_back(static_cast<int>(own - components.begin()));
        const engine::Transform* top = nullptr;
        for (const engine::Transform* node = object->transform(); node != nullptr; node = node->parent()) {
            entry.path.push_back(node->GetSiblingIndex());
            top = node;
        }
        // A root that is not one of the current scene's (-1) hides its whole tree.
        if (top == nullptr || entry.path.back() < 0) continue;
        std::reverse(entry.path.begin(), entry.path.end());
        placed.push_back(std::move(entry));
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.path < b.path; });
    std::vector<InScene> out;
    out.reserve(placed.size());
    for (const Placed& entry : placed) out.push_back(entry.found);
    return out;
}

}  // namespace farm
