/*
 * Builds the farm's tile grid, converts between world points and tile indexes, and answers what
 * may stand where. Initialize fills the tile list first; until then GetTile returns null, so the
 * markings do nothing and a test of a non-empty footprint fails, except where the border test is
 * told to ignore null tiles. Placement code marks footprints with ids, the occupancy tests read
 * those marks back through GetTile, and the searches run a test over candidate spots. The searches
 * only report a spot: nothing is reserved until the caller marks it.
 */
#include "game/map/terrain_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/asset_lookup.h"
#include "game/map/fence_behaviour.h"

namespace farm {

namespace {

// Places index (0, 0) at world y 0: its loop counters are i = j = 40, so y = 80 * 0.5 - 40.
// GetIndexes also subtracts it as a count of tiles, so it must stay whole and equal to -borderMinX
// and -borderMinY.
constexpr float TILES_OFFSET_Y = 40;
// The floor sits behind both depth layers (decoration tiles included).
constexpr float FLOOR_DEPTH = 2 * 160;
constexpr std::string_view TAG_GRASS = "Grass";
constexpr std::string_view TAG_HURDLE = "Hurdle";
constexpr std::string_view TAG_CHEST = "Chest";
// Rings searched around a start before giving up.
constexpr int SEARCH_RINGS = 100;

}  // namespace

void TerrainManager::Initialize() {
    // Must come before GenerateTiles, which bakes the offset into every tile's position.
    m_TilesOffsetY = TILES_OFFSET_Y;
    GenerateTiles();
    if (engine::BoxCollider2D* collider = floor.Get()) {
        engine::Transform* t = collider->transform();
        // The move is relative to where the floor stands, so each further call would push it
        // another 320 back.
        t->SetPosition(t->position() + engine::Vector3{0, 0, FLOOR_DEPTH});
    }
    engine::Log::Debug("TerrainManager.Initialize");
}

void TerrainManager::InitializeContent() {
    engine::BoxCollider2D* collider = floor.Get();
    if (collider == nullptr) return;
    for (engine::SpriteRenderer* image : collider->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        // The search also returns a renderer on the floor's own object, which keeps the sprite it
        // has.
        if (image->gameObject() == collider->gameObject()) continue;
        image->SetSprite(AssetLookup::LoadSpriteBase(image->gameObject()->name, "Map", false));
    }
}

// Fills a local list and moves it in at the end, so initialized() turns true only with a full
// grid. Rebuilding would invalidate every TileEntity pointer handed out by GetTile.
void TerrainManager::GenerateTiles() {
    std::vector<TileEntity> tiles;
    tiles.reserve(TILES);
    for (int i = 0; i < SIZE_X; ++i) {
        // The nesting must match Slot, x outer and y inner: i = 1, j = 0 is the 81st tile made,
        // and Slot of (-39, -40) is 80.
        for (int j = 0; j < SIZE_Y; ++j) {
            const engine::Vector3 position{static_cast<float>(i - j),
                                           static_cast<float>(i + j) * 0.5f - m_TilesOffsetY,
                                           static_cast<float>(i + j)};
            // With a band of 8, i below 8 gives indexes under -32 and i from 72 gives indexes from
            // 32, which leaves -32..31 playable.
            const bool border = i < BORDER_SIZE_X || i >= SIZE_X - BORDER_SIZE_X || j < BORDER_SIZE_Y ||
                                j >= SIZE_Y - BORDER_SIZE_Y;
            tiles.emplace_back(position, engine::Vector2Int{i + borderMinX, j + borderMinY}, border);
        }
    }
    m_Tiles = std::move(tiles);
}

// Inverts the tile layout: doubling the shifted y gives i + j, x gives i - j, and half their sum
// and difference give i and j. For (3, -1.5) the doubled y is 77, so u = 40 and v = 37, which is
// index (0, -3).
engine::Vector2Int TerrainManager::GetIndexes(engine::Vector3 p) const {
    const float u = (p.x + (p.y + m_TilesOffsetY) * 2) * 0.5f;
    const float v = ((p.y + m_TilesOffsetY) * 2 - p.x) * 0.5f;
    const int offset = static_cast<int>(m_TilesOffsetY);
    return {engine::mathf::RoundToInt(u) - offset, engine::mathf::RoundToInt(v) - offset};
}

engine::Vector2Int TerrainManager::GetBottomIndexesClamp(engine::Vector3 p, engine::Vector2Int size) const {
    const float a = static_cast<float>(size.x - 1), b = static_cast<float>(size.y - 1);
    // Steps back from the centre by half of GetLocalTop. A 3 x 1 footprint centred at (1, 0.5) has
    // its bottom corner at (0, 0).
    const engine::Vector3 corner{p.x - (a - b) * 0.5f, p.y - (a * 0.5f + b * 0.5f) * 0.5f, p.z};
    engine::Vector2Int i = GetIndexes(corner);
    const auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // The upper limit leaves room for the whole footprint: with size 3 the last allowed bottom
    // index is 37, covering 37 to 39.
    i.x = clamp(i.x, borderMinX, -borderMinX - size.x);
    i.y = clamp(i.y, borderMinY, -borderMinY - size.y);
    return i;
}

engine::Vector2 TerrainManager::GetLocalTop(int size_x, int size_y) {
    const float a = static_cast<float>(size_x - 1), b = static_cast<float>(size_y - 1);
    return {a - b, a * 0.5f + b * 0.5f};
}

engine::Vector3 TerrainManager::GetPosition(engine::Vector2Int i) {
    return {static_cast<float>(i.x - i.y) * TILE_WIDTH_HALF, static_cast<float>(i.x + i.y) * TILE_HEIGHT_HALF,
            static_cast<float>(i.x + i.y + SIZE_X)};
}

std::vector<engine::Vector2Int> TerrainManager::GetUpperIndexes(engine::Vector2Int b, engine::Vector2Int s) {
    std::vector<engine::Vector2Int> out;
    if (s.x < 1 || s.y < 1) return out;
    // Reached only with positive sizes; a negative one would turn into a huge count in the cast.
    out.reserve(static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y));
    for (int i = 0; i < s.x; ++i)
        for (int j = 0; j < s.y; ++j) out.push_back({b.x + i, b.y + j});
    return out;
}

