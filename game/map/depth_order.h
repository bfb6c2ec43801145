#pragma once
// The depth sort's pass (MapObjectsManager::Sort) over the objects' footprints alone, and one
// order made ahead of the farm's build from the records that build reads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace farm {

namespace records {
struct ChestLocation;
struct HurdleLocation;
struct MapData;
}  // namespace records

// An object's footprint as the depth sort reads it: its bottom and top corners.
struct DepthFootprint {
    engine::Vector2Int bottom;
    engine::Vector2Int top;
    bool operator==(const DepthFootprint&) const = default;
};

// The depth sort's selection pass over the footprints in the order given, reversed: element p is
// the index into `footprints` of the object that takes sorting order p (the frontmost last). The
// outcome depends on the order of the footprints, and on nothing else.
std::vector<std::uint32_t> DepthOrder(const std::vector<DepthFootprint>& footprints);

// The footprints the farm's build (MapObjectsManager::SetData) registers from `farm` and the
// catalogue's places of the hurdles and the chests, in the order it registers them, without
// those the depth sort passes over (decoration tiles, the objects a locked land patch holds).
// `sizeOf`: the footprint of the name id an object is made from (MainManager::GetSize). An object
// whose template turns out missing, or a kind that places itself elsewhere, makes the build's
// footprints differ: the list is what the records say, not a promise.
std::vector<DepthFootprint> ExpectedFootprints(
    const records::MapData& farm, const std::vector<records::HurdleLocation>& hurdles,
    const std::vector<records::ChestLocation>& chests,
    const std::function<engine::Vector2Int(const std::string&)>& sizeOf);

// One depth order made ahead (the start-up makes it while the loading bar fills, from
// ExpectedFootprints) for the next sort. Main thread.
class DepthOrderAhead {
public:
    // Runs the pass over `footprints` now and keeps its order with them.
    static void Make(std::vector<DepthFootprint> footprints);
    // The order made ahead when `footprints` equal, value by value and in order, those it was
    // made from; nothing otherwise. Either way it is forgotten: it answers one sort.
    static std::optional<std::vector<std::uint32_t>> Take(const std::vector<DepthFootprint>& footprints);
    static bool held();
    static void ResetStatics();
};

}  // namespace farm
