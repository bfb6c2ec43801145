#pragma once
// What map_objects_manager_load.inc needs before class MapObjectsManager: the placement record,
// the outmap components it hands configuration to, the main manager's loading flag and the
// server client's id table.

#include <cstddef>
#include <string>
#include <utility>

#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/ship_orders_behaviour.h"
