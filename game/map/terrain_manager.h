#pragma once
// TerrainManager: the farm's isometric grid of 80 x 80 diamond tiles. It builds one TileEntity
// per tile once per scene, converts between world points and tile indexes, keeps on every tile
// which map objects cover it and which decoration tile lies on it, and answers the occupancy
// tests and free-spot searches of placement, moving, visitors, fences and land patches.
//
// Tile indexes run from -40 to 39 on both axes; tiles outside -32..31 form the border band, where
// no placed object may stand. A footprint with bottom indexes (bx, by) and size (sx, sy) covers
// (bx, by)..(bx + sx - 1, by + sy - 1), always walked x-major. The grid never changes shape; the
// per-tile lists change only through the marking operations.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/collider.h"
#include "game/map/tile_entity.h"

namespace farm {

class TerrainManager : public engine::Behaviour, public engine::SingletonAccess<TerrainManager> {
public:
    static constexpr int SIZE_X = 80;
    static constexpr int SIZE_Y = 80;
    static constexpr int BORDER_SIZE_X = 8;
    static constexpr int BORDER_SIZE_Y = 8;
    static constexpr float TILE_WIDTH_HALF = 1.0f;
    static constexpr float TILE_HEIGHT_HALF = 0.5f;
    static constexpr int LAYERS_COUNT = 2;
    static constexpr int DECORATION_TILES_LAYER_ID = 1;

    // The playable area and the whole grid.
    static constexpr int minX = -32, minY = -32, maxX = 31, maxY = 31;
    static constexpr int borderMinX = -40, borderMinY = -40, borderMaxX = 39, borderMaxY = 39;
    static constexpr engine::Vector2Int bottomCorner{-32, -32};

    // A test of one footprint (bottom indexes, size).
    using CheckMethod = std::function<bool(engine::Vector2Int, engine::Vector2Int)>;
    using CheckAction = std::function<void(engine::Vector2Int)>;

    // The map's floor: its collider's bounds are the camera's pan area.
    engine::Ref<engine::BoxCollider2D> floor;

    // Builds the tiles and moves the floor behind the decoration-tile layer. Once per scene,
    // before the first farm is built.
    void Initialize();
    // Gives every image under the floor the "Map" sprite named like its object.
    void InitializeContent();
    bool initialized() const { return !m_Tiles.empty(); }

    // --- geometry --------------------------------------------------------------------------------
    // The tile under a world point (may lie outside the grid): the point's two diamond axes,
    // each rounded to the nearest integer with exact halves going to the even neighbour.
    engine::Vector2Int GetIndexes(engine::Vector3 position) const;
    // The bottom indexes of a footprint of that size centred at the world point, clamped so that
    // the footprint stays inside the grid (the border band is not excluded here).
    engine::Vector2Int GetBottomIndexesClamp(engine::Vector3 position, engine::Vector2Int size) const;
    // The basement top's position relative to the bottom corner; half of it is the centre.
    static engine::Vector2 GetLocalTop(int size_x, int size_y);
    static engine::Vector3 LayerOffset(int layerID) { return {0, 0, 160.0f * static_cast<float>(layerID)}; }
    // The world position of a tile's indexes: (x - y, (x + y) / 2, x + y + 80).
    static engine::Vector3 GetPosition(engine::Vector2Int indexes);
    // The footprint, x-major; empty when either size is below 1.
    static std::vector<engine::Vector2Int> GetUpperIndexes(engine::Vector2Int bottomIndexes,
                                                           engine::Vector2Int size);
    static engine::Vector2Int GetBasementTopIndexes(engine::Vector2Int b, engine::Vector2Int s) {
        return {b.x + s.x - 1, b.y + s.y - 1};
    }
    static engine::Vector2Int GetBasementRightIndexes(engine::Vector2Int b, engine::Vector2Int s) {
        return {b.x + s.x - 1, b.y};
    }
    static engine::Vector2Int GetBasementLeftIndexes(engine::Vector2Int b, engine::Vector2Int s) {
        return {b.x, b.y + s.y - 1};
    }
    // The tile at those indexes; nullptr outside the grid (or before Initialize).
    TileEntity* GetTile(engine::Vector2Int indexes);
    const TileEntity* GetTile(engine::Vector2Int indexes) const;
    // The step between `pointsCount` evenly spaced points from one tile's position to the
    // other's; (0, 0) for fewer than two points or a tile outside the grid.
    engine::Vector2 CalculateOffset(engine::Vector2Int fromIndexes, engine::Vector2Int toIndexes,
                                    int pointsCount) const;

