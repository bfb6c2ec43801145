#pragma once
// MarketStandPlayerUIBehaviour: another player's market stand window. Stand-in that keeps the
// entry it is opened on and whether the newspaper opened it.

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/visited_stand_port.h"
#include "game/orders/newspaper_ui_behaviour.h"

namespace farm {

class MarketStandPlayerUIBehaviour final : public engine::Behaviour, public VisitedStandPort {
public:
    // VisitedStandPort (game/map/visited_stand_port.h): told before a tap opens the window.
    void VisitedStandOpening() override {
        SetData(NewspaperUIBehaviour::Data::visitingData);
        fromNewspaper = false;
    }

    // Opens the stand of the entry's player (its header, and the request for its slots).
    void SetData(const NewspaperUIBehaviour::Data& value) {
        engine::Log::Debug("MarketStandPlayerUIBehaviour.data ", value.uid);
        m_Data = value;
    }
    const std::optional<NewspaperUIBehaviour::Data>& data() const { return m_Data; }
    // The stand was opened from the newspaper.
    bool fromNewspaper = false;

private:
    std::optional<NewspaperUIBehaviour::Data> m_Data;
};

}  // namespace farm
