/*
 * Keeps the registry of the farm's placed objects, rebuilds it from a farm record, and answers
 * counts, searches and placement questions over it. SetData drives the load: it stops the running
 * tasks, locks the scene's fixed objects, replays the opened chests, removed hurdles and unlocked
 * land, has Initialize replace the registered objects, then builds the player's objects group by
 * group. The registry is two maps that Insert and Erase change together, one by map id and one by
 * registration sequence. PreInitialize must have filled the fishing spot table before SetData can
 * give a spot its saved state. The other methods order objects by depth, pace the level-up
 * speed-ups, and make flying icons and texts.
 */
#include "game/map/map_objects_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/port.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/map/achievements_face.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/chest_behaviour.h"
#include "game/map/depth_order.h"
#include "game/map/farming_port.h"
#include "game/map/fence_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_kind.h"
#include "game/map/outmap_object.h"
#include "game/map/speed_up_by_lvl_up.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"
#include "game/net/www_manager.h"
#include "game/records/animal_name_records.h"
#include "game/records/map_records.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

constexpr const char* TAG_FIELD = "Field";
constexpr const char* NAME_ID_FIELD = "field";
constexpr const char* NAME_ID_WORKSHOP = "production_workshop";
constexpr const char* NAME_ID_FISHERMAN_BOX = "outmap_fisherman_box";

std::string_view TypeOf(std::string_view name_id) {
    // The type is the text before the first underscore: "chest_4" gives "chest". A name without an
    // underscore comes back whole, because find returns npos and substr then takes everything. The
    // result is a view into the argument's characters, so it must not outlive them.
    return name_id.substr(0, name_id.find('_'));
}

bool Contains(const std::vector<std::uint64_t>& list, std::uint64_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Whether one of the kind components on the component's node answers yes.
template <class F>
bool AnyKind(const engine::Component& component, F&& question) {
    // Stops at the first kind that says yes, so an object carrying several kinds still counts once
    // in the totals built on this.
    for (const MapObjectKind* kind : component.gameObject()->GetComponents<MapObjectKind>())
        if (question(*kind)) return true;
    return false;
}

template <class T>
void ResetState(const engine::Ref<T>& ref) {
    // A reference that yields no out-of-map object is passed over, so callers can list every such
    // object without checking each first.
    if (OutmapObject* object = AsOutmap(ref)) object->ResetMapObjectState();
}

template <class T>
void InitializeContentOf(const engine::Ref<T>& ref) {
    if (OutmapObject* object = AsOutmap(ref)) object->InitializeContent();
}

// Objects reached only through their visual component take its content from it.
void InitializeContentOf(const engine::Ref<BaseMapObjectBehaviour>& ref) {
    if (BaseMapObjectBehaviour* object = ref.Get()) object->InitializeContent();
}

template <class T>
void Lock(const engine::Ref<T>& ref) {
    // Same rule as ResetState: nothing happens when the reference does not lead to an unlockable
    // object.
    if (UnlockableOutmapObject* object = AsOutmap<UnlockableOutmapObject>(ref)) object->SetUnlocked(false);
}

}  // namespace

// --- the farm load -------------------------------------------------------------------------------

void MapObjectsManager::PreInitialize() {
    // These lists describe one farm. SetData empties them again on each load, because this method
    // is not part of that path.
    m_WalkingVisitors.clear();
    m_OpenedChests.clear();
    m_RemovedHurdles.clear();
    m_UnlockedLands.clear();
    m_UnlockedBuildings.clear();
    fishingSpotBehaviours.clear();
    for (const auto& [behaviour, spot] : OutmapObject::SceneObjects()) {
        if (!spot->isFishingSpot()) continue;
        // The visual component comes from the spot's own reference, or from the same node when
        // that is not set. It is needed for the map id, which is the table's key.
        const BaseMapObjectBehaviour* base = spot->baseMapObjectBehaviour.Get();
        if (base == nullptr) base = behaviour->GetComponent<BaseMapObjectBehaviour>();
        // Id 0 counts as no id. Such a spot is left out of the table, so SetData will neither lock
        // it nor find it for a saved record.
        if (base == nullptr || base->map_id == 0) {
            engine::Log::Warning("MapObjectsManager.PreInitialize: a fishing spot without its map id");
            continue;
        }
        // The typed reference is built from the component's handle rather than from a typed
        // pointer. Two spots with one map id leave a single entry, the later one.
        fishingSpotBehaviours[base->map_id] =
            engine::Ref<FishingSpotBehaviour>::FromHandle(behaviour->handle());
    }
    engine::Log::Debug("MapObjectsManager.PreInitialize ", fishingSpotBehaviours.size(), " fishing spots");
}

