// The map tools of the registry: placing a new object and picking up, moving, turning, dropping
// or putting back an existing one. Exactly one object is handled at a time; the move toolbar
// shows it and calls these operations, the camera picks objects up and carries them.

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/store_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/tools_ui_behaviour.h"

namespace farm {

namespace {

ToolsUIBehaviour* Toolbar() {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    return hud ? hud->toolsUIBehaviour.Get() : nullptr;
}

// Shows the object on the toolbar; none hides it.
void ShowOnToolbar(MapObjectBehaviour* object) {
    if (ToolsUIBehaviour* tools = Toolbar()) tools->SetMapObjectBehaviour(object);
}

std::string_view TagOf(const MapObjectBehaviour* object) {
    return object ? std::string_view(object->gameObject()->tag) : std::string_view();
}

// The production buildings follow their positions: re-sorted after one of them moved.
void SortProductions(std::vector<engine::Ref<BaseProductionBehaviour>>& list) {
    std::erase_if(list, [](const engine::Ref<BaseProductionBehaviour>& ref) { return ref.Get() == nullptr; });
    std::stable_sort(
        list.begin(), list.end(),
        [](const engine::Ref<BaseProductionBehaviour>& a, const engine::Ref<BaseProductionBehaviour>& b) {
            return BaseProductionBehaviour::Compare(*a.Get(), *b.Get());
        });
}

}  // namespace

void MapObjectsManager::InstantiateNew(const std::string& name_id, std::string_view type) {
    const std::string id = type == "animal" ? AnimalBehaviour::NameId(name_id) : name_id;
    MapObjectBehaviour* object = MapObjectBehaviour::Instantiate(id, player_objects.Get());
    if (object == nullptr) {
        engine::Log::Warning("MapObjectsManager.InstantiateNew: ", id, " cannot be made; nothing to place");
        return;
    }
    m_NewMapObjectBehaviour = object;
    object->MovingStart();
    ShowOnToolbar(object);
    if (CameraManager* camera = CameraManager::Singleton()) camera->drag = CameraManager::Drag::MapObject;
}

void MapObjectsManager::RemoveNew() {
    MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get();
    if (object == nullptr) return;
    m_NewMapObjectBehaviour = nullptr;
    object->Remove();
    ShowOnToolbar(nullptr);
}

void MapObjectsManager::SelectMoving(engine::GameObject* tapped) {
    MapObjectBehaviour* object = nullptr;
    if (tapped != nullptr) {
        engine::Transform* parent = tapped->transform()->parent();
        engine::GameObject* root = parent ? parent->gameObject() : tapped;
        object = root->GetComponentInChildren<MapObjectBehaviour>(true);
    }
    m_MovingMapObjectBehaviour = object;
    if (object != nullptr) object->MovingStart();
    engine::Log::Debug("MapObjectsManager.SelectMoving ",
                       object ? object->gameObject()->name : std::string("none"));
    ShowOnToolbar(object);
}

void MapObjectsManager::SetHitPoint(engine::Vector3 point) {
    m_HitPoint = point;
    if (MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get()) object->SetMoveWorldPosition(point);
    if (MapObjectBehaviour* object = m_MovingMapObjectBehaviour.Get()) object->SetMoveWorldPosition(point);
}

void MapObjectsManager::ToolsApply() {
    if (MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get()) {
        // A bought or stored object: registered under the next counter id, dropped without a move
        // report (the purchase carries its place), then bought, which takes its price.
        m_NewMapObjectBehaviour = nullptr;
        const bool fromInventory = isInventory;
        RegisterMapObjectBehaviour(object, 0);
        object->MovingEnd(true, false);
        if (StoreManager* store = StoreManager::Singleton()) {
            const BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
            store->Buy(base ? base->name_id : object->gameObject()->name, object, {}, fromInventory);
        }
        if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->SetSelectedNameId(std::nullopt);
    } else if (MapObjectBehaviour* moved = m_MovingMapObjectBehaviour.Get()) {
        // A moved object: dropped on its candidate, its place (and a changed rotation) reported.
        moved->MovingEnd(false, false);
        if (TagOf(moved) == "Production") SortProductions(sortedBaseProductionBehaviours);
        m_MovingMapObjectBehaviour = nullptr;
    }
    ShowOnToolbar(nullptr);
}

void MapObjectsManager::ToolsCancel(bool mute) {
    if (m_NewMapObjectBehaviour.Get() != nullptr) {
        // Dropping the carried item removes the new object (RemoveNew).
        if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->SetSelectedNameId(std::nullopt);
        RemoveNew();
    } else if (MapObjectBehaviour* moved = m_MovingMapObjectBehaviour.Get()) {
        moved->MovingCancel(mute);
        m_MovingMapObjectBehaviour = nullptr;
    }
    ShowOnToolbar(nullptr);
}

void MapObjectsManager::ToolsRotate() {
    MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get();
    if (object == nullptr) object = m_MovingMapObjectBehaviour.Get();
    if (object == nullptr) return;
    object->SetRotated(!object->isRotated);
    object->ForceUpdateCanBeMoved();
}

}  // namespace farm