    // --- marking (footprint tiles outside the grid are skipped) ----------------------------------
    void MarkMapId(engine::Vector2Int bottomIndexes, engine::Vector2Int size, std::uint64_t id);
    void RemoveMapId(engine::Vector2Int bottomIndexes, engine::Vector2Int size, std::uint64_t id);
    void MarkDecorationId(engine::Vector2Int bottomIndexes, engine::Vector2Int size, std::uint64_t map_id);
    // Clears the decoration tile of every footprint tile that holds `map_id`, and only those: a
    // decoration tile never wipes a neighbour's record, even when asked with a stale footprint.
    void ClearDecorationId(engine::Vector2Int bottomIndexes, engine::Vector2Int size, std::uint64_t map_id);

    // --- occupancy tests (false at the first footprint tile that fails) --------------------------
    bool IsEmpty(engine::Vector2Int bottomIndexes, engine::Vector2Int size) const;
    bool IsEmptyOrOwn(engine::Vector2Int bottomIndexes, engine::Vector2Int size, std::uint64_t map_id) const;
    bool IsEmpty_ForBorder(engine::Vector2Int bottomIndexes, engine::Vector2Int size) const;
    bool IsEmptyOrOwn_ForBorder(engine::Vector2Int bottomIndexes, engine::Vector2Int size,
                                std::uint64_t map_id, bool ignoreNull) const;
    bool IsEmpty_ForDecorationTile(engine::Vector2Int bottomIndexes, engine::Vector2Int size) const;
    bool IsEmptyOrOwn_ForDecorationTile(engine::Vector2Int bottomIndexes, engine::Vector2Int size,
                                        std::uint64_t map_id) const;
    bool IsEmptyFromGrass(engine::Vector2Int bottomIndexes, engine::Vector2Int size) const;
    bool IsEmpty_ForFences(engine::Vector2Int bottomIndexes, engine::Vector2Int size,
                           std::string_view name_id) const;
    // A fence may share its two end tiles with fences of the same design (so segments join), but
    // nothing may overlap its middle.
    bool IsEmptyOrOwn_ForFences(engine::Vector2Int bottomIndexes, engine::Vector2Int size,
                                std::string_view name_id, std::uint64_t map_id) const;

    // --- free-spot searches ----------------------------------------------------------------------
    // The next free spot beside an object of that size: the four neighbours, then the four sides'
    // rows; when nothing is free, the far corner (x + sx, y + sy), returned untested.
    engine::Vector2Int FindEmptyNearOrMax(engine::Vector2Int indexes, engine::Vector2Int size) const;
    // The nearest free spot by growing rings of eight probes; the start when none is found.
    engine::Vector2Int FindEmptyCircular(engine::Vector2Int indexes, engine::Vector2Int size) const;
    // The nearest spot on growing square rings that passes the check; the start when none does.
    engine::Vector2Int FindEmptyCircularExtra(engine::Vector2Int indexes, engine::Vector2Int size,
                                              const CheckMethod& check) const;
    // Row by row through the playable area from `indexes`; the first spot that passes is written
    // back. `action`, when given, sees every candidate before it is checked.
    bool FindEmptyLinear(engine::Vector2Int& indexes, engine::Vector2Int size, const CheckMethod& check,
                         const CheckAction& action = {}) const;

private:
    static constexpr int TILES = SIZE_X * SIZE_Y;
    static int Slot(engine::Vector2Int indexes) {
        return (indexes.x - borderMinX) * SIZE_Y + (indexes.y - borderMinY);
    }
    static bool InGrid(engine::Vector2Int i) {
        return i.x >= borderMinX && i.x <= borderMaxX && i.y >= borderMinY && i.y <= borderMaxY;
    }
    void GenerateTiles();
    // Walks the footprint x-major while `pass` holds for each tile (nullptr outside the grid).
    template <class Pass>
    bool All(engine::Vector2Int bottomIndexes, engine::Vector2Int size, Pass pass) const;

    std::vector<TileEntity> m_Tiles;
    float m_TilesOffsetY = 0;
};

}  // namespace farm
