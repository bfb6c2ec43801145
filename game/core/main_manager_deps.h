#pragma once
// What MainManager's nested records are built from: the namespace-level item record and the
// records of other subsystems that they hold by value. Included by main_manager.h before the
// class, so that the nested records can be complete inside it.

#include <boost/describe/class.hpp>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/core/records.h"
#include "game/map/camera_manager.h"
#include "game/map/map_records.h"
#include "game/orders/salesman_behaviour.h"
#include "game/orders/visitor_behaviour.h"
#include "game/ui/hint_ui_behaviour.h"

namespace engine {
class RectTransform;
}
