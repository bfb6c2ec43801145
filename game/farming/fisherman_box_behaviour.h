#pragma once
// FishermanBoxBehaviour: the fisherman's box, a production building outside the farm. Stand-in
// that keeps its configuration record.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/records.h"

namespace farm {

class FishermanBoxBehaviour : public engine::Behaviour {
public:
    // Keeps the record; its slots go to the box's production queue.
    void SetInfo(const records::OutmapInfo& value) {
        m_Info = value;
        engine::Log::Debug("FishermanBoxBehaviour.info slots ", value.slots.slots_start);
    }
    const records::OutmapInfo& info() const { return m_Info; }

private:
    records::OutmapInfo m_Info;
};

}  // namespace farm
