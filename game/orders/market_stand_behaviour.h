#pragma once
// MarketStandBehaviour: the player's market stand. Stand-in with its configuration record and its
// start-up call.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/outmap_object.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"

namespace farm {

class MarketStandBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // One slot of the player's stand: its number from 0, the goods offered, the asking price (a
    // coins item) and whether the offer is advertised.
    // One slot's order (orders_records.h).
    using Order = records::MarketStandOrder;

    using Info = records::MarketStandInfo;

    // Keeps the record; its slot upgrades go to the stand's upgrade component.
    void SetInfo(const Info& value) {
        m_Info = value;
        engine::Log::Debug("MarketStandBehaviour.info upgrades ", value.slots.upgrades.size());
    }
    const Info& info() const { return m_Info; }

    // Starts the periodic reload that notices purchases by other players.
    void Initialize() {
        ++initializeCount;
        engine::Log::Debug("MarketStandBehaviour.Initialize");
    }

    int initializeCount = 0;

private:
    Info m_Info;
};

}  // namespace farm