// Loads a whole farm, the player's own or a visited one, over whatever was shown before. The
// numbered steps depend on their order: tasks stop before the objects they work on go, the static
// lists are filled before the fixed objects are made, and the level-up pass starts once the
// player's objects exist.
void MapObjectsManager::SetData(const Data& value) {
    ++dataLoads;
    loadedObjects = value.player_objects.count();
    engine::Log::Debug("MapObjectsManager.data ", loadedObjects, " objects");
    const bool visiting = IsVisiting();

    // 1. The level-up pass stops; the production list starts empty.
    StopSpeedByLvlUp();
    sortedBaseProductionBehaviours.clear();

    // 2. The visitor queue stops and empties.
    if (addVisitersTask) engine::TaskScheduler::Stop(addVisitersTask);
    // The handle is cleared after the stop so that the test above does not find a stopped task on
    // the next load.
    addVisitersTask = {};
    m_VisitorsQueData.clear();
    m_VisitorsQueIds.clear();

    // 3. Every fishing spot is locked again.
    for (const auto& [mapId, ref] : fishingSpotBehaviours)
        if (OutmapObject* spot = AsOutmap(ref)) spot->SetFishingSpotUnlocked(false, false);

    // 4. The ship orders, the co-op house and the helicopter are locked again.
    Lock(shipOrdersBehaviour);
    Lock(coopHouseBehaviour);
    Lock(helicopter);

    // 5. The lists of this farm start empty.
    m_WalkingVisitors.clear();
    m_OpenedChests.clear();
    m_RemovedHurdles.clear();
    m_UnlockedLands.clear();
    m_UnlockedBuildings.clear();
    visitorsOnMapIds.clear();

    // 6. The fisherman box: flags hidden, upgrade steps from the catalogue.
    OutmapObject* box = AsOutmap(fishermanBoxBehaviour);
    if (box != nullptr) {
        const StoreManager* store = StoreManager::Singleton();
        box->BeginFishermanBoxLoad(store ? store->productions_info.Find(NAME_ID_FISHERMAN_BOX) : nullptr);
    }

    // 7. The static state, replayed in load mode.
    const StaticObjects& statics = value.static_objects;
    // The replay has to precede Initialize: GenerateChests and GenerateHurdles ask IsOpened and
    // IsRemoved, and would bring back every opened chest and removed hurdle if the lists were
    // still empty. Load mode only lists the id, as the chest or hurdle object is not made yet.
    for (std::uint64_t id : statics.opened_chests) Open(id, true);
    for (std::uint64_t id : statics.removed_hurdles) Remove(id, true);
    for (std::uint64_t id : statics.unlocked_lands) Unlock(id, true, false);
    for (std::uint64_t id : statics.unlocked_features) Unlock(id, true, false);

    // 8. The fisherman box's queue and the fishing spots' saved state.
    if (box != nullptr) box->LoadFishermanBox(statics.fisherman_box);
    for (const records::FishingSpotData& record : statics.fishing_spots) {
        // The saved record names the spot, while the table is keyed by map id, so the name is
        // translated first. A name that leads to no spot costs only its own record; the loop goes
        // on.
        const auto it = fishingSpotBehaviours.find(GetMapId(record.name_id));
        OutmapObject* spot = it != fishingSpotBehaviours.end() ? AsOutmap(it->second) : nullptr;
        if (spot == nullptr) {
            engine::Log::Warning("MapObjectsManager.data: no fishing spot ", record.name_id,
                                 "; its state skipped");
            continue;
        }
        spot->SetFishingSpotData(record);
    }

    // 9. Every registered object goes; the fixed map objects are made afresh.
    Initialize();

    // 10. The player's objects, group by group.
    const PlayerObjects& objects = value.player_objects;
    engine::Transform* parent = player_objects.Get();
    // Storages and animal houses, fields, trees, production buildings and animals are kinds of
    // the farming: each takes its record through the kind's face.
    for (const records::Upgradable& record : objects.upgradable)
        LoadKind(record.tile.name_id, record.tile.map_id, parent, record);
    // A field's record is loaded under one fixed name, since every field is made from the same
    // template name; the crop is part of the record's state.
    for (const records::FieldData& record : objects.fields)
        LoadKind(NAME_ID_FIELD, record.map_id, parent, record);
    for (const records::TreeData& record : objects.trees)
        LoadKind(record.name_id, record.map_id, parent, record);

    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    // On a visited farm the list is neither cleared nor added to, so it keeps what the player's
    // own farm put there.
    if (!visiting && hud != nullptr) hud->productionBuildProgresDataList.clear();
    const TimeManager* time = TimeManager::Singleton();
    // Without a time manager the load time is 0. The value is read once here and stored as
    // createMapTime after the objects are made.
    const double now = time ? time->currentTime() : 0;
    TerrainManager* terrain = TerrainManager::Singleton();
    for (const records::ProductionData& record : objects.productions) {
        MapObjectKind* production = LoadKind(record.tile.name_id, record.tile.map_id, parent, record);
        // An object that could not be made, or that had no component for its record, was already
        // reported and dropped. It must not reach the lists below.
        if (production == nullptr) continue;
        const bool workshop = record.tile.name_id == NAME_ID_WORKSHOP;
        // Locked land: a registered land patch is recorded on the bottom tile.
        const TileEntity* tile =
            terrain ? terrain->GetTile(engine::Vector2Int{record.tile.x, record.tile.y}) : nullptr;
        const bool onLockedLand = tile != nullptr && tile->GetMapObject("Grass") != nullptr;
        // A workshop is judged by its land and any other building by its completed flag. A
        // workshop on open land joins the production list even if its record is not marked
        // completed, while one on locked land joins neither list. An unfinished building of
        // another name goes to the construction progress list, and only on the player's own farm
        // with the HUD present.
        if (workshop ? !onLockedLand : record.completed) {
            // The production queue sits beside every production building.
            sortedBaseProductionBehaviours.push_back(production->ProductionQueue());
        } else if (!visiting && !workshop && hud != nullptr) {
            hud->productionBuildProgresDataList.push_back(record.tile.map_id);
        }
    }
    for (const records::MapObjectData& record : objects.decorations) {
        // Fences share the decorations' record group but have their own component, so the type
        // part of the name decides which component is looked up. Asking a fence for the wrong one
        // would get it dropped as lacking its kind.
        if (TypeOf(record.name_id) == "fence") {
            if (auto* fence = CreateKind<FenceBehaviour>(record.name_id, record.map_id, parent))
                fence->SetData(record);
        } else if (auto* decoration =
                       CreateKind<DecorationBehaviour>(record.name_id, record.map_id, parent)) {
            decoration->SetData(record);
        }
    }
    for (const AutoBuildingBehaviour::Data& record : objects.autoBuildings)
        if (auto* building = CreateKind<AutoBuildingBehaviour>(record.name_id, record.map_id, parent))
            building->SetData(record);
    for (const records::AnimalData& record : objects.animals)
        LoadKind(record.name_id, record.map_id, parent, record);

    // 11. The counter, the server keys and the time of this farm.
    map_id_counter = objects.map_id_counter;
    if (WWWManager* www = WWWManager::Singleton()) {
        // The keys of the previous farm go first: emplace does not overwrite, so an old key would
        // otherwise win over the new one for the same map id.
        www->map_id_server_id.clear();
        for (const auto& [mapId, key] : value.map_id_server_id) www->map_id_server_id.emplace(mapId, key);
    }
    createMapTime = now;

    // 12. The out-of-map objects take the state of the farm now shown.
    if (AchievementsFace* achievementsManager = AchievementsFace::Singleton())
        achievementsManager->UpdateAchievementsShield();
    // These objects belong to the scene and outlive the load, so they are told to take their state
    // anew rather than being made again. This follows the object groups and the counter, so what
    // they read from this manager is already that of the new farm.
    ResetState(marketStandBehaviour);
    ResetState(orderBoardBehaviour);
    ResetState(truckBehaviour);
    ResetState(shipBehaviour);
    ResetState(coopEventBehaviour);
    ResetState(airBalloon);
    ResetState(helicopter);
    ResetState(mine);
    for (const auto& [mapId, spot] : fishingSpotBehaviours) ResetState(spot);

    // 13. The level-up pass (not on a visited farm).
    StartSpeedByLvlUp();
}

