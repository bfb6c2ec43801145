#pragma once
// The orders' records: the visitors' and the salesman's tuning from the server settings and the
// configuration's records of the out-of-map order places. Records only: this header includes engine/ and the
// game core's records, never a behaviour; the behaviours re-export them (VisitorBehaviour::Settings,
// SalesmanBehaviour::Settings).

#include <boost/describe/class.hpp>

#include "game/records/records.h"

namespace farm::records {

// The visitors' tuning (VisitorBehaviour::Settings).
struct VisitorSettings {
    float speed = 0;
    float idle_time_min = 0;
    float idle_time_max = 0;
    float greet_time_min = 0;
    float walk_start_time_min = 0;
    float walk_end_time_min = 0;
    int walk_distance_min = 0;
    int walk_distance_max = 0;
    int walking_limit = 0;
    int greet_probability = 0;
    float pathfinding_delay = 0;
    int appear_delay = 0;
    int appear_y = 0;
    int disappear_y = 0;
    int appear_x_tutorial = 0;
    int area_x_min = 0;
    int area_x_max = 0;
    int appear_add_inc = 0;
    int appear_add_dec = 0;
    int appear_add_limit = 0;
    float world_position_x = 0;
    float world_position_y = 0;
    BOOST_DESCRIBE_CLASS(VisitorSettings, (),
                         (speed, idle_time_min, idle_time_max, greet_time_min, walk_start_time_min,
                          walk_end_time_min, walk_distance_min, walk_distance_max, walking_limit,
                          greet_probability, pathfinding_delay, appear_delay, appear_y, disappear_y,
                          appear_x_tutorial, area_x_min, area_x_max, appear_add_inc, appear_add_dec,
                          appear_add_limit, world_position_x, world_position_y),
                         (), ())
};

// The salesman's idle times (SalesmanBehaviour::Settings).
struct SalesmanSettings {
    float idle_time_min = 0;
    float idle_time_max = 0;
    BOOST_DESCRIBE_CLASS(SalesmanSettings, (), (idle_time_min, idle_time_max), (), ())
};

// The configuration's records of the out-of-map order places: each place's unlock requirements
// (AirBalloonOrdersBehaviour::Info, HelicopterBehaviour::Info, NewspaperUIBehaviour::Info,
// ParcelOpenUIBehaviour::Info, ShipOrdersBehaviour::Info), and the market stand's slots with its
// unlock (MarketStandBehaviour::Info). Mapped whole.
struct AirBalloonInfo {
    UnlockInfo unlock;
    BOOST_DESCRIBE_CLASS(AirBalloonInfo, (), (unlock), (), ())
};
struct HelicopterInfo {
    UnlockInfo unlock;
    BOOST_DESCRIBE_CLASS(HelicopterInfo, (), (unlock), (), ())
};
struct NewspaperInfo {
    UnlockInfo unlock;
    BOOST_DESCRIBE_CLASS(NewspaperInfo, (), (unlock), (), ())
};
struct ParcelOpenInfo {
    UnlockInfo unlock;
    BOOST_DESCRIBE_CLASS(ParcelOpenInfo, (), (unlock), (), ())
};
struct ShipOrdersInfo {
    UnlockInfo unlock;
    BOOST_DESCRIBE_CLASS(ShipOrdersInfo, (), (unlock), (), ())
};
struct MarketStandInfo {
    Slots slots;
    UnlockInfo unlock;
    BOOST_DESCRIBE_CLASS(MarketStandInfo, (), (slots, unlock), (), ())
};

// One order of the market stand: the goods on sale in one slot and their price.
struct MarketStandOrder {
    int order_id = 0;
    Item item;
    Item price;
    bool hasPromo = false;
};

}  // namespace farm::records
