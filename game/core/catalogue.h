#pragma once
// The catalogue (CatalogueInfo, MainManager::Info), the player's state (CatalogueData,
// MainManager::Data) and the lookup tables the catalogue hand-out fills (CatalogueTables,
// MainManager::Tables). They are namespace-level structs, so that naming them needs neither
// MainManager nor any behaviour: their fields are records.
//
// Both records are built from the start-up's reply trees with no checks on the replies: a missing
// key gives an empty list, a record of defaults or 0. Records "mapped whole" are read by the
// record mapper from their JSON object (keys = field names); an absent object gives a record of
// defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/held_effects.h"
#include "engine/json/json.h"
#include "game/core/audio_manager.h"
#include "game/core/limits_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/records/coopevents_records.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/orders_records.h"
#include "game/records/progression_records.h"
#include "game/records/records.h"
#include "game/records/shop_records.h"
#include "game/records/social_records.h"

namespace farm {

// Lookup tables filled by the catalogue hand-out and read throughout the client. Each keeps the
// first entry of a key.
struct CatalogueTables {
    // Land-patch record by its patch index (territory id).
    OrderedDictionary<int, records::GrassInfo> lands_info;
    // Storage record by name id ("storage_barn", "storage_silo").
    OrderedDictionary<std::string, records::StorageInfo> storages_info;
    // Product (recipe) record by name id.
    OrderedDictionary<std::string, records::ProductInfo> products_info;
    // Hurdle kind by name id.
    OrderedDictionary<std::string, records::HurdleInfo> hurdles_info;
    // The placement lists as received.
    std::vector<records::HurdleLocation> hurdles_location;
    std::vector<records::ChestLocation> chests_location;
    // Material prices by name id.
    OrderedDictionary<std::string, records::MaterialInfo> materials_info;
    // For a fish, an animal good or a rare-animal good: the name id of the map object that
    // yields it (a fishing spot, an animal, a rare animal).
    OrderedDictionary<std::string, std::string> materials_objects;
    // Unlock requirements by name id.
    OrderedDictionary<std::string, records::UnlockInfo> outmap_unlocks_info;
    // Production building name id -> the product name ids it makes, in catalogue order.
    OrderedDictionary<std::string, std::vector<std::string>> buildings_products;
    // Item name id -> the product name ids that consume it, in catalogue order.
    OrderedDictionary<std::string, std::vector<std::string>> consume_products;
    // Currency name id -> one item "ruby" x the configured count: the instant ruby price of one
    // unit of that currency.
    OrderedDictionary<std::string, std::vector<records::Item>> currency_instant;
    // As received.
    OrderedDictionary<std::string, float> animals_drop_time;
    OrderedDictionary<std::string, std::vector<std::string>> grounds;
};

// The catalogue hand-out's own tables, made from the catalogue's lists before the hand-out
// (CatalogueInfo::PrepareHandOut), with what making them logs and registers held for the
// hand-out, which makes each group of those effects where it used to make those tables.
struct CatalogueHandOut {
    CatalogueTables tables;
    // The land patches, the storages and the products (their repeated name ids).
    engine::HeldEffects storagesAndProducts;
    // The hurdle kinds and places, the chests' places, the materials (their repeated name ids),
    // the goods' map objects and the unlocks.
    engine::HeldEffects hurdlesAndMaterials;
    // The instant prices of the currencies (the icon entry of their item), drop times, grounds.
    engine::HeldEffects currencies;
    // The store's maps, and what making them logs (its repeated name ids), made where the store
    // takes them; never made when the scene has no store.
    StoreManager::Dictionaries store;
    engine::HeldEffects storeDictionaries;
};

// The catalogue, built once per start-up from the configuration, "Shop/get", the data reply, the
// quests reply and the achievements reply; its parts are handed out by MainManager::SetInfo
// (MainManager::Info).
struct CatalogueInfo {
    LimitsManager::Info limits;
    std::vector<records::FishingSpotInfo> outmap_fishing_spots;
    std::vector<records::OutmapUnlocks> outmap_unlocks;
    records::MarketStandInfo outmap_market_stand;
    records::NewspaperInfo outmap_newspaper;
    records::OutmapInfo outmap_fisherman_box;
    records::MineInfo outmap_mine;
    records::ParcelOpenInfo outmap_parcel;
    records::ShipOrdersInfo outmap_ship_orders;
    AudioManager::Info audios_info;
    std::vector<records::Item> currency_instant;
    records::CoopHouseInfo outmap_coop_house;
    records::CoopEventInfo outmap_coop_event;
    records::AirBalloonInfo outmap_air_balloon;
    records::HelicopterInfo outmap_helicopter;
    records::FortuneWheelInfo outmap_fortune_wheel;
    OrderedDictionary<std::string, float> animals_drop_time;
    OrderedDictionary<std::string, std::vector<std::string>> grounds;
    StoreManager::Info store;
    std::vector<records::StorageInfo> storages;
    std::vector<records::ProductInfo> products;
    std::vector<records::MaterialInfo> materials;
    std::vector<records::HurdleInfo> hurdles_info;
    std::vector<records::HurdleLocation> hurdles_location;
    std::vector<records::ChestLocation> chests_location;
    std::vector<records::GrassInfo> lands_info;
    std::vector<records::AchievementInfo> achievements;
    // The whole "Shop/get" reply, kept for the co-op request lists.
    engine::JsonNode shop;
    // The hand-out's tables once PrepareHandOut has made them; the hand-out makes them itself when
    // they are absent.
    std::optional<CatalogueHandOut> handOut;

