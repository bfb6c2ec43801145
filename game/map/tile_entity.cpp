/*
 * Keeps a tile's list of map ids and answers questions about the objects behind them. The list
 * holds ids, not pointers, so each object query resolves them through the map registry at call
 * time. The HasMapId checks never consult the registry, so an id with no registered object still
 * counts as present there while adding nothing to the counts.
 */
#include "game/map/tile_entity.h"

#include <algorithm>

#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"

namespace farm {

namespace {

// Without a registry every id resolves to nullptr, so the counts come out as 0.
BaseMapObjectBehaviour* Registered(std::uint64_t mapId) {
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    return registry ? registry->GetBaseMapObject(mapId) : nullptr;
}

std::string_view NameType(std::string_view nameId) {
    // With no underscore, find gives npos and the whole id is returned: "a_b" yields "a", "a"
    // yields "a". The result views the caller's characters and must not outlive them.
    return nameId.substr(0, nameId.find('_'));
}

}  // namespace

void TileEntity::AddMapId(std::uint64_t mapId) {
    if (!HasMapId(mapId)) m_MapIds.push_back(mapId);
}

void TileEntity::RemoveMapId(std::uint64_t mapId) {
    const auto it = std::find(m_MapIds.begin(), m_MapIds.end(), mapId);
    // One erase is enough because AddMapId refuses duplicates; it also keeps the order
    // GetMapObject searches in.
    if (it != m_MapIds.end()) m_MapIds.erase(it);
}

bool TileEntity::HasMapId(std::uint64_t mapId) const {
    return std::find(m_MapIds.begin(), m_MapIds.end(), mapId) != m_MapIds.end();
}

bool TileEntity::HasMapId(const TileEntity& other) const {
    return std::any_of(m_MapIds.begin(), m_MapIds.end(),
                       [&](std::uint64_t id) { return other.HasMapId(id); });
}

int TileEntity::GetNameIdCount(std::string_view name_id, bool ignoreMoving) const {
    int count = 0;
    for (std::uint64_t id : m_MapIds) {
        const BaseMapObjectBehaviour* object = Registered(id);
        if (object == nullptr || object->name_id != name_id) continue;
        if (ignoreMoving) {
            const MapObjectBehaviour* placement = object->GetComponent<MapObjectBehaviour>();
            // An object without this component cannot be moving, so it is still counted.
            if (placement && placement->m_Moving) continue;
        }
        ++count;
    }
    return count;
}

int TileEntity::GetNameTypeCount(std::string_view name_type) const {
    int count = 0;
    for (std::uint64_t id : m_MapIds) {
        const BaseMapObjectBehaviour* object = Registered(id);
        if (object && NameType(object->name_id) == name_type) ++count;
    }
    return count;
}

int TileEntity::GetTagsCount(std::initializer_list<std::string_view> tags) const {
    int count = 0;
    for (std::uint64_t id : m_MapIds) {
        const BaseMapObjectBehaviour* object = Registered(id);
        if (object == nullptr) continue;
        const std::string& tag = object->gameObject()->tag;
        if (std::find(tags.begin(), tags.end(), tag) != tags.end()) ++count;
    }
    return count;
}

bool TileEntity::IsHighestSortingOrder(int sortingOrder) const {
    int highest = 0;
    for (std::uint64_t id : m_MapIds) {
        const BaseMapObjectBehaviour* object = Registered(id);
        const MapObjectBehaviour* placement = object ? object->GetComponent<MapObjectBehaviour>() : nullptr;
        if (placement) highest = std::max(highest, placement->sortingOrder());
    }
    // Ties pass: with orders 3 and 7 on the tile, 7 gives true and 6 false.
    return sortingOrder >= highest;
}

BaseMapObjectBehaviour* TileEntity::GetMapObject(std::string_view tag) const {
    for (std::uint64_t id : m_MapIds) {
        BaseMapObjectBehaviour* object = Registered(id);
        if (object && object->gameObject()->tag == tag) return object;
    }
    return nullptr;
}

}  // namespace farm
