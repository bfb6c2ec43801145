#pragma once
// SalesmanBehaviour: the travelling salesman. Stand-in with its tuning record from the server
// settings and the part of its event record that the texts read.

#include <boost/describe/class.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/render/sprite.h"
#include "game/core/salesman_currency_port.h"
#include "game/map/outmap_object.h"
#include "game/map/salesman_port.h"
#include "game/records/orders_records.h"

namespace farm {

class SalesmanBehaviour : public engine::Behaviour,
                          public OutmapObject,
                          public SalesmanCurrencyPort,
                          public SalesmanPort {
public:
    // SalesmanPort (game/map/salesman_port.h): whether the HUD shows the salesman's button.
    bool SalesmanActive() const override { return m_Data && m_Data->activeAndNotCollected; }

    // The salesman's tuning from the server settings (orders_records.h).
    using Settings = records::SalesmanSettings;

    // The salesman event's record.
    struct Data {
        // The text of "SALESMAN_WINDOW_CURRENCY_TITLE", taken when the record was built.
        std::string currency_localization;
        // The event's currency sprite, made from the event icon downloaded when the record was
        // built.
        std::shared_ptr<const engine::Sprite> currency_icon;
        // The event runs for the player (level reached, inside its time window) and not all its
        // goals are taken. The order-board commands and the removal of a market offer read it.
        // No member initializer, so that the record stays default-constructible inside the
        // optional below: records made by emplace() or from a braced list start with it false.
        bool activeAndNotCollected;
    };
    // Absent until the event's data was loaded.
    std::optional<Data> m_Data;
    // The core's questions (SalesmanCurrencyPort): the currency's icon and name from the data.
    std::shared_ptr<const engine::Sprite> CurrencyIcon() const override {
        return m_Data ? m_Data->currency_icon : nullptr;
    }
    std::optional<std::string> CurrencyText() const override {
        if (!m_Data) return std::nullopt;
        return m_Data->currency_localization;
    }

    // Builds and applies the salesman's state from the "CommisVoyageur/get" reply.
    void Initialize(const engine::JsonNode& reply) {
        ++initializeCount;
        engine::Log::Debug("SalesmanBehaviour.Initialize");
    }
    int initializeCount = 0;
};

}  // namespace farm
