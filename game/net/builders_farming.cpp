// Command builders of farming, production and the map: purchases and placement, goods bought for
// rubies, production buildings, animals, trees, hurdles, chests, land patches, storages, fishing,
// the mine and the chef.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/net/www_manager.h"
#include "game/records/animal_name_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"

namespace farm {

namespace {

// These are the first map ids of land patches, chests and hurdles. Builders subtract them to get
// an index counted from 0, so chest 503 becomes 2. The subtraction is unsigned, so a map id must
// not lie below its start.
constexpr std::uint64_t GRASS_MAP_ID_START = 301;
constexpr std::uint64_t CHEST_MAP_ID_START = 501;
constexpr std::uint64_t HURDLE_MAP_ID_START = 701;

// The chef's date fields: the device's offset from UTC in minutes and its local date now.
void AppendChefDate(WWWManager::Values& values) {
    // The date is read once, so year, month and day belong to the same moment. The numbers are
    // sent without padding: March goes out as "3".
    const engine::LocalDateValue date = engine::Os::LocalDate();
    values.insert(values.end(),
                  {"tz", std::to_string(engine::Os::UtcOffsetMinutes()), "y", std::to_string(date.year), "m",
                   std::to_string(date.month), "d", std::to_string(date.day)});
}

// What the map reads of `object` (none without a base component, or without the map's link).
std::optional<WWWManager::Placement> PlacementOf(MapObjectBehaviour& object) {
    // The map is reached through a function link that may be unset, so callers have to treat an
    // empty result as an object they cannot place.
    const WWWManager::SubsystemLinks& links = WWWManager::subsystems;
    return links.placement ? links.placement(object) : std::nullopt;
}

// The number after the last "_" of a server id, as text.
std::string IndexText(const std::string& id) {
    return std::to_string(MainManager::GetNameIndex(id));
}

}  // namespace

// --- purchase and placement ----------------------------------------------------------------------

void WWWManager::Buy(const std::string& name_id, MapObjectBehaviour* mapObject, const Movings& array,
                     bool inventory) {
    // `placed` is empty either because no object was given, which is allowed for goods without a
    // place, or because the object could not be read, which the next check refuses. Past that
    // check, `placed` is set exactly when `mapObject` was.
    const std::optional<Placement> placed = mapObject ? PlacementOf(*mapObject) : std::nullopt;
    if (mapObject && !placed) {
        engine::Log::Error("WWWManager.Buy: the map object of ", name_id,
                           " has no base component; nothing sent");
        return;
    }
    // The type comes from the `name_id` argument. Seeds leave early: they are queued under the map
    // id of their field rather than sent as a purchase here, and this happens before the icons are
    // held.
    const std::string type = MainManager::GetNameType(name_id);
    if (type == MainManager::TYPE_PLANT) {
        if (!placed) {
            engine::Log::Error("WWWManager.Buy: the seed ", name_id, " was given no field; nothing sent");
            return;
        }
        QueuePlant(name_id, placed->map_id);
        return;
    }

    // Holding the icons comes after the refusals above, because only the reply handler below lands
    // them. A return between here and the request would leave them held.
    HoldIcons(array);
    if (placed && subsystems.interactable) subsystems.interactable(*placed->base, false);
    // A placed object is sent under its own name, while the type and the adult check go by the
    // `name_id` argument.
    const std::string serverName = GetNameId_Server(placed ? placed->name_id : name_id);
    std::pair<int, int> position{0, 0};
    if (placed) {
        engine::Vector2Int tile;
        if (placed->tile) {
            tile = *placed->tile;
        } else {
            engine::Log::Warning("WWWManager.Buy: ", placed->name_id,
                                 " stands on no tile; its position is sent as 0, 0");
        }
        // The server's position is worked out from tile, name and rotation together, so all three
        // are taken from the same Placement.
        position = GetCoordinates_Server(tile.x, tile.y, &placed->name_id, placed->isRotated);
    }

    Values values;
    // Plots use a command of their own that takes the position as one "x:y" text, for example
    // "12:7", and carries no product name.
    if (type == MainManager::NAME_ID_FIELD) {
        values = CommandFields("Shop/buy_plots");
        values.insert(values.end(),
                      {"coords", std::to_string(position.first) + ":" + std::to_string(position.second)});
    } else {
        values = CommandFields("Shop/buy_product");
        values.insert(values.end(), {FIELD_SNAME, serverName});
        // Everything but a resource pack gets a position, even when no object was given; it is
        // then the initial 0, 0.
        if (type != MainManager::TYPE_RESOURCE_PACK) {
            values.insert(values.end(), {FIELD_X, std::to_string(position.first), FIELD_Y,
                                         std::to_string(position.second)});
            if (records::AnimalNameIds::GetAge(name_id) == records::AnimalNameIds::Age::Adult)
                values.insert(values.end(), {"adult", "1"});
            if (inventory) values.insert(values.end(), {"from_sklad", "1"});
        }
    }
    // The rotation is sent for placed goods of both commands: "1" when rotated, "0" when not.
    // Without an object the field is left out.
    if (placed) values.insert(values.end(), {"corner", placed->isRotated ? "1" : "0"});

    // The address signed here is the one the closure's own reports carry.
    std::string kept = Wrap(values);
    // The object can be destroyed before the reply comes. The raw pointer therefore only tells
    // that the purchase had an object, and `alive`, built from its handle, tells whether the
    // pointer may still be used. The icons are captured by value for the same reason, and `kept`
    // was made above because `values` is moved away in this call.
    Request(
        [this, icons = array, object = placed ? placed->base : nullptr,
         alive = engine::Ref<engine::Object>::FromHandle(placed ? placed->handle : engine::ObjectHandle{}),
         kept = std::move(kept)](const engine::JsonNode& reply) {
            // The icons land before anything else, so the early return for an empty reply cannot
            // leave them held.
            CallbackMoving(icons);
            if (object) {
                // An empty reply to a placed purchase is reported and ends the handling: neither
                // CallbackBuy nor CallbackBase runs. A purchase without an object skips this check
                // and goes straight to CallbackBase.
                if (reply.IsNone()) {
                    Report(ErrorCode::Parse, kept, "", "");
                    return;
                }
                // A reply without "Product" is reported but not dropped; CallbackBuy and
                // CallbackBase still get it. CallbackBuy receives nullptr when the object no
                // longer exists.
                if (!reply.Has("Product")) Report(ErrorCode::Server_False, kept, reply.ToString(), "");
                CallbackBuy(reply, alive ? object : nullptr);
            }
            CallbackBase(reply);
        },
        false, true, std::move(values));
}

void WWWManager::Buy(const std::vector<records::Item>& items) {
    if (items.empty()) {
        engine::Log::Error("WWWManager.Buy: no goods given; nothing sent");
        return;
    }
    // The first item alone picks the command, so a list should hold one kind of goods. Only the
    // token command sends the whole list; the other two send the first item's name and count.
    const std::string& first = items.front().name_id;
    Values values;
    if (MainManager::StringEquals(first, {MainManager::NAME_ID_TOKEN_BLUE, MainManager::NAME_ID_TOKEN_GOLD,
                                          MainManager::NAME_ID_TOKEN_GREEN, MainManager::NAME_ID_TOKEN_WHITE,
                                          MainManager::NAME_ID_TOKEN_YELLOW})) {
        // Names and counts travel as two comma-joined texts: counts of 2 and 3 give "amount"
        // "2,3". Keep both in the order Split returns them, since nothing else ties an amount to
        // its token.
        std::vector<std::string> names;
        std::vector<int> counts;
        MainManager::Item::Split(items, names, counts);
        std::vector<std::string> amounts;
        amounts.reserve(counts.size());
        for (int count : counts) amounts.push_back(std::to_string(count));
        values = CommandFields("Material/buy_tokens");
        values.insert(values.end(), {"token_type", JoinList(names), "amount", JoinList(amounts)});
    } else if (MainManager::StringEquals(
                   first, {MainManager::NAME_ID_STONE_BIG, MainManager::NAME_ID_STONE_SMALL})) {
        values = CommandFields("Toss/buy_stones");
        values.insert(values.end(), {"stone_id", first, "count", std::to_string(items.front().count)});
    } else {
        values = CommandFields("Material/buyforyourself/" + first);
        values.insert(values.end(), {"count", std::to_string(items.front().count)});
    }
    Request(&WWWManager::CallbackBase, std::move(values));
}

// --- production buildings ------------------------------------------------------------------------

void WWWManager::Collect_Production(std::uint64_t map_id, const Movings& array) {
    // The building id is sent as a value and not as part of the path, so it needs no character
    // check; CommandServerId only logs a missing one.
    Values values = CommandFields("Crafting/collect");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "Collect_Production")});
    // The icons are held before the request goes out, because the reply handler composed in the
    // next line is what lands them.
    HoldIcons(array);
    Request(BaseThenMoving(array), std::move(values));
}