// Empties the registry and makes the fixed objects again. The player's objects are not made here;
// SetData adds them afterwards.
void MapObjectsManager::Initialize() {
    // Removing an object unregisters it, so the walk runs over a copy of the ids.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_BySequence.size());
    for (const auto& [sequence, mapId] : m_BySequence) ids.push_back(mapId);
    for (std::uint64_t mapId : ids) {
        const auto it = m_ById.find(mapId);
        // Looked up again for each id because removing one object may have taken another out of
        // the registry in the meantime.
        if (it == m_ById.end()) continue;
        MapObjectBehaviour* placement = it->second.second.placement.Get();
        if (placement != nullptr) {
            placement->Remove();
        } else if (BaseMapObjectBehaviour* base = it->second.second.base.Get()) {
            // An entry with a visual component alone belongs to an object this method does not
            // remove. It only loses its id, so it no longer claims a place in the registry.
            base->map_id = MAP_ID_DEFAULT;
        }
    }
    // Both maps are cleared outright to take the entries the loop left: those without a placement
    // and those whose objects are already gone. This must come before the Generate calls, which
    // use the same fixed ids again and would find them taken.
    m_ById.clear();
    m_BySequence.clear();
    GenerateGrass();
    GenerateHurdles();
    GenerateChests();
    UpdateStartObjects();
}

void MapObjectsManager::UpdateStartObjects() {
    // References that lead to no object are skipped by InitializeContentOf, so a scene may lack
    // any of these.
    InitializeContentOf(achievements);
    InitializeContentOf(marketStandBehaviour);
    InitializeContentOf(animalsFair);
    InitializeContentOf(shipOrdersBehaviour);
    InitializeContentOf(shipBehaviour);
    InitializeContentOf(coopHouseBehaviour);
    InitializeContentOf(coopEventBehaviour);
    InitializeContentOf(fishermanBoxBehaviour);
    InitializeContentOf(airBalloon);
    InitializeContentOf(helicopter);
    InitializeContentOf(mine);
    InitializeContentOf(chefBehaviour);
    InitializeContentOf(salesmanBehaviour);
    if (TerrainManager* terrain = TerrainManager::Singleton()) terrain->InitializeContent();
    InitializeContentOf(fortuneWheel);
}

// The shared first half of CreateKind and LoadKind: checks the id, then makes the object. It
// applies no record, which is left to the caller.
MapObjectBehaviour* MapObjectsManager::CreatePlacement(const std::string& name_id, std::uint64_t mapId,
                                                       engine::Transform* parent) {
    // Checked before anything is made, so of two records with one id the first keeps it and the
    // second leaves no stray object. The default id means "none yet" and cannot clash.
    if (mapId != MAP_ID_DEFAULT && m_ById.count(mapId) != 0) {
        engine::Log::Warning("MapObjectsManager.data: map object ", mapId, " (", name_id,
                             ") has the id of an object already made; skipped");
        return nullptr;
    }
    MapObjectBehaviour* placement = MapObjectBehaviour::Instantiate(name_id, parent);
    if (placement == nullptr) {
        engine::Log::Warning("MapObjectsManager.data: map object ", mapId, " (", name_id,
                             ") could not be made; skipped");
        return nullptr;
    }
    return placement;
}

void MapObjectsManager::DropWithoutKind(MapObjectBehaviour& placement, const std::string& name_id,
                                        std::uint64_t mapId) {
    engine::Log::Warning("MapObjectsManager.data: map object ", mapId, " (", name_id,
                         ") lacks its kind's component; skipped");
    // The object was made but has taken no record, so it goes again instead of standing on the map
    // without state. Callers return null after this and do not touch the placement.
    placement.Remove();
}

// Finds the component by its class and leaves the record to the caller, who calls SetData on the
// result. It serves the kinds whose classes this file knows; LoadKind serves those reached through
// MapObjectKind.
template <class T>
T* MapObjectsManager::CreateKind(const std::string& name_id, std::uint64_t mapId, engine::Transform* parent) {
    MapObjectBehaviour* placement = CreatePlacement(name_id, mapId, parent);
    if (placement == nullptr) return nullptr;
    T* kind = placement->GetComponent<T>();
    if (kind == nullptr) DropWithoutKind(*placement, name_id, mapId);
    return kind;
}

// The record's type picks the LoadRecord overload at compile time: a TreeData record calls
// LoadRecord(const TreeData&). A kind that does not override that overload answers false and the
// next component is asked, so an object carrying several kinds gives the record to the first that
// accepts it.
template <class Record>
MapObjectKind* MapObjectsManager::LoadKind(const std::string& name_id, std::uint64_t mapId,
                                           engine::Transform* parent, const Record& record) {
    MapObjectBehaviour* placement = CreatePlacement(name_id, mapId, parent);
    if (placement == nullptr) return nullptr;
    for (MapObjectKind* kind : placement->gameObject()->GetComponents<MapObjectKind>())
        if (kind->LoadRecord(record)) return kind;
    DropWithoutKind(*placement, name_id, mapId);
    return nullptr;
}

// --- the registry --------------------------------------------------------------------------------

bool MapObjectsManager::Insert(std::uint64_t mapId, MapObjectBehaviour* placement,
                               BaseMapObjectBehaviour* base) {
    // A taken id is refused before a sequence number is drawn, and neither map changes. Otherwise
    // both get an entry: id 70 registered as sequence 5 gives m_ById[70] = (5, entry) and
    // m_BySequence[5] = 70. Sequence numbers only rise and are not reset by Initialize, so they
    // keep the order of registration.
    if (m_ById.count(mapId) != 0) return false;
    const std::uint64_t sequence = m_NextSequence++;
    m_ById.emplace(mapId, std::make_pair(sequence, Entry{placement, base}));
    m_BySequence.emplace(sequence, mapId);
    return true;
}

void MapObjectsManager::Erase(std::uint64_t mapId) {
    const auto it = m_ById.find(mapId);
    if (it == m_ById.end()) return;
    // The sequence is read from the id entry, so that entry has to be erased last; the other order
    // would read through an iterator already erased. An unknown id is ignored.
    m_BySequence.erase(it->second.first);
    m_ById.erase(it);
}

// Registers a placement under the given id, or under the next counter id when the default is
// passed. Returns true if the object holds the id afterwards, false for null or for an id held by
// another object.
bool MapObjectsManager::RegisterMapObjectBehaviour(MapObjectBehaviour* object, std::uint64_t map_id) {
    if (object == nullptr) return false;
    BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
    if (base == nullptr) base = object->GetComponent<BaseMapObjectBehaviour>();
    const std::uint64_t id = map_id != MAP_ID_DEFAULT ? map_id : map_id_counter;
    const auto taken = m_ById.find(id);
    if (taken != m_ById.end()) {
        const Entry& entry = taken->second.second;
        // Registering the same object again under its id succeeds and changes nothing, so callers
        // need not keep track of it.
        if (entry.placement.Get() == object) return true;
        engine::Log::Warning("MapObjectsManager: map id ", id, " is taken by ",
                             entry.base ? entry.base->name_id : std::string("an object"), "; ",
                             base ? base->name_id : std::string("the object"), " is not registered");
        // The refused object gives up its id, or a later lookup through its map_id would reach the
        // other object's entry. The exception is a visual component that is itself the one in the
        // entry, whose id must stay.
        if (base != nullptr && base != entry.base.Get()) base->map_id = MAP_ID_DEFAULT;
        return false;
    }
    // Only an id taken from the counter moves it on. With the counter at 120, an object without an
    // id gets 120 and the counter becomes 121; an object that brings its own id leaves the counter
    // alone.
    if (map_id == MAP_ID_DEFAULT) ++map_id_counter;
    Insert(id, object, base);
    if (base != nullptr) base->map_id = id;
    return true;
}

