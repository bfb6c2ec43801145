#pragma once
// Name ids: type words, named ids and the helpers that split, build, compare and classify them.
// A name id is a lower-case string of parts joined by "_", the first part its type word
// ("storage_barn", "animal_cow_white", "outmap_mine"); objects that exist several times carry a
// decimal index as their last part (grass_12). Name ids compare exactly. Every helper accepts any
// text: a part that is not there reads as empty, never as an error.
//
// The helpers live in struct NameIds at namespace level; MainManager derives from it, so that
// MainManager::TYPE_PLANT, MainManager::GetNameType and the rest name the same entities.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class RectTransform;
}

namespace farm {

struct NameIds {
    static constexpr char TYPE_SEPARATOR = '_';

    // Type words.
    static constexpr const char* TYPE_PLANT = "agro";
    static constexpr const char* TYPE_TREE = "tree";
    static constexpr const char* TYPE_FRUIT = "fruit";
    static constexpr const char* TYPE_ANIMAL = "animal";
    static constexpr const char* TYPE_RARE_ANIMAL = "rareanimal";
    static constexpr const char* TYPE_PRODUCTION = "production";
    static constexpr const char* TYPE_ANIMAL_HOUSE = "animalhouse";
    static constexpr const char* TYPE_DECORATION = "decoration";
    static constexpr const char* TYPE_DECORATION_TILE = "decorationtile";
    static constexpr const char* TYPE_FENCE = "fence";
    static constexpr const char* TYPE_RESOURCE_PACK = "resource";
    static constexpr const char* TYPE_PRODUCT = "recipe";
    static constexpr const char* TYPE_MATERIAL = "material";
    static constexpr const char* TYPE_STORAGE = "storage";
    static constexpr const char* TYPE_VISITOR = "visitor";
    static constexpr const char* TYPE_GRASS = "grass";
    static constexpr const char* TYPE_CHEST = "chest";
    static constexpr const char* TYPE_HURDLE = "hurdle";
    static constexpr const char* TYPE_OUTMAP = "outmap";
    static constexpr const char* TYPE_AUTO_BUILDING = "autobuilding";

    // Currencies and counters.
    static constexpr const char* NAME_ID_XP = "xp";
    static constexpr const char* NAME_ID_LVL = "lvl";
    static constexpr const char* NAME_ID_COIN = "coins";
    static constexpr const char* NAME_ID_RUBY = "ruby";
    static constexpr const char* NAME_ID_TOKEN_WHITE = "white_token";
    static constexpr const char* NAME_ID_TOKEN_GREEN = "green_token";
    static constexpr const char* NAME_ID_TOKEN_YELLOW = "yellow_token";
    static constexpr const char* NAME_ID_TOKEN_BLUE = "blue_token";
    static constexpr const char* NAME_ID_TOKEN_GOLD = "gold_token";
    static constexpr const char* NAME_ID_TROPHIE = "trophy";
    static constexpr const char* NAME_ID_ENVELOP = "envelop";
    static constexpr const char* NAME_ID_TOSS_POINT = "toss_point";
    static constexpr const char* NAME_ID_AIR_BALLOON_POINT = "balloon_gem";
    static constexpr const char* NAME_ID_HELICOPTER_YELLOW_FLAG = "flag_yellow";
    static constexpr const char* NAME_ID_HELICOPTER_PINK_FLAG = "flag_violet";
    static constexpr const char* NAME_ID_HELICOPTER_BLUE_FLAG = "flag_blue";
    static constexpr const char* NAME_ID_STONE_SMALL = "small";
    static constexpr const char* NAME_ID_STONE_BIG = "big";
    static constexpr const char* NAME_ID_SALESMAN_CURRENCY = "cv_point";
    // Farm objects.
    static constexpr const char* NAME_ID_FIELD = "field";
    static constexpr const char* NAME_ID_WORKSHOP = "production_workshop";
    static constexpr const char* NAME_ID_SILO = "storage_silo";
    static constexpr const char* NAME_ID_BARN = "storage_barn";
    static constexpr const char* NAME_ID_CAMPFIRE = "decoration_campfire";
    static constexpr const char* NAME_ID_RICE = "agro_rice";
    // Outmap buildings.
    static constexpr const char* NAME_ID_ORDERS_BOARD = "outmap_orders_board";
    static constexpr const char* NAME_ID_TRUCK = "outmap_truck";
    static constexpr const char* NAME_ID_ACHIEVEMENTS = "outmap_achievements";
    static constexpr const char* NAME_ID_MARKET_STAND = "outmap_market_stand";
    static constexpr const char* NAME_ID_NEWSPAPER = "outmap_newspaper";
    static constexpr const char* NAME_ID_PARCEL = "outmap_parcel";
    static constexpr const char* NAME_ID_ANIMALS_FAIR = "outmap_animals_fair";
    static constexpr const char* NAME_ID_SHIP_ORDERS = "outmap_ship_orders";
    static constexpr const char* NAME_ID_LEADERBOARD = "outmap_leaderboard";
    static constexpr const char* NAME_ID_GLOBAL_EVENT = "outmap_global_event";
    static constexpr const char* NAME_ID_FISHERMAN_BOX = "outmap_fisherman_box";
    static constexpr const char* NAME_ID_FISHING = "outmap_fishing";
    static constexpr const char* NAME_ID_ROUND_THE_WORLD = "outmap_round_the_world";
    static constexpr const char* NAME_ID_MINE = "outmap_mine";
    static constexpr const char* NAME_ID_COOP_HOUSE = "outmap_coop_house";
    static constexpr const char* NAME_ID_COOP_EVENT = "outmap_coop_event";
    static constexpr const char* NAME_ID_HELICOPTER = "outmap_helicopter";
    static constexpr const char* NAME_ID_HELICOPTER_FLAGS = "outmap_helicopter_flags";
    static constexpr const char* NAME_ID_FISHING_SPOT_BEGINNER = "outmap_fishing_spot_beginner";
    static constexpr const char* NAME_ID_FISHING_SPOT_SMALL = "outmap_fishing_spot_small";
    static constexpr const char* NAME_ID_FISHING_SPOT_MEDIUM = "outmap_fishing_spot_medium";
    static constexpr const char* NAME_ID_FISHING_SPOT_BIG = "outmap_fishing_spot_big";
    static constexpr const char* NAME_ID_FISHING_SPOT_CRAB = "outmap_fishing_spot_crab";
    static constexpr const char* NAME_ID_SALESMAN = "outmap_salesman";
    static constexpr const char* NAME_ID_CHEF = "outmap_chef";
    static constexpr const char* NAME_ID_FORTUNE_WHEEL = "outmap_fortune_wheel";
    // Materials and tools.
    static constexpr const char* NAME_ID_SPEED_FEED = "material_speedfeed";
    static constexpr const char* NAME_ID_SPEED_GROW = "material_speedgrow";
    static constexpr const char* NAME_ID_FERTILIZER = "material_fertilizer";
    static constexpr const char* NAME_ID_MATERIAL_WOOD = "material_wood";
    static constexpr const char* NAME_ID_AXE = "recipe_axe";
    static constexpr const char* NAME_ID_PRUNER = "recipe_pruner";
    static constexpr const char* NAME_ID_DYNAMITE = "recipe_dynomite";
    // Actions of the radial item menu.
    static constexpr const char* NAME_ID_MOVE = "move";
    static constexpr const char* NAME_ID_ROTATE = "rotate";
    static constexpr const char* NAME_ID_TOINVENTORY = "toinventory";
    static constexpr const char* NAME_ID_HELP = "help";
    static constexpr const char* NAME_ID_HARVEST = "harvest";
    // Characters.
    static constexpr const char* NAME_ID_CHARACTER_MARY = "mary";
    static constexpr const char* NAME_ID_CHARACTER_JOHN = "john";
    static constexpr const char* NAME_ID_CHARACTER_SALESMAN = "salesman";
    static constexpr const char* NAME_ID_CHARACTER_CHEF = "chef";
    static constexpr const char* NAME_ID_CHARACTER_JOHN_TOSS_START = "john_toss_start";
    static constexpr const char* NAME_ID_CHARACTER_JOHN_TOSS_SUCCESS = "john_toss_success";

