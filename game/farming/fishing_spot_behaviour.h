#pragma once
// FishingSpotBehaviour: a fishing spot on the map. Stand-in with the spot's configuration record,
// which the catalogue hand-out gives to the spot's component.

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/farming/farming_records.h"
#include "game/map/map_records.h"
#include "game/map/outmap_object.h"

namespace farm {

class FishingSpotBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // One fish of a spot, and the spot's configuration record (farming_records.h).
    using Fish = records::FishingSpotFish;
    using Info = records::FishingSpotInfo;

    Info info;

    // Locks or clears the spot; at load (isLoad) no animation plays.
    void SetUnlocked(bool value, bool isLoad) {
        m_IsUnlocked = value;
        (void)isLoad;
    }
    bool isUnlocked() const { return m_IsUnlocked; }
    // The spot's saved state (map_records.h).
    using Data = records::FishingSpotData;
    void SetData(const Data& value) { m_Data = value; }
    const Data& data() const { return m_Data; }

private:
    bool m_IsUnlocked = false;
    Data m_Data;
};

}  // namespace farm
