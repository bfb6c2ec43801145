#pragma once
// SalesmanBehaviour: the travelling salesman. Stand-in with its tuning record from the server
// settings.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"

namespace farm {

class SalesmanBehaviour : public engine::Behaviour {
public:
    struct Settings {
        float idle_time_min = 0;
        float idle_time_max = 0;
        BOOST_DESCRIBE_CLASS(Settings, (), (idle_time_min, idle_time_max), (), ())
    };
};

}  // namespace farm
