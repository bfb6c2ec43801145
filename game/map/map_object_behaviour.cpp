#include "game/map/map_object_behaviour.h"

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/production_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/net/www_manager.h"

namespace farm {

std::uint64_t MapObjectBehaviour::mapId() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    return base ? base->map_id : 0;
}

std::string_view MapObjectBehaviour::nameType() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) return {};
    const std::string_view name = base->name_id;
    return name.substr(0, name.find('_'));
}

// The object's root: the component node's parent, or the node itself when it has none.
engine::Transform* MapObjectBehaviour::root() const {
    engine::Transform* node = transform();
    engine::Transform* parent = node ? node->parent() : nullptr;
    return parent ? parent : node;
}

MapObjectBehaviour* MapObjectBehaviour::Instantiate(const std::string& name_id, engine::Transform* parent) {
    const std::string type = name_id.substr(0, name_id.find('_'));
    const std::shared_ptr<const engine::Template> source = MainManager::LoadTemplate(type);
    if (!source) {
        engine::Log::Error("MapObjectBehaviour.Instantiate: no template for ", name_id);
        return nullptr;
    }
    engine::GameObject* root = source->Instantiate(parent);
    if (root == nullptr) return nullptr;
    root->name = name_id;
    auto* placement = root->GetComponentInChildren<MapObjectBehaviour>(true);
    if (placement == nullptr) {
        engine::Log::Error("MapObjectBehaviour.Instantiate: the template of ", name_id,
                           " has no placement component");
        engine::Destroy(root);
        return nullptr;
    }
    if (const MainManager* main = MainManager::Singleton()) placement->m_Size = main->GetSize(name_id);
    BaseMapObjectBehaviour* base = placement->baseMapObjectBehaviour.Get();
    if (type == "production") {
        const StoreManager* store = StoreManager::Singleton();
        const bool known = store && store->productions_info.ContainsKey(name_id);
        if (!known) {
            engine::Log::Warning("MapObjectBehaviour.Instantiate not found\n", name_id);
            return placement;
        }
        if (base) base->name_id = name_id;
        if (name_id == "production_workshop") {
            // The workshop stands mirrored and is built from the start.
            placement->SetRotated(true);
            if (auto* production = placement->GetComponent<ProductionBehaviour>())
                production->SetBuildCompletedTime(1);
        }
        return placement;
    }
    if (base) base->name_id = name_id;
    return placement;
}

void MapObjectBehaviour::SetData(const Data& value) {
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) {
        engine::Log::Error("MapObjectBehaviour.data: ", value.name_id, " has no base component; not placed");
        return;
    }
    base->map_id = value.map_id;
    if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->Register(base);
    base->name_id = value.name_id;
    SetRotated(value.r);
    SetBottomIndexes({value.x, value.y});
}

void MapObjectBehaviour::SetBottomIndexes(engine::Vector2Int v) {
    UnmarkMapId();
    m_BottomIndexes = v;
    TerrainManager* terrain = TerrainManager::Singleton();
    tileEntity = terrain ? terrain->GetTile(v) : nullptr;
    if (engine::Transform* node = root()) {
        engine::Vector3 position = TerrainManager::GetPosition(v);
        if (nameType() == "grass")
            position.z = TerrainManager::GetPosition(TerrainManager::GetBasementTopIndexes(v, m_Size)).z;
        node->SetPosition(position);
    }
    if (nameType() == "decorationtile") {
        engine::Vector3 local = transform()->localPosition();
        local.z = TerrainManager::LayerOffset(TerrainManager::DECORATION_TILES_LAYER_ID).z;
        transform()->SetLocalPosition(local);
    }
    MarkMapId();
    if (MapObjectsManager* registry = MapObjectsManager::Singleton()) {
        registry->Sort();
        if (nameType() == "fence") registry->CheckFences();
    }
}

void MapObjectBehaviour::SetRotated(bool value) {
    if (value == isRotated) return;
    isRotated = value;
    m_Size = rotatedSize();
    if (engine::Transform* node = root()) {
        engine::Vector3 scale = node->localScale();
        scale.x = -scale.x;
        node->SetLocalScale(scale);
    }
    if (OnRotationAction) OnRotationAction(value);
}

void MapObjectBehaviour::MarkMapId() {
    TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;
    // A footprint still marked (never the case after SetBottomIndexes) is erased first, so the
    // grid never carries two footprints of one object.
    UnmarkMapId();
    const std::uint64_t id = mapId();
    m_MarkedAsDecorationTile = nameType() == "decorationtile";
    if (m_MarkedAsDecorationTile)
        terrain->MarkDecorationId(m_BottomIndexes, m_Size, id);
    else
        terrain->MarkMapId(m_BottomIndexes, m_Size, id);
    m_Marked = true;
    m_MarkedBottomIndexes = m_BottomIndexes;
    m_MarkedSize = m_Size;
    m_MarkedMapId = id;
}

void MapObjectBehaviour::UnmarkMapId() {
    if (!m_Marked) return;
    m_Marked = false;
    TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;
    if (m_MarkedAsDecorationTile)
        terrain->ClearDecorationId(m_MarkedBottomIndexes, m_MarkedSize, m_MarkedMapId);
    else
        terrain->RemoveMapId(m_MarkedBottomIndexes, m_MarkedSize, m_MarkedMapId);
}

// --- the move cycle ------------------------------------------------------------------------------