void MapObjectsManager::UnregisterMapObjectBehaviour(MapObjectBehaviour* object) {
    if (object == nullptr) return;
    BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
    const std::uint64_t id = base ? base->map_id : object->mapId();
    if (id == MAP_ID_DEFAULT) return;
    const auto it = m_ById.find(id);
    // The entry goes only if it is this object's own, so an object that carries an id held by
    // another cannot unregister the holder.
    if (it != m_ById.end() && it->second.second.placement.Get() == object) Erase(id);
    // With the id back at the default, a second call for the same object returns early.
    if (base != nullptr) base->map_id = MAP_ID_DEFAULT;
}

void MapObjectsManager::Register(BaseMapObjectBehaviour* object) {
    if (object == nullptr) return;
    // An object with a placement goes through the placement's registration, which may also draw a
    // counter id. Both components then share one entry.
    if (MapObjectBehaviour* placement = object->GetComponent<MapObjectBehaviour>()) {
        RegisterMapObjectBehaviour(placement, object->map_id);
        return;
    }
    // A visual component alone (no placement): registered under its own id, never a counter id.
    if (object->map_id == MAP_ID_DEFAULT || !Insert(object->map_id, nullptr, object))
        engine::Log::Warning("MapObjectsManager: ", object->name_id, " not registered under map id ",
                             object->map_id);
}

void MapObjectsManager::Unregister(const BaseMapObjectBehaviour* object) {
    if (object == nullptr || object->map_id == MAP_ID_DEFAULT) return;
    const auto it = m_ById.find(object->map_id);
    // The entry must name this very component; another object registered under the same id is left
    // as it is.
    if (it == m_ById.end() || it->second.second.base.Get() != object) return;
    if (MapObjectBehaviour* placement = it->second.second.placement.Get()) {
        UnregisterMapObjectBehaviour(placement);
        return;
    }
    // Reached for a visual component registered alone, and also when the entry's placement no
    // longer exists. The parameter is const, yet its id is reset, hence the cast.
    Erase(object->map_id);
    const_cast<BaseMapObjectBehaviour*>(object)->map_id = MAP_ID_DEFAULT;
}

// Null has three causes here: the id is unknown, the object was registered by its visual component
// alone, or the placement is gone. GetBaseMapObject still answers in the second case.
MapObjectBehaviour* MapObjectsManager::GetMapObject(std::uint64_t mapId) const {
    const auto it = m_ById.find(mapId);
    return it == m_ById.end() ? nullptr : it->second.second.placement.Get();
}

BaseMapObjectBehaviour* MapObjectsManager::GetBaseMapObject(std::uint64_t mapId) const {
    const auto it = m_ById.find(mapId);
    return it == m_ById.end() ? nullptr : it->second.second.base.Get();
}

std::optional<std::string> MapObjectsManager::GetNameId(std::uint64_t map_id) const {
    // Out-of-map objects are asked first, so their ids get a name without being in the registry.
    // An id known to neither side gives nullopt.
    if (const std::string* outmap = GetOutmapNameId(map_id)) return *outmap;
    const BaseMapObjectBehaviour* base = GetBaseMapObject(map_id);
    if (base == nullptr) return std::nullopt;
    // The field's component sits on the registered object; a planted field is known by its crop.
    if (const engine::GameObject* object = RegisteredObject(map_id); object && object->tag == TAG_FIELD)
        if (std::optional<std::string> crop = engine::Port<FarmingPort>::Get().CropNameId(*object))
            return crop;
    return base->name_id;
}

engine::GameObject* MapObjectsManager::RegisteredObject(std::uint64_t mapId) const {
    const auto it = m_ById.find(mapId);
    if (it == m_ById.end()) return nullptr;
    const Entry& entry = it->second.second;
    // The placement's node is preferred; the visual component's node stands in for objects
    // registered without a placement.
    if (const MapObjectBehaviour* placement = entry.placement.Get()) return placement->gameObject();
    if (const BaseMapObjectBehaviour* base = entry.base.Get()) return base->gameObject();
    return nullptr;
}

engine::GameObject* MapObjectsManager::FirstObjectStartingWith(std::string_view start_with) const {
    engine::GameObject* found = nullptr;
    // The callback's result steers the walk: true goes on to the next entry and false ends it,
    // here at the first match.
    ForEach([&](std::uint64_t, const Entry& entry) {
        const BaseMapObjectBehaviour* base = entry.base.Get();
        if (base == nullptr || !base->name_id.starts_with(start_with)) return true;
        found = base->gameObject();
        return false;
    });
    return found;
}

std::vector<engine::GameObject*> MapObjectsManager::ObjectsStartingWith(std::string_view start_with) const {
    std::vector<engine::GameObject*> out;
    ForEach([&](std::uint64_t, const Entry& entry) {
        const BaseMapObjectBehaviour* base = entry.base.Get();
        // This is a prefix test, here and in the other searches by start_with: "chest_1" also
        // matches "chest_10", and an empty prefix matches every object with a live visual
        // component.
        if (base != nullptr && base->name_id.starts_with(start_with)) out.push_back(base->gameObject());
        return true;
    });
    return out;
}

MapObjectBehaviour* MapObjectsManager::newMapObjectBehaviour() const {
    return m_NewMapObjectBehaviour.Get();
}

MapObjectBehaviour* MapObjectsManager::movingMapObjectBehaviour() const {
    return m_MovingMapObjectBehaviour.Get();
}

std::vector<MapObjectBehaviour*> MapObjectsManager::GetMapObjects(std::string_view start_with) const {
    std::vector<MapObjectBehaviour*> out;
    ForEach([&](std::uint64_t, const Entry& entry) {
        const BaseMapObjectBehaviour* base = entry.base.Get();
        MapObjectBehaviour* placement = entry.placement.Get();
        // Both components are needed: the name is on the visual one and the result is the
        // placement. Objects registered without a placement are therefore missing here, though
        // GetMapObjectsCount counts them.
        if (placement != nullptr && base != nullptr && base->name_id.starts_with(start_with))
            out.push_back(placement);
        return true;
    });
    return out;
}

