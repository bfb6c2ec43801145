#pragma once
// SalesmanBehaviour: the travelling salesman. Stand-in with its tuning record from the server
// settings and the part of its event record that the texts read.

#include <boost/describe/class.hpp>
#include <optional>
#include <string>

#include "engine/core/game_object.h"

namespace farm {

class SalesmanBehaviour : public engine::Behaviour {
public:
    struct Settings {
        float idle_time_min = 0;
        float idle_time_max = 0;
        BOOST_DESCRIBE_CLASS(Settings, (), (idle_time_min, idle_time_max), (), ())
    };

    // The salesman event's record.
    struct Data {
        // The text of "SALESMAN_WINDOW_CURRENCY_TITLE", taken when the record was built.
        std::string currency_localization;
    };
    // Absent until the event's data was loaded.
    std::optional<Data> m_Data;
};

}  // namespace farm
