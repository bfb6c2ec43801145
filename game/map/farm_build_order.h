#pragma once
// The objects the farm's build (the registry's Initialize and MapObjectsManager::SetData) makes
// from the player's records and the catalogue's places, in the order it makes them: what the work
// made ahead of the build in the loading bar's fill (the objects' copies, the depth order) plans
// from.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace farm {

namespace records {
struct ChestLocation;
struct HurdleLocation;
struct MapData;
}  // namespace records

struct BuiltObject {
    enum class Group {
        LandPatch,  // the locked land patches
        Hurdle,     // the hurdles not cleared
        Chest,      // the chests not opened
        Upgradable,
        Field,
        Tree,
        Production,
        Decoration,
        AutoBuilding,
        Animal,
    };
    Group group;
    // Its place among its group's records (a land patch: its patch number).
    std::size_t index;
    // The name id it is made from (its template's type and its footprint's size) and its
    // record's own.
    std::string_view made;
    std::string_view named;
    std::uint64_t mapId;
    // Its record's bottom tile and turn (a land patch has none: its place follows its size).
    engine::Vector2Int at;
    bool rotated;
};

// Calls `visit` for each object of the build, in order, from the farm's records and the
// catalogue's places of the hurdles and the chests. An object's name ids are valid during its
// call only. Every record is given, those whose map id an earlier one took included: the build
// skips those.
void ForEachBuiltObject(const records::MapData& farm, const std::vector<records::HurdleLocation>& hurdles,
                        const std::vector<records::ChestLocation>& chests,
                        const std::function<void(const BuiltObject&)>& visit);

}  // namespace farm
