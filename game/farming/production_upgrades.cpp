// What a production kind's flag upgrades (farming_records.h) do in the game: the ownership read
// from the farm data and the purchase, which tells the server and shows on every building of the
// kind.

#include <boost/json.hpp>

#include "engine/core/log.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/records/farming_records.h"

namespace farm {

void UpgradeInfo::ResetData() {
    const engine::JsonNode owned = BaseProductionBehaviour::jsonUpgradedList[sname];
    for (auto& [type, item] : upgradeInfo) item.isUpgraded = owned[item.staticInfo.typeSname].AsInt() > 0;
}

void UpgradeInfo::Upgrade(UpgradeInfoType type) {
    UpgradeInfoItem* item = Find(type);
    if (item == nullptr) {
        engine::Log::Warning("UpgradeInfo.Upgrade: ", sname, " offers no upgrade of type ",
                             static_cast<int>(type));
        return;
    }
    if (WWWManager* www = WWWManager::Singleton()) www->Upgrade_Production(sname, item->staticInfo.typeSname);
    item->isUpgraded = true;

    // The purchase goes into the farm data's list too, so that the next ResetData (a further
    // building of this kind, the fisherman box's state check) keeps it owned.
    boost::json::value list = BaseProductionBehaviour::jsonUpgradedList.ToValue();
    if (!list.is_object()) list = boost::json::object();
    boost::json::value& kind = list.as_object()[sname];
    if (!kind.is_object()) kind = boost::json::object();
    kind.as_object()[item->staticInfo.typeSname] = 1;
    BaseProductionBehaviour::jsonUpgradedList = engine::JsonNode::FromValue(std::move(list));

    const MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map == nullptr) return;
    const std::string clientNameId = WWWManager::GetNameId_Client(sname);
    for (MapObjectBehaviour* placement : map->GetMapObjects(clientNameId)) {
        if (placement == nullptr || placement->GetComponent<BaseProductionBehaviour>() == nullptr) continue;
        if (BaseMapObjectBehaviour* visual = placement->baseMapObjectBehaviour.Get())
            visual->CompleteEffectPlay();
    }
}

}  // namespace farm