void WWWManager::Collect_AutoBuilding(std::uint64_t map_id, ReplyCallback action) {
    Values values = CommandFields("Crafting/collectAutoProduce");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "Collect_AutoBuilding")});
    Request(ActionThenBase(std::move(action)), false, true, std::move(values));
}

// `slot` is written with a "q" prefix here, so 2 becomes "q2", whereas unlocking a slot writes
// "slot_2".
void WWWManager::SpeedUp_Production(std::uint64_t map_id, int slot, const Movings* array) {
    Values values = CommandFields("Crafting/speedup_recipe");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "SpeedUp_Production"),
                                 FIELD_SLOT_ID, "q" + std::to_string(slot)});
    // A null `array` means speeding up only. A non-null one, even if empty, also asks to collect
    // the finished goods and ties the icons to the reply.
    if (!array) {
        Request(&WWWManager::CallbackBase, std::move(values));
        return;
    }
    values.insert(values.end(), {"collect", "1"});
    HoldIcons(*array);
    Request(BaseThenMoving(*array), std::move(values));
}

// `bought` changes nothing but the path; the building is named the same way in both cases.
void WWWManager::Complete_Production(std::uint64_t map_id, bool bought) {
    Values values = CommandFields(bought ? "Crafting/buy_and_build" : "Crafting/complete_build");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "Complete_Production")});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Complete_ProductionByRuby(std::uint64_t map_id) {
    Values values = CommandFields("Crafting/complete_build");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "Complete_ProductionByRuby")});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// The recipe name is sent just as given, without passing through GetNameId_Server as bought goods
