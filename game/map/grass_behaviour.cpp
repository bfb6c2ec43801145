/*
 * Keeps the objects that stand on a land patch below the patch's root and hands them back to the
 * map. AddMapObjectBehaviour takes an object in: input off, map sorting off, root moved below the
 * patch; MoveMapObjectBehaviour undoes each of these. What a patch holds is not stored but read
 * from the scene tree by heldObjects, so parenting is the only record of it, and Sort and the
 * release both rely on it. Initialize ties the highlight to the pointer entering and leaving the
 * patch's visual. Every live component is also kept in one shared list, from which SceneLands
 * answers.
 */
#include "game/map/grass_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/tutorial_face.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_kind.h"
#include "game/map/map_objects_manager.h"
#include "game/map/scene_order.h"

namespace farm {

namespace {

constexpr const char* TAG_GRASS = "Grass";
constexpr const char* TAG_ANIMAL = "Animal";
constexpr const char* TAG_RARE_ANIMAL = "RareAnimal";
constexpr const char* TAG_PRODUCTION = "Production";

// The object's root: the parent of its component node (the node itself when it has none).
engine::Transform* Root(const MapObjectBehaviour& object) {
    engine::Transform* node = object.transform();
    engine::Transform* parent = node ? node->parent() : nullptr;
    return parent ? parent : node;
}

// The root's depth under its parent is chosen so that the object's own node lies at `z` there.
void SetNodeDepth(MapObjectBehaviour& object, float z) {
    engine::Transform* root = Root(object);
    if (root == nullptr) return;
    engine::Vector3 local = root->localPosition();
    // The node's own offset below its root is taken off first: for z = 2 and a node at local z 0.5
    // the root goes to 1.5. When the node is its own root, z is used as it stands.
    local.z = root == object.transform() ? z : z - object.transform()->localPosition().z;
    root->SetLocalPosition(local);
}

void SetAnimalOnGrass(MapObjectBehaviour& object, bool value) {
    const std::string& tag = object.gameObject()->tag;
    if (tag != TAG_ANIMAL && tag != TAG_RARE_ANIMAL) return;
    engine::Transform* root = Root(object);
    if (root == nullptr) return;
    // Searched from the root, so kind components beside or above the object's node are reached
    // too.
    for (MapObjectKind* kind : root->gameObject()->GetComponentsInChildren<MapObjectKind>(true))
        kind->SetOnGrass(value);
}

// The patch components alive, in the order they were made.
std::vector<GrassBehaviour*>& LiveLands() {
    static std::vector<GrassBehaviour*> lands;
    return lands;
}

}  // namespace

GrassBehaviour::GrassBehaviour() {
    LiveLands().push_back(this);
}

// Written out because a copy has to enter the live list under its own address; a defaulted copy
// constructor would leave it out of SceneLands.
GrassBehaviour::GrassBehaviour(const GrassBehaviour& other) : engine::Behaviour(other), SelectionFace(other) {
    mapObjectBehaviour = other.mapObjectBehaviour;
    index = other.index;
    sortCount = other.sortCount;
    m_Selected = other.m_Selected;
    m_Hooked = other.m_Hooked;
    LiveLands().push_back(this);
}

GrassBehaviour::~GrassBehaviour() {
    std::vector<GrassBehaviour*>& lands = LiveLands();
    // Removes the pointer before it dangles and keeps the others in creation order.
    lands.erase(std::remove(lands.begin(), lands.end(), this), lands.end());
}

std::vector<GrassBehaviour*> GrassBehaviour::SceneLands() {
    return InSceneOrder(LiveLands(), [](GrassBehaviour* land) { return land; });
}

MapObjectBehaviour* GrassBehaviour::Placement() const {
    if (MapObjectBehaviour* placement = mapObjectBehaviour.Get()) return placement;
    return GetComponent<MapObjectBehaviour>();
}

void GrassBehaviour::Initialize() {
    if (m_Hooked) return;
    MapObjectBehaviour* placement = Placement();
    BaseMapObjectBehaviour* base = placement ? placement->baseMapObjectBehaviour.Get() : nullptr;
    if (base == nullptr) base = GetComponent<BaseMapObjectBehaviour>();
    if (base == nullptr) {
        engine::Log::Warning("GrassBehaviour: patch ", index, " has no visual component; no selection");
        return;
    }
    // Set only once a visual was found, so a call that came too early can be repeated, while a
    // second successful one cannot add the handlers twice.
    m_Hooked = true;
    // The handlers hold a reference and test it at each call, as the visual's actions may still
    // run when the patch is gone.
    engine::Ref<GrassBehaviour> self(this);
    base->OnMouseEnterAction.Add([self] {
        if (GrassBehaviour* grass = self.Get()) grass->ActivateSelection();
    });
    base->OnMouseExitAction.Add([self] {
        if (GrassBehaviour* grass = self.Get()) grass->DeactivateSelection();
    });
}

bool GrassBehaviour::canBeUnlocked() const {
    const MapObjectBehaviour* placement = Placement();
    return placement != nullptr && placement->HasNotSameTagAround();
}

void GrassBehaviour::AddMapObjectBehaviour(MapObjectBehaviour& object) {
    const MapObjectBehaviour* patch = Placement();
    engine::Transform* patchRoot = patch ? Root(*patch) : nullptr;
    if (BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get()) base->SetInteractable(false);
    object.ignoreSorting = true;
    if (engine::Transform* root = Root(object); root != nullptr && patchRoot != nullptr && root != patchRoot)
        root->SetParent(patchRoot, true);
    // Must follow the change of parent, since the depth is relative to it. Every object taken in
    // gets the same depth here; Sort spreads them.
    SetNodeDepth(object, MAP_OBJECT_LOCAL_OFFSET_Z);
    object.TryAddGrassSpriteRender();
    SetAnimalOnGrass(object, true);
}

void GrassBehaviour::MoveMapObjectBehaviour(MapObjectBehaviour& object) {
    BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    TutorialFace* tutorial = TutorialFace::Singleton();
    if (tutorial != nullptr && tutorial->m_IsTutorial) {
        // The tutorial's input lock holds every collider; this one is enabled when the lock ends.
        if (engine::Transform* root = Root(object)) tutorial->AddEnabledCollider(root->gameObject());
    } else if (base != nullptr) {
        base->SetInteractable(true);
    }
    // From here on the map's sorting handles the object again.
    object.ignoreSorting = false;
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (engine::Transform* root = Root(object)) {
        if (registry != nullptr && registry->player_objects)
            root->SetParent(registry->player_objects.Get(), true);
    }
    SetNodeDepth(object, 0);
    object.TryRemoveGrassSpriteRender();
    SetAnimalOnGrass(object, false);

    // Comes last, so that the kinds are told when the object already has its new parent, depth and
    // input state.
    if (object.gameObject()->tag == TAG_PRODUCTION && registry != nullptr) {
        engine::Transform* root = Root(object);
        engine::GameObject* holder = root ? root->gameObject() : object.gameObject();
        for (MapObjectKind* kind : holder->GetComponentsInChildren<MapObjectKind>(true))
            kind->OnLeftLockedLand(*registry);
    }
}

std::vector<MapObjectBehaviour*> GrassBehaviour::heldObjects() const {
    std::vector<MapObjectBehaviour*> out;
    const MapObjectBehaviour* patch = Placement();
    engine::Transform* root = patch ? Root(*patch) : nullptr;
    if (root == nullptr) return out;
    for (MapObjectBehaviour* object : root->gameObject()->GetComponentsInChildren<MapObjectBehaviour>(true)) {
        if (object == patch) continue;
        const BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
        // Leaves out patches nested below this root, recognised by the tag of their visual.
        if (base != nullptr && base->gameObject()->tag == TAG_GRASS) continue;
        out.push_back(object);
    }
    return out;
}

void GrassBehaviour::MoveMapObjectBehaviours() {
    // heldObjects returns a finished list, so the loop stays valid while each step moves an object
    // out from under the patch's root.
    for (MapObjectBehaviour* object : heldObjects()) MoveMapObjectBehaviour(*object);
}

void GrassBehaviour::Sort() {
    ++sortCount;
    std::vector<MapObjectBehaviour*> list;
    for (MapObjectBehaviour* object : heldObjects())
        if (object->nameType() != "grass") list.push_back(object);
    // The map's selection pass with its first test only: each step keeps the last object found
    // in front of its candidate.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (list[j]->IsInFront(*list[i])) std::swap(list[i], list[j]);
    // The pass leaves the frontmost object first. With A behind B behind C, [A, B, C] becomes [C,
    // B, A]; reversed, A gets one offset, B two and C three.
    std::reverse(list.begin(), list.end());
    for (std::size_t p = 0; p < n; ++p)
        SetNodeDepth(*list[p], MAP_OBJECT_LOCAL_OFFSET_Z * static_cast<float>(p + 1));
}

void GrassBehaviour::ActivateSelection() {
    // The flag is set even without a placement; only the drawing depends on one.
    m_Selected = true;
    if (const MapObjectBehaviour* placement = Placement()) placement->ShowSelection(true);
}

void GrassBehaviour::DeactivateSelection() {
    m_Selected = false;
    if (const MapObjectBehaviour* placement = Placement()) placement->ShowSelection(false);
}

void GrassBehaviour::UpdateSelection() {
    // Changes the colour only; whether the highlight shows is left to the two methods above.
    if (const MapObjectBehaviour* placement = Placement())
        if (engine::SpriteRenderer* selection = placement->selection.Get())
            selection->SetColor(SELECTION_COLOR_TRANSPARENT_BLUE);
}

}  // namespace farm