std::vector<MapObjectBehaviour*> MapObjectsManager::GetAllMapObjects() const {
    std::vector<MapObjectBehaviour*> out;
    // The registry's size is an upper bound, since entries without a live placement are skipped.
    out.reserve(m_BySequence.size());
    ForEach([&](std::uint64_t, const Entry& entry) {
        if (MapObjectBehaviour* placement = entry.placement.Get()) out.push_back(placement);
        return true;
    });
    return out;
}

int MapObjectsManager::GetMapObjectsCount(std::string_view start_with,
                                          const std::function<bool(BaseMapObjectBehaviour*)>& check) const {
    int count = 0;
    ForEach([&](std::uint64_t, const Entry& entry) {
        BaseMapObjectBehaviour* base = entry.base.Get();
        // The check is optional and runs last, so it receives a non-null component whose name has
        // already matched.
        if (base != nullptr && base->name_id.starts_with(start_with) && (!check || check(base))) ++count;
        return true;
    });
    return count;
}

int MapObjectsManager::GetPlantsCount(std::string_view start_with) const {
    int count = 0;
    ForEach([&](std::uint64_t, const Entry& entry) {
        const BaseMapObjectBehaviour* base = entry.base.Get();
        // Plants are counted through the fields that hold them, by the crop's name and not the
        // field's. An empty field gives no crop name and adds nothing.
        if (base == nullptr || !base->gameObject()->CompareTag(TAG_FIELD)) return true;
        if (AnyKind(*base, [&](const MapObjectKind& kind) {
                const std::string* crop = kind.plantedCropNameId();
                return crop != nullptr && crop->starts_with(start_with);
            }))
            ++count;
        return true;
    });
    return count;
}

int MapObjectsManager::GetNonChopTreesCount(std::string_view start_with) const {
    // The prefix narrows the objects by name and the kind's answer decides: a tree that can be
    // chopped is left out.
    return GetMapObjectsCount(start_with, [](BaseMapObjectBehaviour* object) {
        return AnyKind(*object, [](const MapObjectKind& kind) { return kind.isUnchoppableTree(); });
    });
}

int MapObjectsManager::GetCompletedProductionsCount(std::string_view start_with) const {
    return GetMapObjectsCount(start_with, [](BaseMapObjectBehaviour* object) {
        return AnyKind(*object, [](const MapObjectKind& kind) { return kind.isCompletedProduction(); });
    });
}

int MapObjectsManager::GetExistsCount(std::string_view name_id) const {
    // The type selects the way of counting, but the whole name stays the prefix. "agro_x" counts
    // the fields growing a crop whose name starts so, "tree_x" counts the trees that cannot be
    // chopped, and any other name counts registered objects.
    const std::string_view type = TypeOf(name_id);
    if (type == "agro") return GetPlantsCount(name_id);
    if (type == "tree") return GetNonChopTreesCount(name_id);
    return GetMapObjectsCount(name_id);
}

bool MapObjectsManager::hasHelpShields() const {
    // The ship is asked first because that needs no walk over the registry. After it only objects
    // named as trees are asked, and the walk ends at the first shown shield.
    if (const OutmapObject* ship = AsOutmap(shipOrdersBehaviour);
        ship != nullptr && ship->isHelpShieldShown())
        return true;
    bool shown = false;
    ForEach([&](std::uint64_t, const Entry& entry) {
        const BaseMapObjectBehaviour* base = entry.base.Get();
        if (base == nullptr || !base->name_id.starts_with("tree")) return true;
        shown = AnyKind(*base, [](const MapObjectKind& kind) { return kind.isHelpShieldShown(); });
        return !shown;
    });
    return shown;
}

engine::Transform* MapObjectsManager::FindChild(std::string_view start_with) const {
    for (const engine::Transform* parent : {player_objects.Get(), static_objects.Get()}) {
        if (parent == nullptr) continue;
        engine::Transform* found = MainManager::FindChild(start_with, parent, 2);
        // The result is the first child of the match, not the match itself. The player's objects
        // are searched before the fixed ones, and a match without children ends the search with
        // null.
        if (found != nullptr) return found->childCount() > 0 ? found->GetChild(0) : nullptr;
    }
    return nullptr;
}

FieldBehaviour* MapObjectsManager::GetCenterField() const {
    struct Candidate {
        FieldBehaviour* field;
        engine::Vector2Int at;
    };
    std::vector<Candidate> candidates;
    std::unordered_map<std::string, int> keys;
    // The underscore keeps coordinates apart: (1, 12) gives "1_12" and (11, 2) gives "11_2", which
    // would be equal without it.
    const auto key = [](int x, int y) { return std::to_string(x) + "_" + std::to_string(y); };
    ForEach([&](std::uint64_t, const Entry& entry) {
        MapObjectBehaviour* placement = entry.placement.Get();
        if (placement == nullptr || !placement->gameObject()->CompareTag(TAG_FIELD)) return true;
        FieldBehaviour* field = nullptr;
        for (MapObjectKind* kind : placement->gameObject()->GetComponents<MapObjectKind>())
            if ((field = kind->plantableField()) != nullptr) break;
        // Fields that cannot be planted now are dropped before their key is stored, so they do not
        // count as neighbours either.
        if (field == nullptr) return true;
        const engine::Vector2Int at = placement->bottomIndexes();
        // Two fields with one key count once, as the first of them.
        if (keys.emplace(key(at.x, at.y), 1).second) candidates.push_back({field, at});
        return true;
    });
    // Neighbours are looked for exactly two tiles away, in the four straight and four diagonal
    // directions. A field at (10, 10) with others at (12, 10) and (10, 8) scores 2; one at (11,
    // 10) would add nothing.
    static constexpr int OFFSETS[8][2] = {{-2, 0}, {2, 0},   {0, 2},  {0, -2},
                                          {2, 2},  {-2, -2}, {2, -2}, {-2, 2}};
    FieldBehaviour* best = nullptr;
    int bestScore = 0;
    // Scoring needs a second pass, because a field's neighbours may be registered after it and the
    // key table must be complete first.
    for (const Candidate& candidate : candidates) {
        int score = 0;
        for (const auto& offset : OFFSETS)
            score +=
                static_cast<int>(keys.count(key(candidate.at.x + offset[0], candidate.at.y + offset[1])));
        // The strict comparison leaves a tie with the field registered first.
        if (score > bestScore) {
            bestScore = score;
            best = candidate.field;
        }
    }
    return best;
}