// do.
void WWWManager::Start_Production(std::uint64_t map_id, const std::string& recipe_name_id, bool bought) {
    Values values = CommandFields(bought ? "Crafting/buy_and_start" : "Crafting/add_to_queue");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "Start_Production"),
                                 "recipe_sname", recipe_name_id});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::UnlockSlots_Production(std::uint64_t map_id, int slot) {
    Values values = CommandFields("Crafting/unlock_slot");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "UnlockSlots_Production"),
                                 FIELD_SLOT_ID, "slot_" + std::to_string(slot)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// An upgrade is addressed by name and type instead of a map id, so no server id is looked up.
void WWWManager::Upgrade_Production(const std::string& sname, const std::string& type) {
    Values values = CommandFields("Crafting/upgrade");
    values.insert(values.end(), {FIELD_SNAME, sname, "type", type});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// The caller's action runs on the reply before CallbackBase does, so it must not count on changes
// that CallbackBase makes.
void WWWManager::Start_Mine(const std::string& tool_name_id, ReplyCallback action) {
    Values values = CommandFields("Crafting/mine");
    values.insert(values.end(), {"tool", tool_name_id});
    Request(ActionThenBase(std::move(action)), false, true, std::move(values));
}

void WWWManager::Upgrade_AnimalHouse(std::uint64_t map_id, int slot) {
    Values values = CommandFields("Rarebuildings/unlock_slot");
    values.insert(values.end(), {FIELD_BUILDING_ID, CommandServerId(map_id, "Upgrade_AnimalHouse"),
                                 FIELD_SLOT_ID, "slot_" + std::to_string(slot)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// The storage is named by the sub type taken out of `name_id`, not by a map id.
void WWWManager::Upgrade_Storage(const std::string& name_id, bool bought) {
    Values values = CommandFields(bought ? "Sklad/buy_and_upgrade" : "Sklad/upgrade");
    values.insert(values.end(), {"storage_type", MainManager::GetSubNameType(name_id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// --- animals and trees ---------------------------------------------------------------------------

void WWWManager::SpeedUp_Animal(std::uint64_t map_id, ReplyCallback action, bool isDrop,
                                const HelpData* data) {
    // A help record may come from another player: it is used only for an object of the
    // player's own, and its key goes into the path only when it is of the safe set.
    std::optional<std::string> id;
    // Without a help record the key is looked up from `map_id`. With one, `map_id` plays no part
    // and the record's own server id is checked, first for belonging to a known object and then
    // for its characters.
    if (data == nullptr) {
        id = CommandPathKey(map_id, "SpeedUp_Animal");
    } else if (GetClientMapId(data->server_id) == 0) {
        // Only the length of the foreign key is logged, so text from another player does not end
        // up in the log.
        engine::Log::Warning("WWWManager.SpeedUp_Animal: the help record names no object of the player's (",
                             data->server_id.size(), " characters); dropped, nothing sent");
    } else if (!IsSafeServerKey(data->server_id)) {
        engine::Log::Warning(
            "WWWManager.SpeedUp_Animal: the help record's key holds characters other than "
            "letters, digits, \"_\" and \"-\"; nothing sent");
    } else {
        id = data->server_id;
    }
    // The action receives an empty node, so it must cope with a reply that holds nothing.
    // CallbackBase is not run in this case.
    if (!id) {
        // Nothing went out: the caller still hears that its request ended.
        if (action) action(engine::JsonNode());
        return;
    }
    Values values = CommandFields("Animals/work/" + *id);
    values.insert(values.end(), {"speedfeed", "1"});
    // The helper's uid and the record's key go along only for a help record; a plain speed-up
    // leaves all three help fields out.
    if (data)
        values.insert(values.end(), {FIELD_HELP_FLAG, "1", FIELD_HELPER_UID, data->userData.m_UID,
                                     FIELD_HELP_KEY, data->key});
    if (isDrop) values.insert(values.end(), {"is_drop", "1"});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

void WWWManager::Feed_Animal(std::uint64_t map_id, ReplyCallback action, bool isDrop, bool speedUpByLvlUp) {
    // Read once, so the choice of key check, path and extra fields below agrees for the whole
    // command.
    const bool visiting = Visiting();
    // On the own farm the key goes into the path; a guest's help sends it as a value.
    const std::optional<std::string> id =
        visiting ? std::optional<std::string>(CommandServerId(map_id, "Feed_Animal"))
                 : CommandPathKey(map_id, "Feed_Animal");
    // Only the own farm can end up here: a visit always fills the optional, even when the server
    // id is empty.
    if (!id) {
        if (action) action(engine::JsonNode());
        return;
    }
    // At home the animal is part of the path, as in "Animals/work/cow_12". On a visit the path is
    // the general help command, and the animal and the farm's owner follow as fields.
    Values values = CommandFields(visiting ? std::string(VALUE_HELP_FRIEND) : "Animals/work/" + *id);
    if (visiting) values.insert(values.end(), {FIELD_OBJECT_IDS, *id, FIELD_FRIEND_ID, VisitingUid()});
    if (speedUpByLvlUp) values.insert(values.end(), {"collect_by_level", "1"});
    if (isDrop) values.insert(values.end(), {"is_drop", "1"});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

// With a help record the tree's key comes from the record, and `map_id` serves only for the log
// and for dropping the local link at the end.
void WWWManager::Remove_Tree(std::uint64_t map_id, const Movings& array, const HelpData* data) {
    std::optional<std::string> id;
    if (data == nullptr) {
        id = CommandPathKey(map_id, "Remove_Tree");
    } else if (IsSafeServerKey(data->server_id)) {
        id = data->server_id;
    } else {
        engine::Log::Warning("WWWManager.Remove_Tree: the help record's key for map id ", map_id,
                             " holds characters other than letters, digits, \"_\" and \"-\"; nothing sent");
    }
    if (!id) {
        // Nothing is sent: the icons land at once instead of waiting for a reply.
        CallbackMoving(array);
        // The link between map id and server id is dropped on this path as well, so both ways out
        // leave the same state behind.
        map_id_server_id.erase(map_id);
        return;
    }
    // On a visit the removal is a help command and has to name the farm's owner; at home the uid
    // of the player is enough.
    const bool visiting = Visiting();
    Values values = CommandFields((visiting ? "Tree/help_remove_tree/" : "Tree/remove/") + *id);
    if (visiting) values.insert(values.end(), {FIELD_FRIEND_UID, VisitingUid()});
    HoldIcons(array);
    Request(BaseThenMoving(array), std::move(values));
    // The link is dropped without waiting for the reply. This has to stay behind the key lookup,
    // which reads the link; the request already holds its own copy of the key in the path.
    map_id_server_id.erase(map_id);
}

// There is no callback and there are no icons here, so a refused key needs nothing more than the
// return.
void WWWManager::Help_Tree(std::uint64_t map_id) {
    const std::optional<std::string> key = CommandPathKey(map_id, "Help_Tree");
    if (!key) return;
    Request(&WWWManager::CallbackBase, CommandFields("Tree/ask_friends_to_remove/" + *key));
}

// --- moving, selling and storing -----------------------------------------------------------------

void WWWManager::Move(MapObjectBehaviour* mapObject, bool isRotation, bool isRotated) {
    const std::optional<Placement> placed = mapObject ? PlacementOf(*mapObject) : std::nullopt;
    if (!placed) {
        engine::Log::Error("WWWManager.Move: no map object given; nothing sent");
        return;
    }
    engine::Vector2Int tile;
    if (placed->tile) {
        tile = *placed->tile;
    } else {
        engine::Log::Warning("WWWManager.Move: ", placed->name_id,
                             " stands on no tile; its position is sent as 0, 0");
    }
    // The key is part of the path, so a refused one stops the move; CommandPathKey has already
    // logged why.
    const std::optional<std::string> key = CommandPathKey(placed->map_id, "Move");
    if (!key) return;
    const auto [x, y] = GetCoordinates_Server(tile.x, tile.y, &placed->name_id, placed->isRotated);
    Values values = CommandFields("Map/update/" + *key);
    values.insert(values.end(), {FIELD_X, std::to_string(x), FIELD_Y, std::to_string(y)});
    // A plain move leaves "corner" out. For a turn the value comes from the `isRotated` argument,
    // while the position above is worked out with the rotation read from the object.
    if (isRotation) values.insert(values.end(), {"corner", isRotated ? "1" : "0"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// `inventory` chooses between storing and selling, and `plant` decides whether the map id keeps
// its link to the server id.
void WWWManager::Remove(std::uint64_t map_id, const Movings& array, bool inventory, bool plant) {
    const std::optional<std::string> key = CommandPathKey(map_id, "Remove");
    if (!key) {
        // Nothing is sent: the icons land at once instead of waiting for a reply.
        CallbackMoving(array);
        if (!plant) map_id_server_id.erase(map_id);
        return;
    }
    Values values = CommandFields("Map/remove/" + *key);
    // The flag is inverted: storing sends "0" and selling sends "1".
    values.insert(values.end(), {"sell_item", inventory ? "0" : "1"});
    // Without icons there is nothing to hold or land, so the common reply handling is enough.
    if (array.empty()) {
        Request(&WWWManager::CallbackBase, std::move(values));
    } else {
        HoldIcons(array);
        Request(BaseThenMoving(array), std::move(values));
    }
    // With `plant` set the link stays, so later commands can still find a server id under this map
    // id. Otherwise it is dropped at once, after the key was read from it above.
    if (!plant) map_id_server_id.erase(map_id);
}

// --- hurdles, chests and land patches ------------------------------------------------------------

void WWWManager::Remove_Hurdle(std::uint64_t map_id, const std::string& name_id, const Movings& array) {
    // Hurdles are named by two numbers instead of a server id: their index on the map, where map
    // id 705 gives 4, and the number in their name as the type.
    Values values = CommandFields("Map/clear_hurdles");
    values.insert(values.end(), {"hurdles_map_id", std::to_string(map_id - HURDLE_MAP_ID_START),
                                 "hurdles_type_id", std::to_string(MainManager::GetNameIndex(name_id))});
    HoldIcons(array);
    Request(BaseThenMoving(array), std::move(values));
}

// The chest is sent by its index, not by a server id, so no lookup can fail here.
void WWWManager::Remove_Chest(std::uint64_t map_id, ReplyCallback action) {
    Values values = CommandFields("Map/open_chest");
    values.insert(values.end(), {"chest_id", std::to_string(map_id - CHEST_MAP_ID_START)});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

void WWWManager::Remove_Grass(std::uint64_t map_id, bool bought) {
    // A land patch is bought through its quest: the land record filed under the patch's index
    // holds the quest id.
    std::string questId;
    const MainManager* main = MainManager::Singleton();
    // Patch 304 gives index 3, which is the key of its land record.
    const int index = static_cast<int>(map_id - GRASS_MAP_ID_START);
    // The tables are reached through MainManager, which may not exist; that case is treated like a
    // missing record and logged.
    if (const records::GrassInfo* land = main ? main->tables().lands_info.Find(index) : nullptr) {
        questId = land->server_id;
    } else {
        engine::Log::Warning("WWWManager.Remove_Grass: no land record for map id ", map_id);
    }
    // Both commands name the patch only by its quest id; `bought` picks the path that buys the
    // quest's tasks.
    Values values = CommandFields(bought ? "Tasks/buy_all" : "Tasks/have_charge_batch");
    values.insert(values.end(), {FIELD_QUEST_ID, questId});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// --- fishing -------------------------------------------------------------------------------------

void WWWManager::Unlock_FishermanBox(bool bought) {
    // "by_ruby" is sent only for a paid unlock and is otherwise left out, not sent as "0".
    Values values = CommandFields("Fishing/unlock");
    if (bought) values.insert(values.end(), {"by_ruby", "1"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Unlock_FishingSpot(std::uint64_t map_id) {
    Values values = CommandFields("Fishing/clear/");
    // Fishing sends the bare number of the spot: a server id ending in "_4" is sent as "4", unlike
    // the "slot_4" form of the building and chef commands.
    values.insert(values.end(), {FIELD_SLOT_ID, IndexText(CommandServerId(map_id, "Unlock_FishingSpot"))});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// This overload lets the caller read the reply, ahead of CallbackBase. The one below sends the
// same path and fields but leaves the reply to CallbackBase alone.
void WWWManager::Start_FishingSpot(std::uint64_t map_id, ReplyCallback action) {
    Values values = CommandFields("Fishing/catch/");
    values.insert(values.end(), {FIELD_SLOT_ID, IndexText(CommandServerId(map_id, "Start_FishingSpot"))});
    Request(ActionThenBase(std::move(action)), false, true, std::move(values));
}

void WWWManager::Start_FishingSpot(std::uint64_t map_id) {
    Values values = CommandFields("Fishing/catch/");
    values.insert(values.end(), {FIELD_SLOT_ID, IndexText(CommandServerId(map_id, "Start_FishingSpot"))});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::SpeedUp_FishingSpot(std::uint64_t map_id) {
    Values values = CommandFields("Fishing/speedup/");
    values.insert(values.end(), {FIELD_SLOT_ID, IndexText(CommandServerId(map_id, "SpeedUp_FishingSpot"))});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// --- the chef ------------------------------------------------------------------------------------

void WWWManager::LoadChef(ReplyCallback callback) {
    // The date fields are appended behind "url_path", and the callback gets the reply without
    // CallbackBase being added here.
    Values values = CommandFields("Chef/get");
    AppendChefDate(values);
    RequestReloadable(std::move(callback), std::move(values));
}

void WWWManager::Complete_Chef(int order_id, bool bought, ReplyCallback action) {
    Values values = CommandFields(bought ? "Chef/buy_and_completesub" : "Chef/completesub");
    // The order id serves as the slot, so order 2 is sent as "slot_2".
    values.insert(values.end(), {FIELD_SLOT_ID, "slot_" + std::to_string(order_id)});
    AppendChefDate(values);
    // CallbackBase runs first here, the reverse of the other commands in this group of builders
    // that take an action. The action therefore sees the state after the common handling, and
    // swapping the two would change that.
    Request(BaseThenAction(std::move(action)), false, true, std::move(values));
}

}  // namespace farm
