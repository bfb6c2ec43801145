/*
 * Keeps a run-wide table that maps the type word of a name id to the way its objects are made, and
 * fills it with the map's own kinds. Register writes an entry, Find hands one to
 * MapObjectBehaviour::Instantiate, and the entry's make function then works on the new object
 * through a MapKindMaking. The catalogue lookups run at that moment, not at registration, so the
 * managers need not exist when the kinds are registered.
 */
#include "game/map/map_kinds.h"

#include <vector>

#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/decoration_behaviour.h"
#include "game/map/fence_behaviour.h"
#include "game/map/hurdle_behaviour.h"

namespace farm {

namespace {

// The registered kinds, in registration order; a handful, so a walk finds one.
std::vector<MapKind>& Kinds() {
    // Built on first use, so a registration does not depend on the order in which other statics
    // are set up.
    static std::vector<MapKind> kinds;
    return kinds;
}

const records::DecorationInfo* DecorationRecord(const std::string& nameId) {
    const StoreManager* store = StoreManager::Singleton();
    return store ? store->decorations_info.Find(nameId) : nullptr;
}

}  // namespace

void RegisterMapKinds() {
    MapKinds::RegisterWithComponentRecords<DecorationBehaviour, records::DecorationInfo>("decoration",
                                                                                         DecorationRecord);
    MapKinds::RegisterWithComponentRecords<DecorationBehaviour, records::DecorationInfo>("decorationtile",
                                                                                         DecorationRecord);
    MapKinds::RegisterWithComponentRecords<FenceBehaviour, records::DecorationInfo>("fence",
                                                                                    DecorationRecord);
    MapKinds::RegisterWithComponentRecords<AutoBuildingBehaviour, records::AutoBuildingInfo>(
        "autobuilding", [](const std::string& nameId) -> const records::AutoBuildingInfo* {
            const StoreManager* store = StoreManager::Singleton();
            return store ? store->autoBuildingRandoms_info.Find(nameId) : nullptr;
        });
    MapKinds::RegisterWithComponentRecords<HurdleBehaviour, records::HurdleInfo>(
        "hurdle", [](const std::string& nameId) -> const records::HurdleInfo* {
            const MainManager* main = MainManager::Singleton();
            return main ? main->tables().hurdles_info.Find(nameId) : nullptr;
        });
    for (const char* type : {"grass", "chest", "visitor"}) MapKinds::RegisterPlain(type);
}

void MapKindMaking::Name() {
    if (BaseMapObjectBehaviour* base = placement.baseMapObjectBehaviour.Get()) base->SetNameId(nameId);
}

void MapKindMaking::Centre() {
    placement.PlaceAtLocalCenter();
}

// Instantiate reads the flag through named() after the making and then skips the picture; with the
// name cleared nameType() is empty as well, so SetShadows sets no shadow sprite.
void MapKindMaking::LeaveUnnamed() {
    m_Named = false;
    if (BaseMapObjectBehaviour* base = placement.baseMapObjectBehaviour.Get()) base->name_id.clear();
}

void MapKindMaking::ReportNoRecord() const {
    engine::Log::Warning("MapObjectBehaviour.Instantiate: no catalogue record for ", nameId);
}

void MapKinds::Register(MapKind kind) {
    for (MapKind& known : Kinds()) {
        if (known.type == kind.type) {
            known = std::move(kind);
            return;
        }
    }
    Kinds().push_back(std::move(kind));
}

// The pointer leads into the vector: a later Register may move the entries when it adds one, so
// don't keep it across registrations.
const MapKind* MapKinds::Find(std::string_view type) {
    for (const MapKind& kind : Kinds())
        if (kind.type == type) return &kind;
    return nullptr;
}

}  // namespace farm