TileEntity* TerrainManager::GetTile(engine::Vector2Int indexes) {
    // The range test has to come before Slot, which would map (0, 40) to 3280, the slot of (1,
    // -40), instead of failing.
    if (!InGrid(indexes) || m_Tiles.empty()) return nullptr;
    return &m_Tiles[static_cast<std::size_t>(Slot(indexes))];
}

const TileEntity* TerrainManager::GetTile(engine::Vector2Int indexes) const {
    return const_cast<TerrainManager*>(this)->GetTile(indexes);
}

engine::Vector2 TerrainManager::CalculateOffset(engine::Vector2Int fromIndexes, engine::Vector2Int toIndexes,
                                                int pointsCount) const {
    const TileEntity* from = GetTile(fromIndexes);
    const TileEntity* to = GetTile(toIndexes);
    if (pointsCount < 2 || from == nullptr || to == nullptr) return {0, 0};
    // Points are one more than the steps between them: five points from tile (0, 0) to (4, 0) make
    // four steps of (1, 0.5).
    const float steps = static_cast<float>(pointsCount - 1);
    return {(to->position.x - from->position.x) / steps, (to->position.y - from->position.y) / steps};
}

// A footprint with a size below 1 has no tile to fail, so every test built on this is true for it.
// The pass must handle a null tile itself.
template <class Pass>
bool TerrainManager::All(engine::Vector2Int b, engine::Vector2Int s, Pass pass) const {
    for (int i = 0; i < s.x; ++i)
        for (int j = 0; j < s.y; ++j)
            if (!pass(GetTile({b.x + i, b.y + j}))) return false;
    return true;
}

// Ids are added beside those already on a tile, which lets joined fences share an end. Removal
// needs the footprint that was marked, or ids stay behind on the tiles it misses.
void TerrainManager::MarkMapId(engine::Vector2Int b, engine::Vector2Int s, std::uint64_t id) {
    for (const engine::Vector2Int i : GetUpperIndexes(b, s))
        if (TileEntity* tile = GetTile(i)) tile->AddMapId(id);
}

void TerrainManager::RemoveMapId(engine::Vector2Int b, engine::Vector2Int s, std::uint64_t id) {
    for (const engine::Vector2Int i : GetUpperIndexes(b, s))
        if (TileEntity* tile = GetTile(i)) tile->RemoveMapId(id);
}

// A tile holds a single decoration id, so this replaces the one before it.
void TerrainManager::MarkDecorationId(engine::Vector2Int b, engine::Vector2Int s, std::uint64_t map_id) {
    for (const engine::Vector2Int i : GetUpperIndexes(b, s))
        if (TileEntity* tile = GetTile(i)) tile->decorationTileID = map_id;
}

