/*
 * Turns JSON nodes into game records: items, prices, materials, slots and unlock requirements.
 * Much of the parsing ends in an Item constructor, and both constructors here announce the new
 * item through one shared Created event, so parsing also reaches that event's listeners. Names
 * read from item nodes and prices pass through ServerCore::GetNameId_Client, while those from
 * ParserFieldValue and task lists stay as written.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/json/record.h"
#include "game/records/names.h"
#include "game/records/records.h"
#include "game/records/www_records.h"

namespace farm {

// --- Item ---------------------------------------------------------------------------------------

namespace records {

std::vector<Item> Item::ParserToArray(const engine::JsonNode& node, std::string_view n, std::string_view c) {
    Item item(node, n, c);
    // The item has already been announced through Created at this point, even when the result is
    // an empty list.
    if (item.name_id == NOTHING) return {};
    return {std::move(item)};
}

std::vector<Item> Item::ParserArray(const engine::JsonNode& node, std::string_view n, std::string_view c,
                                    const Comparison& comparison) {
    std::vector<Item> out;
    out.reserve(node.Count());
    for (const engine::JsonMember& element : node) {
        // Tested before the item is built, so a nameless element raises no Created event.
        if (element.value[n].AsString().empty()) continue;
        Item item(element.value, n, c);
        if (item.name_id == NOTHING) continue;
        out.push_back(std::move(item));
    }
    // Stable, so items that compare equal keep their order from the node.
    if (comparison) std::stable_sort(out.begin(), out.end(), comparison);
    return out;
}

std::vector<Item> ParsePrice(const engine::JsonNode& node) {
    if (node.IsArray()) return Item::ParserArray(node, Item::DEFAULT_N, Item::DEFAULT_C);
    if (!node.IsObject()) return {};
    // Must come before the map reading below, which would take this object's own field names for
    // item names.
    if (node.Has(Item::DEFAULT_N)) return Item::ParserToArray(node, Item::DEFAULT_N, Item::DEFAULT_C);
    std::vector<Item> out;
    for (const engine::JsonMember& pair : node) {
        // Trailing digits are cut, so "coins1" and "coins2" are both read as "coins" and stay two
        // entries. A key made of digits alone becomes empty and is skipped.
        std::string_view name = pair.key;
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
        const int count = pair.value.AsInt();
        if (name.empty() || count == 0) continue;
        out.emplace_back(records::ServerCore::GetNameId_Client(std::string(name)), count);
    }
    return out;
}

std::vector<Item> Item::ParserFieldValue(const engine::JsonNode& node) {
    std::vector<Item> out;
    if (!node.IsObject()) return out;
    for (const engine::JsonMember& member : node) {
        const int count = member.value.AsInt();
        if (count == 0) continue;
        out.emplace_back(std::string(member.key), count);
    }
    return out;
}

void Item::GroupByNameId(std::vector<Item>& items) {
    std::vector<Item> grouped;
    std::unordered_map<std::string, std::size_t> index;
    for (Item& item : items) {
        // The index copies the name before the item is moved away, and holds positions because
        // grouped may reallocate. Counts a 2, b 1, a 3 become a 5, b 1, in order of first
        // appearance.
        auto [it, added] = index.emplace(item.name_id, grouped.size());
        if (added)
            grouped.push_back(std::move(item));
        else
            grouped[it->second].count += item.count;
    }
    items = std::move(grouped);
}

std::vector<Item> Item::ToArray(const std::vector<std::string>& nameIds, int count) {
    std::vector<Item> out;
    out.reserve(nameIds.size());
    for (const std::string& nameId : nameIds) out.emplace_back(nameId, count);
    return out;
}

void Item::Split(const std::vector<Item>& items, std::vector<std::string>& nameIds,
                 std::vector<int>& counts) {
    // Old contents are dropped so that equal positions in both lists belong to the same item.
    nameIds.clear();
    counts.clear();
    nameIds.reserve(items.size());
    counts.reserve(items.size());
    for (const Item& item : items) {
        nameIds.push_back(item.name_id);
        counts.push_back(item.count);
    }
}

}  // namespace records

// --- other records ------------------------------------------------------------------------------

std::vector<records::Resource> records::Resource::ParserToArray(const engine::JsonNode& node, bool isChance) {
    return {Resource(node["name"].AsString(), node["count"].AsInt(), node["interval"].AsInt(), isChance)};
}

engine::Event<const records::Item&>& records::Item::Created() {
    // Built on the first call, so items constructed during static initialisation already find it.
    static engine::Event<const Item&> created;
    return created;
}

records::Item::Item(std::string nameId, int count) : name_id(std::move(nameId)), count(count) {
    // The members are set by now, but listeners get a reference to an item that may be
    // short-lived; one that needs it later must copy it.
    Created().Invoke(*this);
}

records::Item::Item(const engine::JsonNode& node, std::string_view n, std::string_view c)
    : name_id(records::ServerCore::GetNameId_Client(node[n].AsString())), count(node[c].AsInt()) {
    Created().Invoke(*this);
}

records::MaterialInfo::MaterialInfo(const engine::JsonNode& node)
    : name_id(node["sname"].AsString()),
      market(node["cost_from"].AsInt(), node["cost_to"].AsInt()),
      instant(Item::ParserToArray(node["material_sell"])) {}

std::vector<records::MaterialInfo> records::MaterialInfo::ParseArray(const engine::JsonNode& list) {
    std::vector<MaterialInfo> out;
    for (const engine::JsonMember& element : list) {
        // Both filters run before the record is built, because its constructor parses
        // "material_sell" into an item and so raises Created.
        if (!element.value["material_sell"].IsObject()) continue;
        if (!element.value["sname"].AsString().starts_with(NameIds::TYPE_MATERIAL)) continue;
        out.emplace_back(element.value);
    }
    return out;
}

records::Slots::Slots(int slotsStart, const std::vector<std::vector<Item>>& prices)
    : slots_start(slotsStart) {
    upgrades.reserve(prices.size());
    // Each upgrade takes the price at its own position, so the order of prices is the order of
    // upgrades.
    for (const std::vector<Item>& price : prices) upgrades.emplace_back(price);
}

std::vector<records::OutmapUnlocks> records::OutmapUnlocks::ParseArray(const engine::JsonNode& list) {
    std::vector<OutmapUnlocks> out;
    out.reserve(list.Count());
    for (const engine::JsonMember& element : list) {
        OutmapUnlocks record;
        engine::FromJson(element.value, record);
        out.push_back(std::move(record));
    }
    return out;
}

records::UnlockInfo records::UnlockInfo::FromTasks(const engine::JsonNode& tasks) {
    UnlockInfo out;
    // Filled up front because the emplace below writes through it; a list without prices therefore
    // gives an empty map, not an absent one.
    out.instant.emplace();
    for (const engine::JsonMember& element : tasks) {
        const std::string attached = element.value["attached_to"].AsString();
        if (attached.empty()) continue;
        const int count = element.value["count"].AsInt();
        const int cost = element.value["total_cost"].AsInt();
        std::string key = attached;
        // A "level_up" task with count 12 and cost 40 sets lvl to 12 and stores 40 under "lvl",
        // adding no item. A later one overwrites the level.
        if (attached == "level_up") {
            out.lvl = count;
            key = "lvl";
        } else {
            out.items.emplace_back(attached, count);
        }
        // The requirement is already recorded; a cost below 1 just leaves it without a price.
        if (cost < 1) continue;
        if (!out.instant->emplace(key, cost).second)
            engine::Log::Warning("UnlockInfo: a second price for ", key,
                                 " in one task list; the first is kept");
    }
    return out;
}

}  // namespace farm
