// The catalogue and player-state records of the start-up, their hand-out to the managers, the
// grid sizes and shadows, and the depth re-sort after a full rebuild of the farm.

#include "game/core/catalogue.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

#include "engine/core/held_effects.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/json/record.h"
#include "game/coopevents/coop_event_behaviour.h"
#include "game/core/main_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/grass_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/orders/air_balloon_orders_behaviour.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/newspaper_ui_behaviour.h"
#include "game/orders/parcel_open_ui_behaviour.h"
#include "game/orders/ship_orders_behaviour.h"
#include "game/progression/achievement_entity.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/settings.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "game/social/coop_unlocked_add_request_ui_behaviour.h"

namespace farm {

namespace {

// A record mapped whole from its JSON object; a record of defaults when the key is absent.
template <class T>
T MapWhole(const engine::JsonNode& node) {
    // Value-initialised, so a field the JSON object does not mention keeps its default. An
    // explicit null is treated like an absent key: neither reaches FromJson.
    T record{};
    if (!node.IsNone() && !node.IsNull()) engine::FromJson(node, record);
    return record;
}

// The first T in hierarchy order, inactive objects included and objects queued for destruction
// left out: what FindObjectOfType gives, without collecting every match of the tree first. The
// windows asked for are final classes, so their exact type names them without a cast search.
template <class T>
T* FirstBelow(const engine::GameObject& object) {
    // typeid below matches the exact dynamic type, so an object of a derived class would be passed
    // over. Requiring a final class rules such objects out, and it also makes the plain
    // static_cast correct.
    static_assert(std::is_final_v<T>);
    // The flag skips this object's own components. The children are still visited below, and each
    // one tests its own flag.
    if (!object.destroyQueued())
        for (const auto& component : object.components())
            if (const engine::Component* c = component.get(); c && typeid(*c) == typeid(T))
                return static_cast<T*>(component.get());
    const engine::Transform* node = object.transform();
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // match ends the search at every level of the recursion.
    for (int i = 0, n = node->childCount(); i < n; ++i)
        if (T* found = FirstBelow<T>(*node->GetChild(i)->gameObject())) return found;
    return nullptr;
}
// Searches the current scene's roots in order, leaving out a root queued for destruction together
// with everything below it. Returns null when no root holds a T, so the result has to be tested
// before use.
template <class T>
T* FirstInScene() {
    for (const auto& root : engine::Scene::Current().roots())
        if (!root->destroyQueued())
            if (T* found = FirstBelow<T>(*root)) return found;
    return nullptr;
}

// Adds `value` to the list under `key`, creating the list at the first entry.
void AppendTo(OrderedDictionary<std::string, std::vector<std::string>>& table, const std::string& key,
              const std::string& value) {
    // Find gives a pointer to the list inside the table, so the push_back changes the stored
    // entry. A value that is already in the list is added again; nothing here removes duplicates.
    if (auto* list = table.Find(key)) {
        list->push_back(value);
        return;
    }
    table.Add(key, {value});
}

}  // namespace

// --- CatalogueInfo ------------------------------------------------------------------------------

CatalogueInfo::CatalogueInfo(const engine::JsonNode& config, const engine::JsonNode& shopReply,
                             const engine::JsonNode& data, const engine::JsonNode& quests,
                             const engine::JsonNode& achievementsReply)
    : limits(MapWhole<LimitsManager::Info>(config["limits"])),
      outmap_fishing_spots(records::FishingSpotInfo::ParseArray(config["outmap_fishing_spots"])),
      outmap_unlocks(records::OutmapUnlocks::ParseArray(config["outmap_unlocks"])),
      outmap_market_stand(MapWhole<MarketStandBehaviour::Info>(config["outmap_market_stand"])),
      outmap_newspaper(MapWhole<NewspaperUIBehaviour::Info>(config["outmap_newspaper"])),
      outmap_fisherman_box(MapWhole<records::OutmapInfo>(config["outmap_fisherman_box"])),
      outmap_mine(MapWhole<records::MineInfo>(config["outmap_mine"])),
      outmap_parcel(MapWhole<ParcelOpenUIBehaviour::Info>(config["outmap_parcel"])),
      outmap_ship_orders(MapWhole<ShipOrdersBehaviour::Info>(config["outmap_ship_orders"])),
      audios_info(MapWhole<AudioManager::Info>(config["audios_info"])),
      currency_instant(records::Item::ParserFieldValue(config["currency_instant"])),
      outmap_coop_house(config["outmap_coop"]),
      outmap_coop_event(config["outmap_coop_event"]),
      outmap_air_balloon(MapWhole<AirBalloonOrdersBehaviour::Info>(config["outmap_air_balloon"])),
      outmap_helicopter(MapWhole<HelicopterBehaviour::Info>(config["outmap_helicopter"])),
      outmap_fortune_wheel(config["outmap_fortune_wheel"]),
      store(shopReply["ShopProducts"]),
      storages(records::StorageInfo::ParserToArray(shopReply["silo_barn"])),
      products(records::ProductInfo::ParseArray(shopReply["recipes"])),
      materials(records::MaterialInfo::ParseArray(shopReply["materials"])),
      hurdles_info(records::HurdleInfo::ParserArray(data["chests_and_hurdles"]["conf_hurdles"])),
      hurdles_location(
          records::HurdleLocation::ParserArray(data["chests_and_hurdles"]["conf_hurdlespositions"], config)),
      chests_location(records::ChestLocation::ParserArray(data["chests_and_hurdles"]["conf_positions"])),
      lands_info(records::GrassInfo::ParseArray(quests["list"])),
      achievements(AchievementEntity::Info::ParseArray(achievementsReply["list"])),
      shop(shopReply) {
    // The initialiser list parses the members that come from a single node. These two tables are
    // keyed by the JSON member names, so they are filled by walking the object's members, and the
    // keys keep the order of the reply.
    for (const auto& member : config["animals_drop_time"])
        animals_drop_time.Add(std::string(member.key), member.value.AsFloat());
    for (const auto& member : config["grounds"]) {
        std::vector<std::string> list;
        for (const auto& element : member.value) list.push_back(element.value.AsString());
        grounds.Add(std::string(member.key), std::move(list));
    }
    // The write to the static node may be held and made after this constructor has returned. The
    // lambda therefore captures shopReply by value; a captured reference could outlive the reply
    // it names.
    engine::HeldEffects::RunOrHold([shopReply] {
        CoopUnlockedAddRequestUIBehaviour::AddRequestElementItem::cachedJsonNode = shopReply;
    });
}

// Turns the parsed lists into the lookup tables SetInfo hands out. The work is split into four
// groups, each under its own Hold, so that SetInfo can make a group's effects at the point where
// it hands out that group. Several source lists are moved from on the way, so afterwards the
// tables in handOut are the ones to read, not members such as products, materials or store.
void CatalogueInfo::PrepareHandOut() {
    // A second pass would build the tables from lists the first one has already emptied. This
    // guard lets a caller prepare early and SetInfo call again without harm.
    if (handOut) return;
    CatalogueHandOut& made = handOut.emplace();
    CatalogueTables& t = made.tables;
    {
        engine::HeldEffects::Hold hold(made.storagesAndProducts);
        // Keyed by territory id, unlike the storages and products, which are keyed by name id.
        for (const records::GrassInfo& land : lands_info) t.lands_info.Add(land.territory_id, land);
        t.storages_info = records::ToDictionaryByNameId(std::move(storages));
        // Every product in list order, a repeated name id included, as the tables list them.
        for (const records::ProductInfo& product : products) {
            // For example, a product "bread" with building "bakery" that consumes "wheat" and
            // "egg" adds "bread" to buildings_products["bakery"], and to consume_products under
            // both "wheat" and "egg".
            AppendTo(t.buildings_products, product.building_name_id, product.name_id);
            for (const records::Item& input : product.consume)
                AppendTo(t.consume_products, input.name_id, product.name_id);
        }
        // Has to follow the loop above, which reads the same list: the move leaves products
        // without its records.
        t.products_info = records::ToDictionaryByNameId(std::move(products));
    }
    {
        engine::HeldEffects::Hold hold(made.hurdlesAndMaterials);
        t.hurdles_info = records::ToDictionaryByNameId(std::move(hurdles_info));
        t.hurdles_location = std::move(hurdles_location);
        t.chests_location = std::move(chests_location);
        t.materials_info = records::ToDictionaryByNameId(std::move(materials));

        // Which map object yields a fish, an animal good or a rare-animal good: the fishes by
        // their probability, largest first, then the store's animals and rare animals in order.
        std::vector<records::FishHelper> fishes;
        // Flattens the spots into one entry per pair of spot and fish. A fish that lives in three
        // spots gives three entries, each with that spot's own probability.
        for (const records::FishingSpotInfo& spot : outmap_fishing_spots)
            for (const auto& fish : spot.fishes)
                fishes.emplace_back(spot.name_id, fish.name_id, fish.probability);
        // The sort is stable so that fishes of equal probability stay in the order of the spots
        // and of the fishes within a spot. An unstable sort could change the table's order from
        // run to run of the same data.
        std::stable_sort(fishes.begin(), fishes.end(), records::FishHelper::Compare);
        for (const records::FishHelper& fish : fishes)
            t.materials_objects.Add(fish.name_id, fish.spot_name_id);
        // These two loops read store.animals and store.rareanimals, so they must run before the
        // last block moves the store away. An animal is entered once for each drop of each of its
        // foods.
        for (const records::AnimalInfo& animal : store.animals)
            for (const auto* food : animal.foods())
                for (const records::Resource& drop : food->drop_resources)
                    t.materials_objects.Add(drop.name_id, animal.name_id);
        for (const records::RareAnimalInfo& rare : store.rareanimals)
            for (const records::Resource& drop : rare.food.drop_resources)
                t.materials_objects.Add(drop.name_id, rare.name_id);

        for (const records::OutmapUnlocks& unlocks : outmap_unlocks)
            t.outmap_unlocks_info.Add(unlocks.name_id, unlocks.unlock);
    }
    {
        engine::HeldEffects::Hold hold(made.currencies);
        // Each currency becomes a price list with a single entry in rubies. A currency with a
        // count of 5, for instance, is stored under its name id as a list holding one item of 5
        // rubies.
        for (const records::Item& currency : currency_instant)
            t.currency_instant.Add(currency.name_id, {records::Item(NameIds::NAME_ID_RUBY, currency.count)});
        t.animals_drop_time = std::move(animals_drop_time);
        t.grounds = std::move(grounds);
    }
    {
        // Last: the goods' map objects above read the store's lists.
        engine::HeldEffects::Hold hold(made.storeDictionaries);
        // Consumes the store records. Any new step that needs them belongs above this block.
        made.store = StoreManager::MakeDictionaries(std::move(store));
    }
}

// --- CatalogueData ------------------------------------------------------------------------------

CatalogueDataParts::CatalogueDataParts(const engine::JsonNode& data, const engine::JsonNode& inventoryReply,
                                       const engine::JsonNode& questsReply,
                                       const engine::JsonNode& achievementsReply) {
    {
        // The Hold lives as long as its block, so the effects of building the map part are
        // collected in mapEffects and do not mix with those of the parts that follow.
        engine::HeldEffects::Hold hold(mapEffects);
        map.emplace(data, false);
    }
    {
        engine::HeldEffects::Hold hold(inventoryEffects);
        inventory.emplace(inventoryReply);
    }
    {
        engine::HeldEffects::Hold hold(questsEffects);
        quests.emplace(questsReply);
    }
    // Without an achievements reply the optional stays empty, and SetData then leaves the
    // achievements manager as it is.
    if (!achievementsReply.IsNone()) {
        engine::HeldEffects::Hold hold(achievementsEffects);
        achievements = AchievementEntity::Data::ParseArray(achievementsReply["list"],
                                                           achievementsReply["profile"]["MasteryComplete"]);
    }
}

namespace {
// A part built ahead, its held effects made first.
template <class T>
std::optional<T> Taken(engine::HeldEffects& effects, std::optional<T>& part) {
    // The effects come before the part is handed on, so whatever is built next already finds them
    // made. An empty part comes back as an empty optional.
    effects.Apply();
    return std::move(part);
}
}  // namespace

// The parts' effects are held while they are built and made here after the profile's, in the
// order the parts are taken: the same effects in the same order as building each part in place.
CatalogueData::CatalogueData(const engine::JsonNode& data, const engine::JsonNode& inventoryReply,
                             const engine::JsonNode& questsReply, const engine::JsonNode& achievementsReply)
    : CatalogueData(data, CatalogueDataParts(data, inventoryReply, questsReply, achievementsReply)) {}

// Members are initialised in the order the class declares them, whatever the order written here.
// The declaration therefore has to keep profile, map, inventory and quests in this sequence, or
// the held effects would be made in a different one.
CatalogueData::CatalogueData(const engine::JsonNode& data, CatalogueDataParts parts)
    : profile(ProfileManager::Data(data["profile"], data["request_id"])),
      map(Taken(parts.mapEffects, parts.map)),
      inventory(Taken(parts.inventoryEffects, parts.inventory)),
      quests(Taken(parts.questsEffects, parts.quests)),
      current_ts(data["current_ts"].AsDouble()) {
    // Reads the map member, so it must come after that has been taken from the parts. The
    // constructor above fills the map part without a condition, which is what allows the
    // dereference.
    BaseProductionBehaviour::jsonUpgradedList = map->player_objects.helicopter_upgrades;
    achievements = Taken(parts.achievementsEffects, parts.achievements);
    // The local map hides the member of the same name: here it is the scene's map manager. The
    // coop house is given the raw reply directly, during construction and not in SetData, and is
    // skipped when the scene has no map or no house.
    if (MapObjectsManager* map = MapObjectsManager::Singleton())
        if (CoopHouseBehaviour* coopHouse = map->coopHouseBehaviour.Get()) coopHouse->UpdateProfileData(data);
}

// --- hand-out ---------------------------------------------------------------------------------

void MainManager::SetConfig(const Config& config) {
    SetSizes(config.sizes);
    // Reparse works on the manager's own copy, so the caller's config is left unchanged.
    shadows = config.shadows;
    shadows.Reparse();
}

// Distributes the catalogue to the managers, the map objects and the static records. It takes info
// by value because many records are moved out of it. A receiver missing from the scene is skipped
// and does not stop the rest of the hand-out.
void MainManager::SetInfo(Info info) {
    // Made here unless they were made ahead; either way their held effects are made below, each
    // group where its tables are handed out.
    info.PrepareHandOut();
    // A reference into info, so the tables have to be moved out before this function returns.
    CatalogueHandOut& made = *info.handOut;
    Tables& t = tables();
    MapObjectsManager* map = MapObjectsManager::Singleton();

    if (AudioManager* audio = AudioManager::Singleton()) audio->SetInfo(info.audios_info);

    t.lands_info = std::move(made.tables.lands_info);
    if (StoreManager* store = StoreManager::Singleton()) {
        // PrepareHandOut builds the store group last, yet its effects are made first here: the
        // order of the Apply calls in this function decides, not the order of building. With no
        // store manager this group is neither applied nor handed over.
        made.storeDictionaries.Apply();
        store->SetInfo(std::move(made.store));
    }
    if (AchievementsManager* achievements = AchievementsManager::Singleton())
        achievements->SetInfo(info.achievements);
    // Both tables assigned below belong to this group. Its effects are made first, so they are in
    // place by the time the tables can be looked up.
    made.storagesAndProducts.Apply();
    t.storages_info = std::move(made.tables.storages_info);
    t.products_info = std::move(made.tables.products_info);

    if (LimitsManager* limits = LimitsManager::Singleton()) limits->SetInfo(std::move(info.limits));

    // The outmap records to their owners.
    if (map != nullptr) {
        if (auto* stand = map->marketStandBehaviour.Get()) stand->SetInfo(info.outmap_market_stand);
        if (auto* box = map->fishermanBoxBehaviour.Get()) box->SetInfo(info.outmap_fisherman_box);
        if (auto* mine = map->mine.Get()) mine->info = std::move(info.outmap_mine);
    }
    // The parcel and newspaper windows are not held by the map manager, so they are searched for
    // in the scene. They may well be inactive at this point, which FirstInScene allows for.
    if (auto* parcel = FirstInScene<ParcelOpenUIBehaviour>()) parcel->info = std::move(info.outmap_parcel);
    if (map != nullptr)
        if (auto* ship = map->shipOrdersBehaviour.Get()) ship->info = std::move(info.outmap_ship_orders);
    if (auto* newspaper = FirstInScene<NewspaperUIBehaviour>())
        newspaper->info = std::move(info.outmap_newspaper);
    if (map != nullptr)
        if (auto* coopHouse = map->coopHouseBehaviour.Get()) coopHouse->SetInfo(info.outmap_coop_house);
    // These four records are static members, so they are set even when the map or the building's
    // object does not exist.
    CoopEventBehaviour::m_Info = std::move(info.outmap_coop_event);
    AirBalloonOrdersBehaviour::info = std::move(info.outmap_air_balloon);
    HelicopterBehaviour::info = std::move(info.outmap_helicopter);
    OutmapFortuneWheelBehaviour::info = std::move(info.outmap_fortune_wheel);

    // Covers the hurdles, chests and materials below, and also materials_objects and
    // outmap_unlocks_info, which were built under the same Hold and are assigned after the fishing
    // spots.
    made.hurdlesAndMaterials.Apply();
    t.hurdles_info = std::move(made.tables.hurdles_info);
    t.hurdles_location = std::move(made.tables.hurdles_location);
    t.chests_location = std::move(made.tables.chests_location);
    t.materials_info = std::move(made.tables.materials_info);

    // Each fishing spot's record to its component on the map.
    for (const FishingSpotBehaviour::Info& spot : info.outmap_fishing_spots) {
        // The name id is translated to the fixed map id under which the spot's component is
        // registered. The component stays null in three cases: no map manager, no entry for the
        // id, or an entry whose object is gone. All three end in the warning.
        const std::uint64_t mapId = MapObjectsManager::GetMapId(spot.name_id);
        FishingSpotBehaviour* component = nullptr;
        if (map != nullptr) {
            auto it = map->fishingSpotBehaviours.find(mapId);
            if (it != map->fishingSpotBehaviours.end()) component = it->second.Get();
        }
        if (component != nullptr)
            component->info = spot;
        else
            engine::Log::Warning("MainManager.info: no fishing spot on the map for ", spot.name_id);
    }
    t.materials_objects = std::move(made.tables.materials_objects);
    t.outmap_unlocks_info = std::move(made.tables.outmap_unlocks_info);
    t.buildings_products = std::move(made.tables.buildings_products);
    t.consume_products = std::move(made.tables.consume_products);

    made.currencies.Apply();
    t.currency_instant = std::move(made.tables.currency_instant);
    t.animals_drop_time = std::move(made.tables.animals_drop_time);
    t.grounds = std::move(made.tables.grounds);

    CoopUnlockedAddRequestUIBehaviour::AddRequestElementItem::PostInitFromJson();
}

// Hands the player's state over part by part. Each part needs both its data and its manager, and
// one that lacks either is skipped without affecting the others. The data is passed on by
// reference from a const record, so nothing is moved out of it here.
void MainManager::SetData(const Data& data) {
    if (ProfileManager* profile = ProfileManager::Singleton(); profile != nullptr && data.profile) {
        // A current_ts of 0 or less, as when the reply carries none, leaves the manager's own time
        // alone.
        profile->SetData(*data.profile);
        // Replies to requests sent before this state was read are older than it.
        if (data.current_ts > 0) profile->AdvanceTs(data.current_ts);
    }
    if (StoragesManager* storages = StoragesManager::Singleton(); storages != nullptr && data.inventory)
        storages->SetData(*data.inventory);
    if (MapObjectsManager* map = MapObjectsManager::Singleton(); map != nullptr && data.map)
        map->SetData(*data.map);
    if (QuestsManager* quests = QuestsManager::Singleton(); quests != nullptr && data.quests)
        quests->SetInfo(*data.quests);
    if (data.achievements)
        if (AchievementsManager* achievements = AchievementsManager::Singleton())
            achievements->SetData(*data.achievements);
}

// Restores the drawing order in steps: the production list, then the map's objects, then the
// fences, and the lands at the end.
void MainManager::SortAll() {
    if (MapObjectsManager* map = MapObjectsManager::Singleton()) {
        BaseProductionBehaviour::SortList(map->sortedBaseProductionBehaviours);
        map->Sort();
        map->CheckFences();
    }
    // Outside the test for the map manager, because the lands come from GrassBehaviour's own list
    // and can be sorted without one.
    for (GrassBehaviour* land : GrassBehaviour::SceneLands()) land->Sort();
}

// --- lookups ---------------------------------------------------------------------------

const records::UnlockInfo* MainManager::OutmapUnlockInfo(std::string_view name_id) const {
    // The record held by the building's own object, when the map (or the window) has one.
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    // Null has two meanings here: the name id is not one of these buildings, or it is but its
    // object is missing. Either way the search goes on to the fishing spots and then to the table.
    // A pointer that is found leads into the owner's live record, so it should not be kept beyond
    // the owner or across a new SetInfo.
    const auto own = [&]() -> const records::UnlockInfo* {
        if (name_id == NAME_ID_MARKET_STAND) {
            const MarketStandBehaviour* stand = map ? map->marketStandBehaviour.Get() : nullptr;
            return stand ? &stand->info().unlock : nullptr;
        }
        if (name_id == NAME_ID_NEWSPAPER) {
            // The argument true includes inactive objects, so the window's record is found while
            // the window is closed.
            const auto* window = engine::FindObjectOfType<NewspaperUIBehaviour>(true);
            return window ? &window->info.unlock : nullptr;
        }
        if (name_id == NAME_ID_MINE) {
            const OutmapMineBehaviour* mine = map ? map->mine.Get() : nullptr;
            return mine ? &mine->info.unlock : nullptr;
        }
        // A static record, so the address is never null and the fallbacks are not reached for this
        // name id. The helicopter and the air balloon below behave the same way.
        if (name_id == NAME_ID_FORTUNE_WHEEL) return &OutmapFortuneWheelBehaviour::info.unlock;
        if (name_id == NAME_ID_SHIP_ORDERS) {
            const ShipOrdersBehaviour* ship = map ? map->shipOrdersBehaviour.Get() : nullptr;
            return ship ? &ship->info.unlock : nullptr;
        }
        if (name_id == NAME_ID_HELICOPTER) return &HelicopterBehaviour::info.unlock;
        if (name_id == NAME_ID_PARCEL) {
            const auto* window = engine::FindObjectOfType<ParcelOpenUIBehaviour>(true);
            return window ? &window->info.unlock : nullptr;
        }
        if (name_id == NAME_ID_ROUND_THE_WORLD) return &AirBalloonOrdersBehaviour::info.unlock;
        if (name_id == NAME_ID_COOP_HOUSE) {
            const CoopHouseBehaviour* house = map ? map->coopHouseBehaviour.Get() : nullptr;
            // The coop house's unlock is optional, unlike the others. A house without one gives
            // null and falls through to the later sources.
            return house && house->info().unlock ? &*house->info().unlock : nullptr;
        }
        if (name_id == NAME_ID_FISHERMAN_BOX) {
            const FishermanBoxBehaviour* box = map ? map->fishermanBoxBehaviour.Get() : nullptr;
            return box ? &box->info().unlock : nullptr;
        }
        return nullptr;
    };
    if (const records::UnlockInfo* info = own()) return info;

    // A fishing spot standing under the name id's fixed map id.
    if (map != nullptr) {
        // SetInfo copied each spot's record to its component, and that copy is preferred to the
        // table's entry.
        const auto it = map->fishingSpotBehaviours.find(MapObjectsManager::GetMapId(name_id));
        if (it != map->fishingSpotBehaviours.end())
            if (const FishingSpotBehaviour* spot = it->second.Get()) return &spot->info.unlock;
    }
    // The last source: the unlocks listed on their own in the configuration. A name id unknown
    // here as well gives null, which the caller has to handle.
    return tables().outmap_unlocks_info.Find(name_id);
}

}  // namespace farm
