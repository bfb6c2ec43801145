/*
 * Splits, builds and classifies name ids by working on their separated parts, and measures
 * user-interface rectangles. The classifiers search the fixed tables below, by whole id or, for
 * decorations, by the first part alone. The type conversions share one helper that swaps the
 * leading word by its length. Nothing is kept between calls; a missing index or an unusable piece
 * length is logged and answered with a default.
 */
#include "game/records/names.h"

#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace farm {
namespace {

// The size is written out and must match the entries: an unfilled place would be an empty view,
// and Contains would then accept an empty name id.
constexpr std::array<std::string_view, 16> CURRENCIES = {
    "coins",       "ruby",        "white_token", "green_token", "yellow_token", "blue_token",
    "gold_token",  "trophy",      "envelop",     "small",       "big",          "balloon_gem",
    "flag_yellow", "flag_violet", "flag_blue",   "cv_point"};
constexpr std::array<std::string_view, 8> TOP_PANEL_ITEMS = {
    "coins", "ruby", "white_token", "green_token", "yellow_token", "blue_token", "gold_token", "xp"};
constexpr std::array<std::string_view, 3> CONSUMABLES = {"material_speedfeed", "material_speedgrow",
                                                         "material_fertilizer"};
constexpr std::array<std::string_view, 3> DECORATION_TYPES = {"decoration", "decorationtile", "fence"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
    for (std::string_view entry : list)
        if (entry == value) return true;
    return false;
}

// The `index`-th "_"-separated part, or empty when there are fewer parts.
std::string_view Part(std::string_view nameId, int index) {
    std::size_t start = 0;
    // For "animal_cow_white" and index 1, start moves from 0 to 7 and the next separator is at 10,
    // which gives "cow".
    for (int i = 0; i < index; ++i) {
        const std::size_t sep = nameId.find(NameIds::TYPE_SEPARATOR, start);
        if (sep == std::string_view::npos) return {};
        start = sep + 1;
    }
    const std::size_t end = nameId.find(NameIds::TYPE_SEPARATOR, start);
    // When the id ends in a separator, start equals the length; substr allows that and gives an
    // empty view. The result points into the caller's text and must not outlive it.
    return nameId.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// `replacement` followed by the name id without its first `length` characters (nothing when the
// name id is shorter).
std::string ReplacePrefix(std::string_view nameId, std::size_t length, std::string_view replacement) {
    std::string out(replacement);
    // substr throws when its start lies beyond the end, hence the test. The word being cut is not
    // compared, so callers must pass an id of the matching type.
    if (nameId.size() > length) out.append(nameId.substr(length));
    return out;
}

}  // namespace

std::string NameIds::GetNameType(std::string_view name_id) {
    return std::string(name_id.substr(0, name_id.find(TYPE_SEPARATOR)));
}

std::string NameIds::GetSubNameType(std::string_view name_id) {
    return std::string(Part(name_id, 1));
}

int NameIds::GetNameIndex(std::string_view name_id) {
    const std::size_t sep = name_id.rfind(TYPE_SEPARATOR);
    const std::string_view digits = sep == std::string_view::npos ? name_id : name_id.substr(sep + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that does not fit, so the end check makes
    // "grass_12a" give 0, not 12. A number too large for int also lands here.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        engine::Log::Warning("MainManager.GetNameIndex: no index at the end of \"", name_id, "\"; 0 taken");
        return 0;
    }
    return value;
}

std::string NameIds::GetNameId(std::string_view name, int id) {
    std::string out(name);
    out.push_back(TYPE_SEPARATOR);
    out += std::to_string(id);
    return out;
}

bool NameIds::StringEquals(std::string_view value, std::span<const std::string_view> values) {
    for (std::string_view v : values)
        if (v == value) return true;
    return false;
}

bool NameIds::IsNameType(std::string_view name_id, std::span<const std::string_view> prefixes) {
    for (std::string_view prefix : prefixes)
        if (name_id.starts_with(prefix)) return true;
    return false;
}

bool NameIds::IsShortNameIdEqual(std::string_view short_name_id, std::string_view name_id) {
    return short_name_id.empty() || name_id.starts_with(short_name_id);
}

std::vector<std::string> NameIds::StringSplit(std::string_view text, int count) {
    // A step of 0 would divide by zero in the reserve below.
    if (count <= 0) {
        engine::Log::Warning("MainManager.StringSplit: piece length ", count, "; the text stays whole");
        return {std::string(text)};
    }
    std::vector<std::string> out;
    const std::size_t step = static_cast<std::size_t>(count);
    // The exact number of pieces: 6 characters in steps of 3 start at 0, 3 and 6, and 6 / 3 + 1 =
    // 3.
    out.reserve(text.size() / step + 1);
    for (std::size_t start = 0; start <= text.size(); start += step)
        out.emplace_back(text.substr(start, step));
    return out;
}

bool NameIds::IsCurrency(std::string_view name_id) {
    return Contains(CURRENCIES, name_id);
}

bool NameIds::IsTopPanelItem(std::string_view name_id) {
    return Contains(TOP_PANEL_ITEMS, name_id);
}

bool NameIds::IsConsumable(std::string_view name_id) {
    return Contains(CONSUMABLES, name_id);
}

// Compares the whole first part, so unlike IsNameType it rejects a longer word that merely begins
// with "fence".
bool NameIds::IsAnyDecoration(std::string_view name_id) {
    return Contains(DECORATION_TYPES, Part(name_id, 0));
}

// "fruit_apple" loses 5 characters and keeps "_apple", giving "tree_apple".
std::string NameIds::GetTreeNameId(std::string_view fruit_name_id) {
    return ReplacePrefix(fruit_name_id, std::string_view(TYPE_FRUIT).size(), TYPE_TREE);
}

std::string NameIds::GetAnimalHouseNameId(std::string_view rare_animal_name_id) {
    return ReplacePrefix(rare_animal_name_id, std::string_view(TYPE_RARE_ANIMAL).size(), TYPE_ANIMAL_HOUSE);
}

std::string NameIds::GetRareAnimalNameId(std::string_view animal_house_name_id) {
    return ReplacePrefix(animal_house_name_id, std::string_view(TYPE_ANIMAL_HOUSE).size(), TYPE_RARE_ANIMAL);
}

engine::Vector2 NameIds::GetUISize(const engine::RectTransform* rect) {
    if (rect == nullptr) return {};
    engine::Vector2 size = rect->sizeDelta();
    const engine::Vector2 min = rect->anchorMin();
    const engine::Vector2 max = rect->anchorMax();
    if (min.x != max.x || min.y != max.y) {
        // The climb goes on only while an axis stretches, and ends at a null parent. A stretched
        // width with delta -20 under a parent 400 wide gives 380.
        const engine::Vector2 parent = GetUISize(rect->parentRect());
        if (min.x != max.x) size.x += parent.x;
        if (min.y != max.y) size.y += parent.y;
    }
    return size;
}

}  // namespace farm