void TerrainManager::ClearDecorationId(engine::Vector2Int b, engine::Vector2Int s, std::uint64_t map_id) {
    for (const engine::Vector2Int i : GetUpperIndexes(b, s))
        if (TileEntity* tile = GetTile(i); tile && tile->decorationTileID == map_id)
            tile->ClearDecorationTileID();
}

bool TerrainManager::IsEmpty(engine::Vector2Int b, engine::Vector2Int s) const {
    return All(b, s, [](const TileEntity* t) { return t && !t->isBorder && t->IsEmpty(); });
}

// A tile carrying map_id passes even if other objects lie on it too, so an object can be tested
// against a spot overlapping its present one.
bool TerrainManager::IsEmptyOrOwn(engine::Vector2Int b, engine::Vector2Int s, std::uint64_t map_id) const {
    return All(b, s, [&](const TileEntity* t) {
        return t && !t->isBorder && (t->IsEmpty() || t->HasMapId(map_id));
    });
}

bool TerrainManager::IsEmpty_ForBorder(engine::Vector2Int b, engine::Vector2Int s) const {
    return All(b, s, [](const TileEntity* t) { return t && t->isBorder && t->IsEmpty(); });
}

// With ignoreNull the footprint may hang over the grid's edge; the tiles inside must still belong
// to the border band.
bool TerrainManager::IsEmptyOrOwn_ForBorder(engine::Vector2Int b, engine::Vector2Int s, std::uint64_t map_id,
                                            bool ignoreNull) const {
    return All(b, s, [&](const TileEntity* t) {
        if (t == nullptr) return ignoreNull;
        return t->isBorder && (t->IsEmpty() || t->HasMapId(map_id));
    });
}

// Does not ask IsEmpty: a decoration tile may lie under ordinary objects, and only another
// decoration tile or the three tags block it.
bool TerrainManager::IsEmpty_ForDecorationTile(engine::Vector2Int b, engine::Vector2Int s) const {
    return All(b, s, [](const TileEntity* t) {
        return t && !t->isBorder && !t->hasDecorationTile() &&
               !t->HasTags({TAG_HURDLE, TAG_CHEST, TAG_GRASS});
    });
}

bool TerrainManager::IsEmptyOrOwn_ForDecorationTile(engine::Vector2Int b, engine::Vector2Int s,
                                                    std::uint64_t map_id) const {
    return All(b, s, [&](const TileEntity* t) {
        return t && !t->isBorder && !t->HasTags({TAG_HURDLE, TAG_CHEST, TAG_GRASS}) &&
               (t->decorationTileID == TileEntity::DECORATION_TILE_EMPTY_ID || t->decorationTileID == map_id);
    });
}

bool TerrainManager::IsEmptyFromGrass(engine::Vector2Int b, engine::Vector2Int s) const {
    return All(b, s, [](const TileEntity* t) { return t && !t->isBorder && !t->HasTags({TAG_GRASS}); });
}

// Looks at the two end tiles only. Each may be empty or hold the same design, but one object
// covering both ends means a fence already spans this stretch.
bool TerrainManager::IsEmpty_ForFences(engine::Vector2Int b, engine::Vector2Int s,
                                       std::string_view name_id) const {
    const TileEntity* first = GetTile(b);
    const TileEntity* last = GetTile(GetBasementTopIndexes(b, s));
    for (const TileEntity* t : {first, last})
        if (t == nullptr || t->isBorder || !(t->IsEmpty() || t->HasNameId(name_id, false))) return false;
    return !first->HasMapId(*last);
}