void MapObjectBehaviour::MovingStart() {
    SetMoving(true);
    m_MoveRotation = isRotated;
}

void MapObjectBehaviour::SetMoving(bool value) {
    const bool changed = m_Moving != value;
    m_Moving = value;
    if (value) {
        SetMoveBottomIndexes(m_BottomIndexes);
        if (MapObjectsManager* registry = MapObjectsManager::Singleton()) {
            registry->Sort();
            if (nameType() == "fence") registry->CheckFences();
        }
        // A registered object passes through the pick-up; it ends at once here, after which the
        // object stays put until the finger reaches another tile.
        if (changed && mapId() != 0) {
            isStartMoving = false;
            isOnMovingAfterAnimation = true;
        }
    } else {
        SetBottomIndexes(m_MoveBottomIndexes);
        if (changed) {
            isOnMovingAfterAnimation = false;
            lastSavedMoveBottomIndexes = defaultSavedMoveBottomIndexes;
            isStartMoving = false;
        }
    }
    if (engine::SpriteRenderer* s = shadow.Get()) s->gameObject()->SetActive(!value);
    SetSelected(value);
    if (OnMovingAction) OnMovingAction(value);
}

void MapObjectBehaviour::SetSelected(bool value) {
    if (engine::SpriteRenderer* s = selection.Get()) s->gameObject()->SetActive(value);
    sortingLayerName = value ? "Sky" : nameType() == "decorationtile" ? "DecorationTile" : "Default";
}

void MapObjectBehaviour::SetMoveWorldPosition(engine::Vector3 point) {
    const TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;
    SetMoveBottomIndexes(terrain->GetBottomIndexesClamp(point, m_Size));
}

void MapObjectBehaviour::SetMoveBottomIndexes(engine::Vector2Int v) {
    if (isStartMoving) {
        lastSavedMoveBottomIndexes = v;
        return;
    }
    if (isOnMovingAfterAnimation) {
        if (lastSavedMoveBottomIndexes == v) return;
        if (lastSavedMoveBottomIndexes == defaultSavedMoveBottomIndexes) {
            lastSavedMoveBottomIndexes = v;
            return;
        }
        lastSavedMoveBottomIndexes = defaultSavedMoveBottomIndexesAfterStart;
    }
    ApplyMoveBottomIndexes(v);
}

void MapObjectBehaviour::ApplyMoveBottomIndexes(engine::Vector2Int v) {
    if (engine::Transform* node = root()) node->SetPosition(TerrainManager::GetPosition(v));
    bool valid = false;
    if (const TerrainManager* terrain = TerrainManager::Singleton()) {
        const std::string_view type = nameType();
        const std::uint64_t id = mapId();
        if (type == "fence")
            valid = terrain->IsEmptyOrOwn_ForFences(v, m_Size, baseMapObjectBehaviour->name_id, id);
        else if (type == "decorationtile")
            valid = terrain->IsEmptyOrOwn_ForDecorationTile(v, m_Size, id);
        else
            valid = terrain->IsEmptyOrOwn(v, m_Size, id);
    }
    SetCanBeMoved(valid);
    m_MoveBottomIndexes = v;
}

void MapObjectBehaviour::SetCanBeMoved(bool value) {
    if (engine::SpriteRenderer* s = selection.Get())
        s->SetColor(value ? SELECTION_COLOR_MOVABLE : SELECTION_COLOR_UNMOVABLE);
    m_CanBeMoved = value;
}

void MapObjectBehaviour::MovingEnd(bool isAuto, bool mute) {
    SetMoving(false);
    if (!isAuto) {
        if (WWWManager* www = WWWManager::Singleton())
            www->Move(this, isRotated != m_MoveRotation, isRotated);
    }
    m_MoveRotation = isRotated;
    if (!mute) {
        if (AudioManager* audio = AudioManager::Singleton()) {
            if (const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get())
                audio->PlayOnPlaced(base->name_id);
        }
    }
}

void MapObjectBehaviour::MovingCancel(bool mute) {
    if (isRotated != m_MoveRotation) SetRotated(!isRotated);
    SetMoveBottomIndexes(m_BottomIndexes);
    // The candidate is the placed spot whatever the transition state, so the drop below puts the
    // object back exactly where it stood.
    m_MoveBottomIndexes = m_BottomIndexes;
    MovingEnd(true, mute);
}

void MapObjectBehaviour::Remove() {
    UnmarkMapId();
    if (MapObjectsManager* registry = MapObjectsManager::Singleton())
        if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get()) registry->Unregister(base);
    if (engine::Transform* node = root()) engine::Destroy(node->gameObject());
}

// --- depth-sort pair tests -----------------------------------------------------------------------

bool MapObjectBehaviour::IsInFront(const MapObjectBehaviour& building) const {
    const engine::Vector2Int top =
        TerrainManager::GetBasementTopIndexes(building.m_BottomIndexes, building.m_Size);
    return top.x >= m_BottomIndexes.x && top.y >= m_BottomIndexes.y;
}

bool MapObjectBehaviour::IsInBack(const MapObjectBehaviour& building) const {
    const engine::Vector2Int top = TerrainManager::GetBasementTopIndexes(m_BottomIndexes, m_Size);
    return building.m_BottomIndexes.x <= top.x && building.m_BottomIndexes.y <= top.y;
}

}  // namespace farm