    CatalogueInfo() = default;
    // Builds every field in the order above. `config` is the configuration object (the
    // "Settings/get" reply's "settings").
    CatalogueInfo(const engine::JsonNode& config, const engine::JsonNode& shop, const engine::JsonNode& data,
                  const engine::JsonNode& quests, const engine::JsonNode& achievements);

    // Makes the hand-out's tables (once) from the lists above. The lists only the tables read move
    // into them (store, storages, products, hurdles_info, hurdles_location, chests_location,
    // materials, animals_drop_time, grounds); the others stay for the hand-out to give to their
    // owners.
    void PrepareHandOut();
};

// The parts of the player's state that read nothing but the reply trees (the farm, the inventory,
// the quests, the achievements), built apart, each under a hold of its own: what building a part
// does to the rest of the client (icon entries, log lines) is kept, and made where the state's
// build takes the part.
struct CatalogueDataParts {
    std::optional<records::MapData> map;
    std::optional<records::StoragesData> inventory;
    std::optional<records::QuestsInfo> quests;
    std::optional<std::vector<records::AchievementData>> achievements;
    engine::HeldEffects mapEffects;
    engine::HeldEffects inventoryEffects;
    engine::HeldEffects questsEffects;
    engine::HeldEffects achievementsEffects;

    // Builds the parts in the order above; a none achievements tree gives no achievements.
    CatalogueDataParts(const engine::JsonNode& data, const engine::JsonNode& inventory,
                       const engine::JsonNode& quests, const engine::JsonNode& achievements);
};

// The player's state, built at start-up and again by each error recovery; handed out by
// MainManager::SetData.
struct CatalogueData {
    std::optional<ProfileManager::Data> profile;
    std::optional<records::MapData> map;
    std::optional<records::StoragesData> inventory;
    std::optional<records::QuestsInfo> quests;
    // None when there is no achievements reply (the error recovery passes none).
    std::optional<std::vector<records::AchievementData>> achievements;
    // The data reply's "current_ts" (server seconds); 0 when it has none.
    double current_ts = 0;

    // The empty state: every field absent.
    CatalogueData() = default;
    // Builds the fields in the order above; a none achievements tree gives no achievements.
    // Then, when the farm has a co-op house, it refreshes the player's co-op membership from the
    // data reply.
    CatalogueData(const engine::JsonNode& data, const engine::JsonNode& inventory,
                  const engine::JsonNode& quests, const engine::JsonNode& achievements);
    // The same from parts built before from the same replies: the profile is read here, and each
    // part's held effects are made where the build above makes that part.
    CatalogueData(const engine::JsonNode& data, CatalogueDataParts parts);
};

}  // namespace farm
