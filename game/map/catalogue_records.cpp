// The catalogue records of decorations and auto-buildings, each read from its own element of the
// "Shop/get" reply.

#include "game/core/store_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/decoration_behaviour.h"
#include "game/net/www_manager.h"

namespace farm {

DecorationBehaviour::Info::Info(const engine::JsonNode& element)
    : name_id(WWWManager::GetNameId_Client(element["sname"].AsString())),
      lvl(element["level"].AsInt()),
      cost(StoreManager::ParsePrice(element["cost"])) {}

AutoBuildingBehaviour::Info::Info(const engine::JsonNode& element)
    : name_id(WWWManager::GetNameId_Client(element["sname"].AsString())),
      lifeTime(element["settings"]["lifetime"].AsDouble()) {}

}  // namespace farm
