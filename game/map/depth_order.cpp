#include "game/map/depth_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/core/statics.h"
#include "game/map/farm_build_order.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/records/statics.h"

namespace farm {

namespace {

// Positions past the last that the scan below may read.
constexpr std::size_t SCAN_PADDING = 4;

// The first position from `j` on whose bottom corner (`xs`, `ys`) lies at or behind `top` in both
// indexes, which is the depth sort's first test of a pair (MapObjectBehaviour::IsInFront); `n` or
// more when none below `n` does. The columns hold SCAN_PADDING positions past `n`.
std::size_t NextAtOrBehind(const int* xs, const int* ys, std::size_t j, std::size_t n,
                           engine::Vector2Int top) {
#if defined(__SSE2__)
    const __m128i topX = _mm_set1_epi32(top.x);
    const __m128i topY = _mm_set1_epi32(top.y);
    for (; j < n; j += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + j));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + j));
        const __m128i fails = _mm_or_si128(_mm_cmpgt_epi32(x, topX), _mm_cmpgt_epi32(y, topY));
        const int passes = ~_mm_movemask_ps(_mm_castsi128_ps(fails)) & 0xF;
        if (passes != 0) return j + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(passes)));
    }
    return n;
#else
    for (; j < n; ++j)
        if (xs[j] <= top.x && ys[j] <= top.y) return j;
    return n;
#endif
}

std::string_view TypeOf(std::string_view nameId) {
    return nameId.substr(0, nameId.find('_'));
}

struct Ahead {
    std::vector<DepthFootprint> footprints;
    std::vector<std::uint32_t> order;
};
std::optional<Ahead> g_Ahead;

const engine::RegisterReset depthOrderAheadReset(GameStatics(), "depth order ahead",
                                                 engine::ResetStage::State,
                                                 [] { DepthOrderAhead::ResetStatics(); });

}  // namespace

std::vector<std::uint32_t> DepthOrder(const std::vector<DepthFootprint>& footprints) {
    struct Entry {
        std::uint32_t index;
        DepthFootprint footprint;
    };
    const std::size_t n = footprints.size();
    std::vector<Entry> list(n);
    // Most pairs fail the first test, so the bottom corners' indexes are also kept as two columns
    // (padded with positions that never pass it), scanned for the next pair that passes.
    std::vector<int> bottomX(n + SCAN_PADDING, std::numeric_limits<int>::max());
    std::vector<int> bottomY(n + SCAN_PADDING, std::numeric_limits<int>::max());
    for (std::size_t k = 0; k < n; ++k) {
        list[k] = {static_cast<std::uint32_t>(k), footprints[k]};
        bottomX[k] = footprints[k].bottom.x;
        bottomY[k] = footprints[k].bottom.y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        Entry current = list[i];
        for (std::size_t j = NextAtOrBehind(bottomX.data(), bottomY.data(), i + 1, n, current.footprint.top);
             j < n; j = NextAtOrBehind(bottomX.data(), bottomY.data(), j + 1, n, current.footprint.top)) {
            const Entry other = list[j];
            if (MapObjectBehaviour::IsInBack(other.footprint.top, current.footprint.bottom) &&
                current.footprint.bottom != other.footprint.top)
                continue;
            list[j] = current;
            bottomX[j] = current.footprint.bottom.x;
            bottomY[j] = current.footprint.bottom.y;
            current = other;
        }
        list[i] = current;
    }
    std::vector<std::uint32_t> order(n);
    for (std::size_t p = 0; p < n; ++p) order[p] = list[n - 1 - p].index;
    return order;
}

std::vector<DepthFootprint> ExpectedFootprints(
    const records::MapData& farm, const std::vector<records::HurdleLocation>& hurdles,
    const std::vector<records::ChestLocation>& chests,
    const std::function<engine::Vector2Int(const std::string&)>& sizeOf) {
    std::vector<DepthFootprint> out;
    // The locked land patches, registered first; an object whose bottom tile one of them covers
    // is held by it and not sorted.
    std::vector<DepthFootprint> patches;
    std::unordered_set<std::uint64_t> ids;
    const auto onPatch = [&patches](engine::Vector2Int at) {
        if (at.x < TerrainManager::borderMinX || at.x > TerrainManager::borderMaxX ||
            at.y < TerrainManager::borderMinY || at.y > TerrainManager::borderMaxY)
            return false;  // no tile there
        return std::any_of(patches.begin(), patches.end(), [at](const DepthFootprint& patch) {
            return at.x >= patch.bottom.x && at.x <= patch.top.x && at.y >= patch.bottom.y &&
                   at.y <= patch.top.y;
        });
    };
    ForEachBuiltObject(farm, hurdles, chests, [&](const BuiltObject& object) {
        // The build skips a record whose map id an object already has. Map id 0 draws the
        // registry's counter, taken here to be free (when it is not, the farm's footprints differ
        // from these and the sort runs its pass).
        if (object.mapId != 0 && !ids.insert(object.mapId).second) return;
        engine::Vector2Int size = sizeOf(std::string(object.made));
        if (object.group == BuiltObject::Group::LandPatch) {
            const engine::Vector2Int at =
                MapObjectsManager::GrassBottomIndexes(static_cast<int>(object.index), size.y);
            const DepthFootprint patch{at, TerrainManager::GetBasementTopIndexes(at, size)};
            out.push_back(patch);
            patches.push_back(patch);
            return;
        }
        if (object.rotated) size = {size.y, size.x};
        if (TypeOf(object.named) == "decorationtile" || onPatch(object.at)) return;
        out.push_back({object.at, TerrainManager::GetBasementTopIndexes(object.at, size)});
    });
    return out;
}

void DepthOrderAhead::Make(std::vector<DepthFootprint> footprints) {
    std::vector<std::uint32_t> order = DepthOrder(footprints);
    g_Ahead = Ahead{std::move(footprints), std::move(order)};
}

std::optional<std::vector<std::uint32_t>> DepthOrderAhead::Take(
    const std::vector<DepthFootprint>& footprints) {
    std::optional<Ahead> ahead = std::move(g_Ahead);
    g_Ahead.reset();
    if (!ahead || ahead->footprints != footprints) return std::nullopt;
    return std::move(ahead->order);
}

bool DepthOrderAhead::held() {
    return g_Ahead.has_value();
}

void DepthOrderAhead::ResetStatics() {
    g_Ahead.reset();
}

}  // namespace farm
