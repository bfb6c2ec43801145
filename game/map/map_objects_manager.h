#pragma once
// MapObjectsManager: the farm map's one manager. It owns the registry of placed objects by map id
// (every placed object, land patch, hurdle, chest and walking visitor, in registration order),
// builds the whole farm from a farm record (the own farm at start-up and after an error recovery,
// a visited farm, the own farm again after the visit), answers the lookups and counts of the
// other subsystems, orders the objects for drawing, keeps the lists of opened chests, cleared
// hurdles, bought land and unlocked features, and runs the pass that finishes timers after a
// level-up. It also holds the scene references to every fixed out-of-map object.
//
// Registry invariants: an id is registered at most once (a second registration under a taken id
// is refused and logged; the first object stays); a registered object's map id equals its key;
// an object that is not registered has map id 0. Counter ids start again at MAP_ID_OTHER with
// every load's record, so nothing may keep a map object or a counter id across a load.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/core/farm_map_port.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/ui/visitors_reload_port.h"

namespace farm {

// The registry names the kinds it holds by pointer or handle only; a source that uses one
// includes that kind's header.
class AirBalloonOrdersBehaviour;
class BaseMapObjectBehaviour;
class BaseProductionBehaviour;
class ChefBehaviour;
class CoopEventBehaviour;
class CoopHouseBehaviour;
class FieldBehaviour;
class FishermanBoxBehaviour;
class FishingSpotBehaviour;
class FlyingTextBehaviour;
class HelicopterBehaviour;
class ISpeedUpByLvlUp;
class MapObjectBehaviour;
class MapObjectKind;
class MarketStandBehaviour;
class MovingObjectBehaviour;
class OrderBoardBehaviour;
class OutmapFortuneWheelBehaviour;
class OutmapMineBehaviour;
class SalesmanBehaviour;
class ShipBehaviour;
class ShipOrdersBehaviour;
class TruckBehaviour;

// The core's farm map port (game/core/farm_map_port.h) is this registry.
class MapObjectsManager : public engine::Behaviour,
                          public engine::SingletonAccess<MapObjectsManager>,
                          public records::MapIds,
                          public VisitorsReloadPort,
                          public FarmMapPort {
public:
    // The farm record and its two halves (map_records.h).
    using Data = records::MapData;
    using PlayerObjects = records::PlayerObjects;
    using StaticObjects = records::StaticObjects;

    // Implemented by the objects whose timers a level-up may finish (crops, trees, animals;
    // game/map/speed_up_by_lvl_up.h).
    using ISpeedUpByLvlUp = farm::ISpeedUpByLvlUp;
    // The level-up pass finishes this many timers, then waits this long (real seconds).
    static constexpr int SPEED_UP_BY_LVL_UP_COUNT = 4;
    static constexpr float SPEED_UP_BY_LVL_UP_RATE = 1.0f / 30.0f;

    // --- scene references (set by the scene builder) -------------------------------------------
    // Parents of the objects the player placed, of land patches, hurdles, chests and visitors,
    // and of short-lived flying icons and texts.
    engine::Ref<engine::Transform> player_objects;
    engine::Ref<engine::Transform> static_objects;
    engine::Ref<engine::Transform> temp_objects;
    // Duration of the pick-up and put-down transition of a moved object.
    float startMovingTime = 0.25f;
    // The floating-text and pickup templates.
    engine::Ref<FlyingTextBehaviour> flyingTextTemplate;
    engine::Ref<MovingObjectBehaviour> movingTemplate;
    // The fixed out-of-map objects.
    engine::Ref<SalesmanBehaviour> salesmanBehaviour;
    engine::Ref<ChefBehaviour> chefBehaviour;
    engine::Ref<OrderBoardBehaviour> orderBoardBehaviour;
    engine::Ref<TruckBehaviour> truckBehaviour;
    engine::Ref<HelicopterBehaviour> helicopter;
    engine::Ref<BaseMapObjectBehaviour> helicopterFlags;
    engine::Ref<OutmapMineBehaviour> mine;
    engine::Ref<BaseMapObjectBehaviour> achievements;
    engine::Ref<MarketStandBehaviour> marketStandBehaviour;
    engine::Ref<BaseMapObjectBehaviour> animalsFair;
    engine::Ref<BaseMapObjectBehaviour> globalEvent;
    engine::Ref<ShipOrdersBehaviour> shipOrdersBehaviour;
    engine::Ref<ShipBehaviour> shipBehaviour;
    engine::Ref<CoopHouseBehaviour> coopHouseBehaviour;
    engine::Ref<CoopEventBehaviour> coopEventBehaviour;
    engine::Ref<FishermanBoxBehaviour> fishermanBoxBehaviour;
    engine::Ref<AirBalloonOrdersBehaviour> airBalloon;
    engine::Ref<OutmapFortuneWheelBehaviour> fortuneWheel;
    // The achievements marker.
    engine::Ref<engine::GameObject> achievementsShield;

    // --- run-time state ------------------------------------------------------------------------
    // The next id for a newly placed object; the loaded farm's counter after every load.
    std::uint64_t map_id_counter = MAP_ID_OTHER;
    std::vector<std::uint64_t> m_OpenedChests;
    std::vector<std::uint64_t> m_RemovedHurdles;
    std::vector<std::uint64_t> m_UnlockedLands;
    std::vector<std::uint64_t> m_UnlockedBuildings;
    // The scene's fishing spots by their map ids 15 to 19.
    std::map<std::uint64_t, engine::Ref<FishingSpotBehaviour>> fishingSpotBehaviours;
    // The finished production buildings (and the fisherman box once unlocked), re-sorted in place
    // by MainManager::SortAll.
    std::vector<engine::Ref<BaseProductionBehaviour>> sortedBaseProductionBehaviours;
    // Server time at which the farm was last built.
    double createMapTime = 0;
    // The running level-up pass; empty when none runs.
    engine::TaskHandle SpeedByLvlUp_Task;
    // The number of bought land patches (the four open from the start are not counted).
    int unlockedLandsCount = 0;

    // --- the farm load -------------------------------------------------------------------------
    // Creates the id lists and indexes the scene's fishing spots by their map ids; once, before
    // the first farm is set.
    void PreInitialize();
    // Builds the farm from the record: resets the out-of-map objects, replays the static state,
    // removes every registered object and creates the record's objects, in a fixed order of 13
    // steps. The record is read once and not kept.
    void SetData(const Data& value);
    // Removes every registered object, starts an empty registry and makes the fixed map objects
    // (locked land, hurdles, chests) and the out-of-map objects' look.
    void Initialize();
    // InitializeContent on every fixed out-of-map object and the tile grid.
    void UpdateStartObjects();

    // --- the registry --------------------------------------------------------------------------
    // Registers the object under map_id; 0 takes map_id_counter, which goes up by one. The id is
    // written into the object's visual component. A taken id is refused (logged; the object is
    // left with map id 0 and the registered one stays): false.
    bool RegisterMapObjectBehaviour(MapObjectBehaviour* object, std::uint64_t map_id);
    // When its map id is not 0 and it is the object registered under it: removes the entry and
    // sets the object's map id to 0.
    void UnregisterMapObjectBehaviour(MapObjectBehaviour* object);
    // The same for a visual component (its object's placement component when it has one).
    void Register(BaseMapObjectBehaviour* object);
    void Unregister(const BaseMapObjectBehaviour* object);

    // Lookups; none for an id that is not registered or a prefix that no name id has.
    MapObjectBehaviour* GetMapObject(std::uint64_t mapId) const;
    BaseMapObjectBehaviour* GetBaseMapObject(std::uint64_t mapId) const;
    // That component of the registered object.
    template <class T>
    T* GetMapObject(std::uint64_t mapId) const;
    // That component of the first registered object (registry order) whose name id starts with
    // the prefix; none when that object lacks it.
    template <class T>
    T* GetMapObject(std::string_view start_with) const;
    // That component of every registered object whose name id starts with the prefix and that
    // has it, in registry order.
    template <class T>
    std::vector<T*> GetMapObjects(std::string_view start_with) const;
    std::vector<MapObjectBehaviour*> GetMapObjects(std::string_view start_with) const;
    // Every registered object, in registry order.
    std::vector<MapObjectBehaviour*> GetAllMapObjects() const;
    std::size_t registeredCount() const { return m_ById.size(); }
    // The name id behind a map id: the fixed out-of-map object's, else the registered object's,
    // where a field holding a crop answers with the crop's; none for an id that is neither.
    std::optional<std::string> GetNameId(std::uint64_t map_id) const;

    // Counts of registered objects whose name id starts with the prefix.
    int GetMapObjectsCount(std::string_view start_with,
                           const std::function<bool(BaseMapObjectBehaviour*)>& check = {}) const;
    // Fields ("Field") holding a crop whose name id starts with the prefix.
    int GetPlantsCount(std::string_view start_with) const;
    // Trees that cannot be chopped.
    int GetNonChopTreesCount(std::string_view start_with) const;
    // Production buildings whose construction is complete.
    int GetCompletedProductionsCount(std::string_view start_with) const;
    // By the name id's type word: crops count the fields holding them, trees the trees that
    // cannot be chopped, anything else the registered objects.
    int GetExistsCount(std::string_view name_id) const;
    // The ship orders' or any tree's help shield is shown.
    bool hasHelpShields() const;

    // The first child of the first object under player_objects, then static_objects (two levels
    // deep), whose name equals or starts with the prefix; none when nothing matches.
    engine::Transform* FindChild(std::string_view start_with) const;
    // The empty field with the most empty fields around it (two tiles away in the eight
    // directions); the first in registry order wins ties; none when every score is 0.
    FieldBehaviour* GetCenterField() const;
    // The centre tile of a free footprint for that kind near the camera.
    engine::Vector2Int GetPositionForPlaceMapObject(const std::string& name_id) const;
    // The bottom indexes of the free footprint of that size nearest to the camera's point (free of
    // every object, on playable land); none when the farm has no such place.
    std::optional<engine::Vector2Int> FindFreePlaceNearCamera(engine::Vector2Int size) const;

    // The depth order of the map objects (skipped while MainManager::isLoading). Not a full sort:
    // each outer step keeps the last object found in front of its candidate, so the result
    // depends on the registry order.
    void Sort();
    // Joins the fence segments (skipped while MainManager::isLoading).
    void CheckFences();

    // The level-up pass: Start stops a running one and, unless another farm is shown, starts a
    // new one; Stop stops it and forgets it.
    void StartSpeedByLvlUp();
    void StopSpeedByLvlUp();

    // --- land, hurdles, chests and features (the least the farm load replays) -----------------
    // Opens a chest, clears a hurdle. In load mode they fill the lists; nothing is sent.
    void Open(std::uint64_t id, bool isLoad);
    void Remove(std::uint64_t id, bool isLoad);
    bool IsRemoved(std::uint64_t id) const;
    bool IsOpened(std::uint64_t id) const;
    // Creates the hurdles not cleared and the chests not opened, under static_objects at their
    // fixed ids.
    void GenerateHurdles();
    void GenerateChests();

    // --- land patches and feature unlocks (game/map/map_lands.cpp) -----------------------------
    // Unlocks a land patch (301..500) or an out-of-map feature. A land patch is recorded; outside
    // a load its objects are released, the purchase is sent, the patch goes and the land-unlocked
    // dialog follows a second later. A feature is recorded and told; outside a load its unlock is
    // sent and its completion effect plays. The caller has taken the requirements already; a land
    // id without a patch object (bought, or open from the start) is only recorded.
    void Unlock(std::uint64_t id, bool isLoad, bool bought);
    // Land ids are looked up among the bought patches, all others among the unlocked features.
    bool IsUnlocked(std::uint64_t id) const;
    // The ids of the list that are not unlocked, in list order.
    std::vector<std::uint64_t> NeedUnlock(const std::vector<std::uint64_t>& ids) const;
    // The shop items, then the recipes, that unlock at exactly that level; a farm animal stands as
    // its adult's full name id.
    std::vector<std::string> GetUnlocked(int level) const;
    // Creates the locked land patches (all but the four open from the start and the bought ones)
    // under static_objects at 301 + k; none takes taps while another farm is shown.
    void GenerateGrass();
    // The bottom indexes of land patch k (0 to 63) with a footprint of the given height: patches
    // are numbered ring by ring from the corner cell, in alternating directions.
    static engine::Vector2Int GrassBottomIndexes(int k, int height);
    // The fireworks played where a bought patch was (an inactive template copied under
    // temp_objects for two seconds).
    engine::Ref<engine::GameObject> fireworksTemplate;
    // Seconds the land-unlocked dialog waits after the purchase.
    static constexpr float LAND_UNLOCKED_DIALOG_DELAY = 1.0f;

    // --- the visitor queue (stopped and emptied by every load) ---------------------------------
    // Reads "profile"."neighbors" of a reply into the visitor queue (recorded here).
    void UpdateVisitors(const engine::JsonNode& reply) override;
    std::vector<engine::JsonNode> visitorUpdates;
    engine::TaskHandle addVisitersTask;
    std::vector<engine::JsonNode> m_VisitorsQueData;
    std::vector<std::uint64_t> m_VisitorsQueIds;
    std::vector<std::uint64_t> m_WalkingVisitors;
    std::vector<std::uint64_t> visitorsOnMapIds;

    // --- flying icons and texts ----------------------------------------------------------------
    // A pickup from the pickup template (an active copy) under the container for short-lived
    // objects, started at `position` (without a template: a bare pickup).
    MovingObjectBehaviour* InstateMoving(const std::string& name_id, int count, engine::Vector2 position,
                                         int order, bool isQueue, float startDelay) override;

    // --- the core's questions (FarmMapPort) -----------------------------------------------------
    int OwnedCount(std::string_view name_id) const override { return GetMapObjectsCount(name_id); }
    // An animal's full name id counts as its short one.
    int PlacedCount(std::string_view name_id) const override;
    int AnimalHouseSlots(std::string_view house) const override;
    long long UnlockedLands() const override { return unlockedLandsCount; }
    void SetPlacingFromInventory(bool inventory) override { isInventory = inventory; }
    std::optional<std::pair<std::uint64_t, std::string>> Placement(
        MapObjectBehaviour* mapObject) const override;
    // A rising text over `target` from the floating-text template, unless the object already
    // shows one. Time 0 keeps the template's duration.
    FlyingTextBehaviour* InstateFlying(const std::string& text, engine::GameObject* target, int fontSize);
    FlyingTextBehaviour* InstateFlying(const std::string& text, engine::GameObject* target,
                                       engine::Color textColor, engine::Color outlineColor,
                                       engine::Vector2 offset, engine::Vector2 outlineDistance,
                                       float startDelay);
    // The same, two canvas units above the object. The sprite is not used.
    FlyingTextBehaviour* InstateFlyingWithOffset(const std::string& text, engine::GameObject* target,
                                                 int fontSize, const void* sprite = nullptr);

    // --- scene data the map objects' own components read ------------------------------------------
    // The scale curves of the two axes of the pick-up and drop transition (over the progress
    // 0..1; a curve without keys scales by the progress itself).
    engine::AnimationCurve startMovingEasingX;
    engine::AnimationCurve startMovingEasingY;
    // The one-shot effects of map objects: smoke (a hurdle removed) and completion (land
    // unlocked, a building completed); inactive templates copied under temp_objects.
    engine::Ref<engine::GameObject> smokeTemplate;
    engine::Ref<engine::GameObject> completeTemplate;
    // A campfire's flame (an inactive template with a sprite renderer), copied under the
    // campfire's node when it is made.
    engine::Ref<engine::GameObject> fireTemplate;
    // The locked land patch (an object tagged "Grass") recorded on the object's bottom tile; none
    // on open land (game/map/map_lands.cpp).
    BaseMapObjectBehaviour* IsOnGrass(const MapObjectBehaviour& mapObject) const;
    // Hands the object to the locked patch under its bottom tile, which holds it until the land is
    // bought; nothing on open land.
    void MoveToGrass(MapObjectBehaviour& mapObject);

    // --- map tools ------------------------------------------------------------------------------
    // BEGIN map tools block: declarations of the map tools (moving, applying, cancelling and
    // rotating a placed object), defined in game/map/map_tools.cpp. Kept apart from the registry
    // so the two are edited independently.
    // One object is handled at a time: a new one being placed (bought or taken from the inventory;
    // map id 0 and unregistered until it is applied) or a registered one picked up by a long
    // press. The move toolbar shows the handled object and calls the operations below.
    engine::Ref<MapObjectBehaviour> m_NewMapObjectBehaviour;
    engine::Ref<MapObjectBehaviour> m_MovingMapObjectBehaviour;
    MapObjectBehaviour* newMapObjectBehaviour() const;
    MapObjectBehaviour* movingMapObjectBehaviour() const;
    // The object being placed comes from the inventory.
    bool isInventory = false;
    // Starts placing a new object of the full name id (an animal is made without its age part);
    // it follows the finger and the toolbar. It starts on the free place nearest to the camera's
    // point, and the camera glides to it when it lies out of view; a finger held down (an item
    // dragged out of a window) carries it at once, any other finger only from a press on it.
    void InstantiateNew(const std::string& name_id, std::string_view type);
    // Removes the new object being placed, if there is one.
    void RemoveNew();
    // Picks up the object of a long press: the first placement component under the tapped
    // object's root; the toolbar shows it (or hides when there is none).
    void SelectMoving(engine::GameObject* tapped);
    // The world point under the finger while an object is carried: the handled object's candidate.
    void SetHitPoint(engine::Vector3 point);
    engine::Vector3 hitPoint() const { return m_HitPoint; }
    // Puts the handled object down: a new one is registered and bought, a moved one is dropped on
    // its candidate and its new place reported to the server.
    void ToolsApply();
    // Drops a new object, or puts the moved one back as it stood; nothing is sent.
    void ToolsCancel(bool mute);
    // Turns the handled object; its spot is tested again. The rotation is reported when applied.
    void ToolsRotate();
    // Sells the moved object: it goes back where it stood, then a planted field, a production
    // building or a decoration asks first; the sale gives a fifth of the price (rounded up), a
    // planted field loses only its crop (and nothing when the crop ripened while asked).
    void ToolsSell();
    // The sale itself, once confirmed (see ToolsSell).
    void Sell(MapObjectBehaviour& object, bool planted,
              const std::optional<std::vector<records::Item>>& price);
    // Puts the moved object into the player's inventory: it leaves the map and one item of its
    // name id is added; the server is told.
    void ToolsToInventory();
    // END map tools block

    // --- diagnostics read by tests ----------------------------------------------------------------
    std::size_t loadedObjects = 0;  // records of the last farm set
    int dataLoads = 0;              // farms set
    int sortCount = 0;              // depth sorts run (not skipped)
    int checkFencesCount = 0;       // fence joins run (not skipped)

private:
    struct Entry {
        engine::Ref<MapObjectBehaviour> placement;
        engine::Ref<BaseMapObjectBehaviour> base;
    };
    bool Insert(std::uint64_t mapId, MapObjectBehaviour* placement, BaseMapObjectBehaviour* base);
    void Erase(std::uint64_t mapId);
    // The registered entries in registration order, each visited once; stops when f returns
    // false.
    template <class F>
    void ForEach(F&& f) const;
    // The game objects the component lookups search, so that they need no kind's header: the
    // registered object's (its placement component's object, else its visual component's); the
    // first, and every, registered visual component's object whose name id starts with the
    // prefix, in registry order. None or empty when nothing matches.
    engine::GameObject* RegisteredObject(std::uint64_t mapId) const;
    engine::GameObject* FirstObjectStartingWith(std::string_view start_with) const;
    std::vector<engine::GameObject*> ObjectsStartingWith(std::string_view start_with) const;
    // BEGIN map tools block (private)
    engine::Vector3 m_HitPoint;
    // END map tools block

    // Instantiates a placed object of the name id under `parent` and finds its kind's component
    // T; a missing template or component is logged with the record's map id, the object is
    // dropped and none returned.
    template <class T>
    T* CreateKind(const std::string& name_id, std::uint64_t mapId, engine::Transform* parent);
    // The same for the kinds of the subsystems above the map: the first of the object's kind
    // components that takes the record (game/map/map_object_kind.h); an object none takes is
    // logged and dropped.
    template <class Record>
    MapObjectKind* LoadKind(const std::string& name_id, std::uint64_t mapId, engine::Transform* parent,
                            const Record& record);
    MapObjectBehaviour* CreatePlacement(const std::string& name_id, std::uint64_t mapId,
                                        engine::Transform* parent);
    void DropWithoutKind(MapObjectBehaviour& placement, const std::string& name_id, std::uint64_t mapId);
    // Instantiates, registers and places a fixed map object (land patch, hurdle, chest).
    MapObjectBehaviour* CreateFixed(const std::string& name_id, std::uint64_t mapId, engine::Vector2Int at,
                                    bool rotated);
    engine::Task SpeedByLvlUp();
    FlyingTextBehaviour* NewFlyingText(const engine::GameObject* target) const;
    // The offset that Set adds to the target's world position: `offset` for a text among the map
    // objects, the way to the target's point on the screen (plus `offset` in the world) for a
    // text of the interface.
    static engine::Vector2 FlyingOffset(const FlyingTextBehaviour& flying, const engine::GameObject* target,
                                        engine::Vector2 offset);

    // The registry: entries by map id, and the ids by registration sequence.
    std::unordered_map<std::uint64_t, std::pair<std::uint64_t, Entry>> m_ById;
    std::map<std::uint64_t, std::uint64_t> m_BySequence;
    std::uint64_t m_NextSequence = 0;
};

template <class F>
void MapObjectsManager::ForEach(F&& f) const {
    for (const auto& [sequence, mapId] : m_BySequence) {
        const auto it = m_ById.find(mapId);
        if (it == m_ById.end()) continue;
        if (!f(mapId, it->second.second)) return;
    }
}

template <class T>
T* MapObjectsManager::GetMapObject(std::uint64_t mapId) const {
    engine::GameObject* object = RegisteredObject(mapId);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

template <class T>
T* MapObjectsManager::GetMapObject(std::string_view start_with) const {
    engine::GameObject* object = FirstObjectStartingWith(start_with);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> MapObjectsManager::GetMapObjects(std::string_view start_with) const {
    std::vector<T*> out;
    for (engine::GameObject* object : ObjectsStartingWith(start_with))
        if (T* component = object->GetComponent<T>()) out.push_back(component);
    return out;
}

}  // namespace farm
