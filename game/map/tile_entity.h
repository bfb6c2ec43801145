#pragma once
// TileEntity: one tile of the farm's grid. It records which placed objects cover it (by map id,
// in the order they were added, without repeats) and which decoration tile lies on it; the two
// kinds of occupancy are kept apart, so objects may stand on decoration tiles. The per-tile
// object queries look the ids up in the map registry.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/map/base_map_object_behaviour.h"

namespace farm {

class TileEntity {
public:
    static constexpr std::uint64_t DECORATION_TILE_EMPTY_ID = 0;

    TileEntity() = default;
    TileEntity(engine::Vector3 position, engine::Vector2Int indexes, bool isBorder)
        : position(position), indexes(indexes), isBorder(isBorder) {}

    // The tile's world position and its grid indexes (x, y).
    engine::Vector3 position;
    engine::Vector2Int indexes;
    // The map id of the decoration tile lying here; DECORATION_TILE_EMPTY_ID for none.
    std::uint64_t decorationTileID = DECORATION_TILE_EMPTY_ID;
    // In the band outside the playable area, where only walking visitors go.
    bool isBorder = false;

    bool IsEmpty() const { return m_MapIds.empty(); }
    bool hasDecorationTile() const { return decorationTileID != DECORATION_TILE_EMPTY_ID; }
    int MapObjectsCount() const { return static_cast<int>(m_MapIds.size()); }
    const std::vector<std::uint64_t>& mapIds() const { return m_MapIds; }

    void AddMapId(std::uint64_t mapId);
    void RemoveMapId(std::uint64_t mapId);
    void ClearMapIds() { m_MapIds.clear(); }
    bool HasMapId(std::uint64_t mapId) const;
    // Some object of this tile also covers the other tile.
    bool HasMapId(const TileEntity& other) const;
    void ClearDecorationTileID() { decorationTileID = DECORATION_TILE_EMPTY_ID; }

    // The tile's objects whose name id equals `name_id` (ids the registry does not know are
    // skipped); with `ignoreMoving` an object being moved is not counted.
    int GetNameIdCount(std::string_view name_id, bool ignoreMoving) const;
    bool HasNameId(std::string_view name_id, bool ignoreMoving) const {
        return GetNameIdCount(name_id, ignoreMoving) > 0;
    }
    // The tile's objects whose name type (the name id's first word) equals `name_type`.
    int GetNameTypeCount(std::string_view name_type) const;
    bool HasNameType(std::string_view name_type) const { return GetNameTypeCount(name_type) > 0; }
    // The tile's objects tagged with any of the tags, each counted once.
    int GetTagsCount(std::initializer_list<std::string_view> tags) const;
    bool HasTags(std::initializer_list<std::string_view> tags) const { return GetTagsCount(tags) > 0; }
    // `sortingOrder` is at least the highest sorting order among the tile's objects (which starts
    // at 0, so an empty tile answers true for any order of 0 or more).
    bool IsHighestSortingOrder(int sortingOrder) const;
    // The first object in list order that carries the tag; nullptr when none does.
    BaseMapObjectBehaviour* GetMapObject(std::string_view tag) const;
    // That object's component of kind T.
    template <class T>
    T* GetMapObject(std::string_view tag) const;

private:
    std::vector<std::uint64_t> m_MapIds;
};

template <class T>
T* TileEntity::GetMapObject(std::string_view tag) const {
    BaseMapObjectBehaviour* object = GetMapObject(tag);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace farm
