#pragma once
// What the core asks of the farm's map (the map's MapObjectsManager implements it): the pickups
// it spawns, the objects placed on it (counted for prices and limits, or looked up for a sale),
// the lands unlocked, and where the next placement comes from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/port.h"

namespace farm {

class MapObjectBehaviour;
class MovingObjectBehaviour;

// A placed building that keeps animals in slots (the farming's animal house): the map counts a
// house's slots through it.
class AnimalSlotsFace {
public:
    virtual ~AnimalSlotsFace() = default;
    virtual int slots() const = 0;
};

struct FarmMapPort : engine::PortFace {
    // A pickup of the item at the world point (null when none is made).
    virtual MovingObjectBehaviour* InstateMoving(const std::string& name_id, int count, engine::Vector2 at,
                                                 int order, bool isQueue, float startDelay) = 0;
    // The copies of the object placed on the map.
    virtual int OwnedCount(std::string_view name_id) const = 0;
    // The placed objects whose name id begins with the text (trees not cut down only, for a tree).
    virtual int PlacedCount(std::string_view name_id) const = 0;
    // The slots of the animal house placed on the map under that name id; 0 when none is.
    virtual int AnimalHouseSlots(std::string_view house) const = 0;
    // The lands unlocked on the map.
    virtual long long UnlockedLands() const = 0;
    // The next placement comes from the inventory.
    virtual void SetPlacingFromInventory(bool inventory) = 0;
    // The map id and the name id of a placed object; none when it has no placement.
    virtual std::optional<std::pair<std::uint64_t, std::string>> Placement(
        MapObjectBehaviour* mapObject) const = 0;

    struct Null;
};

// A scene without a map spawns no pickup, has nothing placed and no land unlocked.
struct FarmMapPort::Null final : FarmMapPort {
    MovingObjectBehaviour* InstateMoving(const std::string&, int, engine::Vector2, int, bool,
                                         float) override {
        return nullptr;
    }
    int OwnedCount(std::string_view) const override { return 0; }
    int PlacedCount(std::string_view) const override { return 0; }
    int AnimalHouseSlots(std::string_view) const override { return 0; }
    long long UnlockedLands() const override { return 0; }
    void SetPlacingFromInventory(bool) override {}
    std::optional<std::pair<std::uint64_t, std::string>> Placement(MapObjectBehaviour*) const override {
        return std::nullopt;
    }
};

}  // namespace farm