bool TerrainManager::IsEmptyOrOwn_ForFences(engine::Vector2Int b, engine::Vector2Int s,
                                            std::string_view name_id, std::uint64_t map_id) const {
    // The direction across the fence, used to look at both sides of an end tile; a square
    // footprint counts as running along x.
    const engine::Vector2Int cross = s.x < s.y ? engine::Vector2Int{1, 0} : engine::Vector2Int{0, 1};
    // A fence's own tiles hold either length of its design.
    const auto [shortId, longId] = FenceBehaviour::GetFenceNameIds(name_id);
    const std::vector<engine::Vector2Int> footprint = GetUpperIndexes(b, s);
    const std::size_t n = footprint.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TileEntity* t = GetTile(footprint[k]);
        if (t == nullptr || t->isBorder) return false;
        if (t->IsEmpty()) continue;
        if (k == 0 || k == n - 1) {
            if (!t->HasNameId(shortId, false) && !t->HasNameId(longId, false)) return false;
            const TileEntity* ahead = GetTile(footprint[k] + cross);
            const TileEntity* behind = GetTile(footprint[k] - cross);
            // The same foreign object on both sides means this end would land in the middle of a
            // crossing fence. For a 1 x 4 fence at (0, 0), one covering (-1, 0) to (2, 0) is
            // refused, while one starting at (0, 0) forms a corner and passes.
            if (ahead && behind && behind->HasMapId(*ahead) && !behind->HasMapId(map_id)) return false;
        } else if (t->MapObjectsCount() != 1 || !t->HasMapId(map_id)) {
            return false;
        }
    }
    // An empty footprint has no front or back to read below.
    if (n == 0) return true;
    const TileEntity* first = GetTile(footprint.front());
    const TileEntity* last = GetTile(footprint.back());
    // An object reaching both ends is accepted only when the first tile also carries this fence's
    // own id.
    if (first->HasMapId(*last)) return first->HasMapId(map_id);
    return true;
}

engine::Vector2Int TerrainManager::FindEmptyNearOrMax(engine::Vector2Int p, engine::Vector2Int s) const {
    const int x = p.x, y = p.y;
    for (const engine::Vector2Int c :
         {engine::Vector2Int{x + s.x, y}, {x - s.x, y}, {x, y + s.y}, {x, y - s.y}})
        if (IsEmpty(c, s)) return c;
    for (const int column : {x + s.x, x - s.x})
        for (int k = y + s.y; k >= y - s.y; --k)
            if (IsEmpty({column, k}, s)) return {column, k};
    for (const int row : {y + s.y, y - s.y})
        for (int k = x + s.x; k >= x - s.x; --k)
            if (IsEmpty({k, row}, s)) return {k, row};
    // Nothing beside it is free: the far corner, as it is, whether free or even on the grid.
    return {x + s.x, y + s.y};
}

// Probes only the four axes and four diagonals at each distance, so a free spot at (x + 1, y + 2)
// is missed. Distances run to 99.
engine::Vector2Int TerrainManager::FindEmptyCircular(engine::Vector2Int p, engine::Vector2Int s) const {
    if (IsEmpty(p, s)) return p;
    const int x = p.x, y = p.y;
    for (int d = 0; d < SEARCH_RINGS; ++d) {
        for (const engine::Vector2Int c : {engine::Vector2Int{x, y + d},
                                           {x + d, y},
                                           {x + d, y + d},
                                           {x, y - d},
                                           {x - d, y},
                                           {x - d, y - d},
                                           {x + d, y - d},
                                           {x - d, y + d}})
            if (IsEmpty(c, s)) return c;
    }
    return p;
}

engine::Vector2Int TerrainManager::FindEmptyCircularExtra(engine::Vector2Int p, engine::Vector2Int s,
                                                          const CheckMethod& check) const {
    if (check(p, s)) return p;
    const int x = p.x, y = p.y;
    for (int d = 0; d < SEARCH_RINGS; ++d) {
        // Each of the eight probes walks half a side, so ring d is covered without gaps or
        // repeats: 8 candidates at d = 1, 16 at d = 2. Ring 0 is the start, already checked above.
        for (int i = 0; i < d; ++i) {
            for (const engine::Vector2Int c : {engine::Vector2Int{x + i, y + d},
                                               {x + d, y - i},
                                               {x - i, y - d},
                                               {x - d, y + i},
                                               {x + d, y + d - i},
                                               {x + d - i, y - d},
                                               {x - d, y - d + i},
                                               {x - d + i, y + d}})
                if (check(c, s)) return c;
        }
    }
    return p;
}

bool TerrainManager::FindEmptyLinear(engine::Vector2Int& indexes, engine::Vector2Int size,
                                     const CheckMethod& check, const CheckAction& action) const {
    if (indexes.y >= maxY + 1) return false;
    for (int y = indexes.y; y <= maxY; ++y) {
        // Only the first row begins at the given x: from (30, 0) the order is (30, 0), (31, 0),
        // (-32, 1). When nothing passes, indexes keeps its value.
        for (int x = y == indexes.y ? indexes.x : minX; x <= maxX; ++x) {
            const engine::Vector2Int candidate{x, y};
            if (action) action(candidate);
            if (check(candidate, size)) {
                indexes = candidate;
                return true;
            }
        }
    }
    return false;
}

}  // namespace farm