    // The text before the first "_"; the whole name id when it has none.
    static std::string GetNameType(std::string_view name_id);
    // The second "_"-separated part; empty when there is none.
    static std::string GetSubNameType(std::string_view name_id);
    // The decimal number after the last "_"; 0 (logged) when the name id does not end in one.
    static int GetNameIndex(std::string_view name_id);
    // name + "_" + id in decimal: "grass" and 12 give grass_12.
    static std::string GetNameId(std::string_view name, int id);
    // The value equals one of the strings.
    static bool StringEquals(std::string_view value, std::span<const std::string_view> values);
    static bool StringEquals(std::string_view value, std::initializer_list<std::string_view> values) {
        return StringEquals(value, std::span<const std::string_view>(values.begin(), values.size()));
    }
    // The name id begins with one of the strings: a prefix test, so "decoration" also matches
    // "decorationtile_snow".
    static bool IsNameType(std::string_view name_id, std::span<const std::string_view> prefixes);
    static bool IsNameType(std::string_view name_id, std::initializer_list<std::string_view> prefixes) {
        return IsNameType(name_id, std::span<const std::string_view>(prefixes.begin(), prefixes.size()));
    }
    // True when the short name id is empty, else when the name id begins with it.
    static bool IsShortNameIdEqual(std::string_view short_name_id, std::string_view name_id);
    // The text cut from the start into pieces of `count` characters, the last holding the rest;
    // pieces are taken while the start is not beyond the end, so a length that is a multiple of
    // `count` ends with an empty piece and an empty text gives one empty piece. A count of 0 or less
    // gives the whole text as one piece.
    static std::vector<std::string> StringSplit(std::string_view text, int count);

    // The sixteen wallet counters.
    static bool IsCurrency(std::string_view name_id);
    // The counters of the HUD's top panel: coins, ruby, the five tokens and "xp".
    static bool IsTopPanelItem(std::string_view name_id);
    // "material_speedfeed", "material_speedgrow", "material_fertilizer".
    static bool IsConsumable(std::string_view name_id);
    // The type word is "decoration", "decorationtile" or "fence".
    static bool IsAnyDecoration(std::string_view name_id);

    // "fruit_X" gives "tree_X", "rareanimal_X" gives "animalhouse_X" and back: the type word is
    // replaced by its length. A name id shorter than the type word keeps nothing after it.
    static std::string GetTreeNameId(std::string_view fruit_name_id);
    static std::string GetAnimalHouseNameId(std::string_view rare_animal_name_id);
    static std::string GetRareAnimalNameId(std::string_view animal_house_name_id);

    // The size of an object placed rotated.
    static engine::Vector2Int RotatedSize(engine::Vector2Int size) { return {size.y, size.x}; }

    // The size of a user-interface rectangle in the canvas: its size delta, plus, on each axis whose
    // anchors differ (it stretches with its parent there), the parent's size found the same way (0
    // without a parent). Exact for rectangles that stretch over their whole parent.
    static engine::Vector2 GetUISize(const engine::RectTransform* rect);
};

}  // namespace farm