std::optional<engine::Vector2Int> MapObjectsManager::FindFreePlaceNearCamera(engine::Vector2Int size) const {
    const TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return std::nullopt;
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the search starts from the origin.
    const engine::Vector3 point = camera ? camera->transform()->localPosition() : engine::Vector3{};
    const engine::Vector2Int start = terrain->GetBottomIndexesClamp(point, size);
    const auto isEmpty = [terrain](engine::Vector2Int b, engine::Vector2Int s) {
        return terrain->IsEmpty(b, s);
    };
    const engine::Vector2Int p = terrain->FindEmptyCircularExtra(start, size, isEmpty);
    // The search returns a plain tile with no sign of failure, so the tile is tested once more.
    // Without this test a full map would yield an occupied place as if it were free.
    if (!terrain->IsEmpty(p, size)) return std::nullopt;
    return p;
}

engine::Vector2Int MapObjectsManager::GetPositionForPlaceMapObject(const std::string& name_id) const {
    const MainManager* main = MainManager::Singleton();
    const TerrainManager* terrain = TerrainManager::Singleton();
    // Without the main manager the object is taken to cover a single tile.
    const engine::Vector2Int size = main ? main->GetSize(name_id) : engine::Vector2Int{1, 1};
    if (terrain == nullptr) return {};
    engine::Vector2Int p;
    // Wholly free ground is preferred. Only when none is found does the search run again from the
    // same point with the IsEmptyFromGrass test in place of IsEmpty.
    if (const std::optional<engine::Vector2Int> free = FindFreePlaceNearCamera(size)) {
        p = *free;
    } else {
        const engine::Camera* camera = engine::Camera::main();
        const engine::Vector3 point = camera ? camera->transform()->localPosition() : engine::Vector3{};
        const auto isEmptyFromGrass = [terrain](engine::Vector2Int b, engine::Vector2Int s) {
            return terrain->IsEmptyFromGrass(b, s);
        };
        p = terrain->FindEmptyCircularExtra(terrain->GetBottomIndexesClamp(point, size), size,
                                            isEmptyFromGrass);
    }
    // Both branches give the footprint's centre tile, which is what the callers point at.
    return {p.x + size.x / 2, p.y + size.y / 2};
}

void MapObjectsManager::Sort() {
    // During a load the pass is skipped and sortCount does not move, so the objects being added
    // one by one do not each cost a full sort.
    if (IsLoading()) return;
    ++sortCount;
    // The pass compares every pair, so each object's footprint corners are read once into one
    // contiguous list, and the pairs are tested on those corners. An order made ahead from the
    // same footprints in the same order is the pass's own outcome.
    std::vector<MapObjectBehaviour*> placements;
    std::vector<DepthFootprint> footprints;
    placements.reserve(m_BySequence.size());
    footprints.reserve(m_BySequence.size());
    ForEach([&](std::uint64_t, const Entry& entry) {
        MapObjectBehaviour* placement = entry.placement.Get();
        if (placement != nullptr && !placement->ignoreSorting && placement->nameType() != "decorationtile") {
            // The two lists grow together, so an index in one means the same object in the other.
            // The order computed below consists of such indices and relies on this.
            placements.push_back(placement);
            footprints.push_back(
                {placement->bottomIndexes(),
                 TerrainManager::GetBasementTopIndexes(placement->bottomIndexes(), placement->m_Size)});
        }
        return true;
    });
    std::optional<std::vector<std::uint32_t>> order = DepthOrderAhead::Take(footprints);
    if (!order) order = DepthOrder(footprints);
    const std::size_t n = order->size();
    // The list reads as "who stands at place p": an order of 2, 0, 1 gives object 2 sorting order
    // 0, object 0 order 1 and object 1 order 2.
    for (std::size_t p = 0; p < n; ++p) placements[(*order)[p]]->SetSortingOrder(static_cast<int>(p));
    engine::Log::Debug("MapObjectsManager.Sort ", n, " objects");
}

void MapObjectsManager::CheckFences() {
    if (IsLoading()) return;
    ++checkFencesCount;
    engine::Log::Debug("MapObjectsManager.CheckFences");
    // Every fence is checked, not just the one that changed, and nothing happens while the farm is
    // loading.
    ForEach([](std::uint64_t, const Entry& entry) {
        if (const MapObjectBehaviour* placement = entry.placement.Get())
            if (FenceBehaviour* fence = placement->GetComponent<FenceBehaviour>()) fence->Check();
        return true;
    });
}

// --- the level-up pass ---------------------------------------------------------------------------

void MapObjectsManager::StartSpeedByLvlUp() {
    // Stopping first keeps a single pass running at a time. The stop also comes before the
    // visiting test, so a visited farm ends up with none.
    StopSpeedByLvlUp();
    if (IsVisiting()) return;
    SpeedByLvlUp_Task = StartCoroutine(SpeedByLvlUp(), "SpeedByLvlUp");
}

void MapObjectsManager::StopSpeedByLvlUp() {
    if (SpeedByLvlUp_Task) engine::TaskScheduler::Stop(SpeedByLvlUp_Task);
    SpeedByLvlUp_Task = {};
}

