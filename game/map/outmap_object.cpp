/*
 * Keeps one list of the living out-of-map faces: both constructors add to it and the destructor
 * takes the face out again. SceneObjects pairs each listed face with its behaviour and hands the
 * pairs to InSceneOrder.
 */
#include "game/map/outmap_object.h"

#include <algorithm>

#include "game/map/scene_order.h"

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
    // A copy is a new face at its own address, so it must enter the list itself.
    LiveFaces().push_back(this);
}

OutmapObject::~OutmapObject() {
    std::vector<OutmapObject*>& faces = LiveFaces();
    faces.erase(std::remove(faces.begin(), faces.end(), this), faces.end());
}

std::vector<OutmapObject::InScene> OutmapObject::SceneObjects() {
    std::vector<InScene> faces;
    faces.reserve(LiveFaces().size());
    for (OutmapObject* face : LiveFaces()) faces.push_back({dynamic_cast<engine::Behaviour*>(face), face});
    return InSceneOrder(faces, [](const InScene& face) { return face.behaviour; });
}

}  // namespace farm