namespace {

// Where a component stands below `top` in hierarchy order: the sibling indices from `top` down to
// its object, then -1 (an object's own components come before its children's) and its index
// among its object's components.
std::vector<int> PlaceBelow(const engine::Component& component, const engine::GameObject& top) {
    std::vector<int> place;
    const engine::GameObject* object = component.gameObject();
    const auto& own = object->components();
    int index = 0;
    while (index < static_cast<int>(own.size()) && own[static_cast<std::size_t>(index)].get() != &component)
        ++index;
    // The place is gathered from the component upwards and turned round at the end, which is why
    // the component index goes in first and the -1 second.
    place.push_back(index);
    place.push_back(-1);
    // The component must stand on top or below it, or the climb runs past the last parent.
    // SpeedUpTargets passes only components it has already traced up to the root.
    for (const engine::GameObject* at = object; at != &top;) {
        const engine::Transform* node = at->transform();
        place.push_back(node->GetSiblingIndex());
        at = node->parent()->gameObject();
    }
    // Example: the second component on the first child of top's third child is gathered as 1, -1,
    // 0, 2 and becomes 2, 0, -1, 1. A component on top itself starts with -1, so it sorts before
    // anything on a child, whose place starts at 0 or higher.
    std::reverse(place.begin(), place.end());
    return place;
}

void InHierarchyOrder(std::vector<engine::Component*>& list, const engine::GameObject& top) {
    if (list.size() < 2) return;
    std::vector<std::pair<std::vector<int>, engine::Component*>> keyed;
    keyed.reserve(list.size());
    // Each place is worked out once per component, since building it climbs the tree and the sort
    // compares it many times.
    for (engine::Component* component : list) keyed.emplace_back(PlaceBelow(*component, top), component);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

// The components below `root` (itself included) that take the level-up speed-up, on objects
// active all the way from the root, in hierarchy order (the root's own, then each child's tree in
// the children's order): what a walk of the root's whole tree collects, found from the live
// implementers without visiting the farm's thousands of other objects and components.
std::vector<engine::Component*> SpeedUpTargets(const engine::GameObject& root) {
    std::vector<engine::Component*> own;
    std::unordered_map<const engine::GameObject*, std::vector<engine::Component*>> byChild;
    for (ISpeedUpByLvlUp* live : ISpeedUpByLvlUp::Live()) {
        // An implementer that is no component gives null here; the climb then does not start and
        // it is left out.
        auto* component = dynamic_cast<engine::Component*>(live);
        const engine::GameObject* object = component ? component->gameObject() : nullptr;
        const engine::GameObject* child = nullptr;  // the root's child whose tree holds it
        bool reached = false;
        // The climb ends without a match at the first inactive object or past the top of another
        // tree, so neither switched-off branches nor components outside the root are taken.
        for (const engine::GameObject* at = object; at != nullptr && at->activeSelf();) {
            if (at == &root) {
                reached = true;
                break;
            }
            const engine::Transform* parent = at->transform()->parent();
            const engine::GameObject* up = parent ? parent->gameObject() : nullptr;
            if (up == &root) child = at;
            at = up;
        }
        // When the component sits on the root itself, no child was noted on the way and it goes to
        // the root's own list, which comes first in the result.
        if (reached) (child ? byChild[child] : own).push_back(component);
    }
    InHierarchyOrder(own, root);
    const engine::Transform* node = root.transform();
    // The children are visited in sibling order and each group is appended as it is met. The walk
    // ends as soon as no group is left, which is early when few children hold a target.
    for (int i = 0, n = node->childCount(); i < n && !byChild.empty(); ++i) {
        const auto found = byChild.find(node->GetChild(i)->gameObject());
        if (found == byChild.end()) continue;
        InHierarchyOrder(found->second, root);
        own.insert(own.end(), found->second.begin(), found->second.end());
        byChild.erase(found);
    }
    return own;
}

}  // namespace

// Offers each target the speed-up in batches with a wait between them, so that the effects do not
// all start in one go. StopSpeedByLvlUp can end the pass at any wait.
engine::Task MapObjectsManager::SpeedByLvlUp() {
    // The objects are collected once, as weak handles: one that goes while the pass waits is
    // skipped.
    std::vector<engine::Ref<engine::Component>> targets;
    if (engine::Transform* root = player_objects.Get())
        for (engine::Component* component : SpeedUpTargets(*root->gameObject()))
            targets.emplace_back(component);
    int count = 0;
    for (const engine::Ref<engine::Component>& ref : targets) {
        auto* target = engine::detail::ComponentCast<ISpeedUpByLvlUp>(ref.Get());
        // Only targets that took the speed-up count towards the batch, so a long run of objects
        // with nothing to speed up causes no waiting.
        if (target == nullptr || !target->TrySpeedUpByLvlUp()) continue;
        if (++count == SPEED_UP_BY_LVL_UP_COUNT) {
            count = 0;
            co_await engine::WaitRealSeconds(SPEED_UP_BY_LVL_UP_RATE);
        }
    }
    // The finished pass clears its own handle, which otherwise marks a pass that StopSpeedByLvlUp
    // should stop.
    SpeedByLvlUp_Task = {};
}

// --- land, hurdles, chests and features ----------------------------------------------------------

void MapObjectsManager::Open(std::uint64_t id, bool isLoad) {
    // A chest listed is opened or being opened: its request went out once already.
    if (IsOpened(id)) {
        engine::Log::Info("MapObjectsManager.Open ", id, ": the chest is opened already; ignored");
        return;
    }
    // Listed before the chest is asked to open, so a second call for the same id is ignored even
    // while the first is still in progress.
    m_OpenedChests.push_back(id);
    if (isLoad) return;
    if (ChestBehaviour* chest = GetMapObject<ChestBehaviour>(id))
        chest->Open();
    else
        engine::Log::Warning("MapObjectsManager.Open ", id, ": no chest is registered under it");
}

void MapObjectsManager::Remove(std::uint64_t id, bool isLoad) {
    // Listeners hear of a removal made in play, but not of one replayed from the farm record.
    if (!isLoad)
        if (MainManager* main = MainManager::Singleton()) main->OnRemove.Invoke(id);
    // The list is what GenerateHurdles checks at the next Initialize; the hurdle's own Remove
    // below deals with the object standing on the map.
    m_RemovedHurdles.push_back(id);
    if (isLoad) return;
    if (HurdleBehaviour* hurdle = GetMapObject<HurdleBehaviour>(id))
        hurdle->Remove();
    else
        engine::Log::Warning("MapObjectsManager.Remove ", id, ": no hurdle is registered under it");
}

bool MapObjectsManager::IsRemoved(std::uint64_t id) const {
    return Contains(m_RemovedHurdles, id);
}
bool MapObjectsManager::IsOpened(std::uint64_t id) const {
    return Contains(m_OpenedChests, id);
}

MapObjectBehaviour* MapObjectsManager::CreateFixed(const std::string& name_id, std::uint64_t mapId,
                                                   engine::Vector2Int at, bool rotated) {
    MapObjectBehaviour* placement = MapObjectBehaviour::Instantiate(name_id, static_objects.Get());
    if (placement == nullptr) {
        engine::Log::Warning("MapObjectsManager: ", name_id, " (map id ", mapId, ") could not be made");
        return nullptr;
    }
    // A saved record is filled in by hand so that a fixed object is set up through the same
    // SetData as a loaded one. Fields not named here keep their defaults.
    records::MapObjectData data;
    data.map_id = mapId;
    data.name_id = name_id;
    data.x = at.x;
    data.y = at.y;
    data.r = rotated;
    placement->SetData(data);
    return placement;
}

void MapObjectsManager::GenerateHurdles() {
    const MainManager* main = MainManager::Singleton();
    if (main == nullptr) return;
    const auto& places = main->tables().hurdles_location;
    for (std::size_t p = 0; p < places.size(); ++p) {
        // The id follows the place's position in the table, and skipped places still count: with
        // place 1 removed, places 0 and 2 keep their ids. Saved removals refer to these ids, so
        // inserting or reordering table rows would make them point at other hurdles.
        const std::uint64_t id = MAP_ID_HURDLES + p;
        if (IsRemoved(id)) continue;
        CreateFixed(places[p].name_id, id, {places[p].x, places[p].y}, false);
    }
}

void MapObjectsManager::GenerateChests() {
    const MainManager* main = MainManager::Singleton();
    if (main == nullptr) return;
    for (const records::ChestLocation& place : main->tables().chests_location) {
        // Unlike the hurdles, a chest takes both its id and its template name from its own index
        // field, so the order of the table does not matter, but each index must be unique.
        const std::uint64_t id = MAP_ID_CHESTS + static_cast<std::uint64_t>(place.index);
        if (IsOpened(id)) continue;
        CreateFixed("chest_" + std::to_string(place.index), id, {place.x, place.y}, place.r);
    }
}

// --- the visitor queue ---------------------------------------------------------------------------

void MapObjectsManager::UpdateVisitors(const engine::JsonNode& reply) {
    const engine::JsonNode neighbors = reply["profile"]["neighbors"];
    // A reply without the neighbours node leaves the queue as it is. Otherwise the node is only
    // stored here, to be worked through later.
    if (neighbors.IsNone()) return;
    engine::Log::Debug("MapObjectsManager.UpdateVisitors ", neighbors.Count(), " offers");
    visitorUpdates.push_back(neighbors);
}

// --- flying icons and texts ----------------------------------------------------------------------

int MapObjectsManager::PlacedCount(std::string_view name_id) const {
    // The name is shortened first and then used as a prefix. Trees count only while they cannot be
    // chopped, as in GetExistsCount, but there is no separate branch for crops.
    const std::string name = records::AnimalNameIds::TryShortNameId(name_id);
    if (name.starts_with(NameIds::TYPE_TREE)) return GetNonChopTreesCount(name);
    return GetMapObjectsCount(name);
}

int MapObjectsManager::AnimalHouseSlots(std::string_view house) const {
    const AnimalSlotsFace* onMap = GetMapObject<AnimalSlotsFace>(house);
    // A house that is not on the map has no slots.
    return onMap ? onMap->slots() : 0;
}

std::optional<std::pair<std::uint64_t, std::string>> MapObjectsManager::Placement(
    MapObjectBehaviour* mapObject) const {
    // The argument must not be null, as it is read at once. A placement without its visual
    // component has neither id nor name and gives nullopt.
    const BaseMapObjectBehaviour* base = mapObject->baseMapObjectBehaviour.Get();
    if (base == nullptr) return std::nullopt;
    return std::pair<std::uint64_t, std::string>(base->map_id, base->name_id);
}

MovingObjectBehaviour* MapObjectsManager::InstateMoving(const std::string& name_id, int count,
                                                        engine::Vector2 position, int order, bool isQueue,
                                                        float startDelay) {
    MovingObjectBehaviour* moving = nullptr;
    if (const MovingObjectBehaviour* source = movingTemplate.Get()) {
        moving = engine::Instantiate(*source, temp_objects.Get());
        // The copy is switched on here, so the template itself can stay inactive in the scene.
        if (moving) moving->gameObject()->SetActive(true);
    } else {
        // Without a template a bare object with just the component is made, so the caller still
        // gets a moving object to follow.
        moving =
            engine::GameObject::Create("moving", temp_objects.Get())->AddComponent<MovingObjectBehaviour>();
    }
    if (moving) moving->Set(name_id, count, position, order, isQueue, startDelay, 0);
    return moving;
}

FlyingTextBehaviour* MapObjectsManager::InstateFlying(const std::string& text, engine::GameObject* target,
                                                      int fontSize) {
    FlyingTextBehaviour* flying = NewFlyingText(target);
    // Null means no text was made, either because one is already shown over the target or because
    // there is no template. Callers have to allow for that.
    if (flying) flying->Set(text, target, FlyingOffset(*flying, target, {}), fontSize, 0);
    return flying;
}

FlyingTextBehaviour* MapObjectsManager::InstateFlying(const std::string& text, engine::GameObject* target,
                                                      engine::Color textColor, engine::Color outlineColor,
                                                      engine::Vector2 offset, engine::Vector2 outlineDistance,
                                                      float startDelay) {
    FlyingTextBehaviour* flying = NewFlyingText(target);
    if (flying)
        flying->Set(text, target, FlyingOffset(*flying, target, offset), textColor, outlineColor,
                    outlineDistance, startDelay, 42, 0);
    return flying;
}

FlyingTextBehaviour* MapObjectsManager::InstateFlyingWithOffset(const std::string& text,
                                                                engine::GameObject* target, int fontSize,
                                                                const void* /*sprite*/) {
    FlyingTextBehaviour* flying = NewFlyingText(target);
    if (flying == nullptr) return nullptr;
    const UIManager* ui = UIManager::Singleton();
    const engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
    // The scale is used as a divisor below, so a missing canvas or a scale of zero counts as 1. At
    // scale 2 the upward offset is 1, and at scale 0.5 it is 4.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    flying->Set(text, target, FlyingOffset(*flying, target, engine::Vector2{0, 2 / scale}), fontSize, 0);
    return flying;
}

FlyingTextBehaviour* MapObjectsManager::NewFlyingText(const engine::GameObject* target) const {
    const std::vector<std::int64_t>& shown = FlyingTextBehaviour::flyings;
    // A target shows one flying text at a time, recognised by its instance id; a further request
    // is dropped, not queued. A null target skips the test.
    if (target && std::find(shown.begin(), shown.end(), target->GetInstanceID()) != shown.end())
        return nullptr;
    const FlyingTextBehaviour* source = flyingTextTemplate.Get();
    if (source == nullptr) {
        engine::Log::Warning("MapObjectsManager: no floating-text template");
        return nullptr;
    }
    // A text of the interface rises beside its template, on the interface; any other among the
    // short-lived map objects.
    engine::Transform* parent = source->ui ? source->transform()->parent() : temp_objects.Get();
    FlyingTextBehaviour* copy = engine::Instantiate(*source, parent);
    if (copy) copy->gameObject()->SetActive(true);
    return copy;
}

engine::Vector2 MapObjectsManager::FlyingOffset(const FlyingTextBehaviour& flying,
                                                const engine::GameObject* target, engine::Vector2 offset) {
    // A text that is not part of the interface moves in world coordinates, so its offset needs no
    // conversion. Without a target or camera there is nothing to convert with, and the offset
    // comes back unchanged.
    if (!flying.ui || target == nullptr) return offset;
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return offset;
    // Interface coordinates are screen pixels: the text starts at the target's point on the
    // screen, which Set reaches from the target's world position by this offset.
    const engine::Vector3 at = target->transform()->position();
    const engine::Vector3 screen = camera->WorldToScreenPoint({at.x + offset.x, at.y + offset.y, at.z});
    // A target at world (3, 4) seen at screen point (500, 300) gives (497, 296), and adding the
    // target's position again lands on (500, 300). The caller's offset was added before the
    // projection, so it counts in world units.
    return {screen.x - at.x, screen.y - at.y};
}

}  // namespace farm
