#pragma once
// The game core's records: the item record, the three record interfaces and the records every
// subsystem shares (drop rows, price ranges, production slots, unlock requirements, grid sizes),
// at namespace level. This header includes engine/ only; each subsystem's own records header
// (game/<subsystem>/<subsystem>_records.h) builds on it and on nothing else of game/.
// MainManager re-exports these records under its own name by alias (MainManager::Item,
// MainManager::Resource, MainManager::Slots, ...).

#include <boost/describe/class.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/json/json.h"

namespace farm::records {

struct Item;

// Every record that has a name id; generic code builds dictionaries by name id through it.
struct INameId {
    virtual ~INameId() = default;
    virtual const std::string& GetNameId() const = 0;
};

// Catalogue records that have an unlock level.
struct ILvl {
    virtual ~ILvl() = default;
    virtual int GetLvl() const = 0;
};

// Catalogue records that have a price in items.
struct IPrice {
    virtual ~IPrice() = default;
    virtual const std::vector<Item>& GetPrice() const = 0;
};

// An amount of one kind of thing: coins, rubies, goods, placeable objects, experience "xp".
// Inside a record mapped whole from JSON text an item is {"name_id": text, "count": integer},
// read as it stands (no name mapping).
struct Item : INameId {
    static constexpr const char* DEFAULT_N = "name";
    static constexpr const char* DEFAULT_C = "count";
    // The server's mark for "nothing" in an item object.
    static constexpr const char* NOTHING = "-";

    std::string name_id;
    int count = 0;

    Item() = default;
    // Both constructors that give a name id announce the new item (Created), for the icon cache.
    Item(std::string nameId, int count);
    // From one object of a reply: the text under `n` mapped from the server's name to the
    // client's, and the integer under `c`.
    explicit Item(const engine::JsonNode& node, std::string_view n = DEFAULT_N,
                  std::string_view c = DEFAULT_C);
    Item(const Item&) = default;
    Item(Item&&) noexcept = default;
    Item& operator=(const Item&) = default;
    Item& operator=(Item&&) noexcept = default;
    ~Item() override = default;

    const std::string& GetNameId() const override { return name_id; }

    // Raised by the constructors above with the item just made; the core's icon cache enters its
    // name id (AssetLookup::BaseItem, game/core/asset_lookup.h).
    static engine::Event<const Item&>& Created();
    virtual int itemCount() const { return count; }
    virtual void SetItemCount(int value) { count = value; }

    bool operator==(const Item& other) const { return name_id == other.name_id && count == other.count; }

    // A strict ordering of items (less-than), as std::stable_sort takes it.
    using Comparison = std::function<bool(const Item&, const Item&)>;

    // One item from one object; empty when the mapped name is "-".
    static std::vector<Item> ParserToArray(const engine::JsonNode& node, std::string_view n = DEFAULT_N,
                                           std::string_view c = DEFAULT_C);
    // The elements of an array (or the values of an object) in order; elements without a name
    // under `n`, or whose mapped name is "-", are skipped. Sorted stably by `comparison` when one
    // is given.
    static std::vector<Item> ParserArray(const engine::JsonNode& node, std::string_view n = DEFAULT_N,
                                         std::string_view c = DEFAULT_C, const Comparison& comparison = {});
    // {name: count, ...} in key order, names as they stand; entries whose count is 0 are skipped.
    static std::vector<Item> ParserFieldValue(const engine::JsonNode& node);
    // One item per name id, in the order of first appearance, counts summed.
    static void GroupByNameId(std::vector<Item>& items);
    static std::vector<Item> ToArray(const std::vector<std::string>& nameIds, int count);
    static void Split(const std::vector<Item>& items, std::vector<std::string>& nameIds,
                      std::vector<int>& counts);

    BOOST_DESCRIBE_CLASS(Item, (), (name_id, count), (), ())
};

// A catalogue price object: {"name", "count"} (empty when the name is "-"), a list of such
// objects, or {name: count, ...} pairs whose names may carry a step number ("coins1"); names
// mapped from the server's to the client's (StoreManager::ParsePrice).
std::vector<Item> ParsePrice(const engine::JsonNode& node);

// One row of a drop table. `interval`: -1 every drop, 0 only the first, k every k-th; with
// `isChance` the row is a percentage roll against `interval`.
struct Resource : INameId {
    std::string name_id;  // as the server sends it
    int count = 0;
    int interval = 0;
    bool isChance = false;

    Resource() = default;
    Resource(std::string nameId, int count, int interval, bool isChance)
        : name_id(std::move(nameId)), count(count), interval(interval), isChance(isChance) {}
    const std::string& GetNameId() const override { return name_id; }

    // One resource from the keys "name", "count" and "interval" of the object.
    static std::vector<Resource> ParserToArray(const engine::JsonNode& node, bool isChance);

    BOOST_DESCRIBE_CLASS(Resource, (), (name_id, count, interval, isChance), (), ())
};

// The market price range of a good.
struct Range {
    int from = 0;
    int to = 0;

    Range() = default;
    Range(int from, int to) : from(from), to(to) {}
    // From an object's "from" and "to".
    explicit Range(const engine::JsonNode& node) : from(node["from"].AsInt()), to(node["to"].AsInt()) {}
    bool operator==(const Range&) const = default;

    BOOST_DESCRIBE_CLASS(Range, (), (from, to), (), ())
};

// A material's prices, from one entry of the "Shop/get" reply's "materials".
struct MaterialInfo : INameId {
    std::string name_id;        // "sname", as it stands
    Range market;               // "cost_from", "cost_to"
    std::vector<Item> instant;  // "material_sell": the ruby price of one unit; 0 or 1 entries

    MaterialInfo() = default;
    explicit MaterialInfo(const engine::JsonNode& node);
    const std::string& GetNameId() const override { return name_id; }

    // Keeps, in order, the entries that have a "material_sell" object and whose "sname" begins
    // with "material".
    static std::vector<MaterialInfo> ParseArray(const engine::JsonNode& list);
};

// The price of one upgrade step of a placed object (UpgradableBehaviour::Info); mapped whole
// from JSON as {"items": [item, ...]}.
struct UpgradeStep {
    std::vector<Item> items;
    UpgradeStep() = default;
    explicit UpgradeStep(std::vector<Item> price) : items(std::move(price)) {}
    BOOST_DESCRIBE_CLASS(UpgradeStep, (), (items), (), ())
};

// The unlock requirements of a feature (UnlockUIBehaviour::Info), which the outmap objects hold;
// mapped whole from JSON ("lvl", "items", "unlocks"). A land patch builds it from its task list,
// which also prices each whole requirement in rubies (`instant`, keyed by the item's name id or
// "lvl"; only prices above 0). The mapped form has no `instant`.
struct UnlockInfo {
    int lvl = 0;
    std::vector<Item> items;
    std::vector<std::uint64_t> unlocks;  // map ids
    std::optional<std::map<std::string, int>> instant;
    BOOST_DESCRIBE_CLASS(UnlockInfo, (), (lvl, items, unlocks), (), ())

    UnlockInfo() = default;
    // From a bare item list: no level, no prices, nothing to unlock first.
    explicit UnlockInfo(std::vector<Item> costs) : items(std::move(costs)) {}
    // From a task list [{"attached_to", "count", "total_cost"}, ...], in order: "level_up" sets
    // the level, any other name is an item; an element without "attached_to" is skipped, and a
    // second price for one requirement is ignored (logged).
    static UnlockInfo FromTasks(const engine::JsonNode& tasks);
};

// The production slots of a building: those it has from the start, and the price of each slot
// that can be bought, in buying order.
struct Slots {
    int slots_start = 0;
    std::vector<UpgradeStep> upgrades;

    Slots() = default;
    Slots(int slotsStart, const std::vector<std::vector<Item>>& prices);
    int maxSlots() const { return slots_start + static_cast<int>(upgrades.size()); }

    BOOST_DESCRIBE_CLASS(Slots, (), (slots_start, upgrades), (), ())
};

// The grid size of a kind of map object, from the configuration's "sizes".
struct Size : INameId {
    std::string name_id;
    engine::Vector2Int value;  // {"x": .., "y": ..}

    Size() = default;
    Size(std::string nameId, engine::Vector2Int value) : name_id(std::move(nameId)), value(value) {}
    const std::string& GetNameId() const override { return name_id; }

    BOOST_DESCRIBE_CLASS(Size, (), (name_id, value), (), ())
};

// The unlock requirements of an outmap building, from the configuration's "outmap_unlocks".
struct OutmapUnlocks : INameId {
    std::string name_id;
    UnlockInfo unlock;

    const std::string& GetNameId() const override { return name_id; }
    // Each element mapped whole, in order.
    static std::vector<OutmapUnlocks> ParseArray(const engine::JsonNode& list);

    BOOST_DESCRIBE_CLASS(OutmapUnlocks, (), (name_id, unlock), (), ())
};

// The configuration of an outmap production building (mapped whole).
struct OutmapInfo {
    UnlockInfo unlock;
    Slots slots;

    BOOST_DESCRIBE_CLASS(OutmapInfo, (), (unlock, slots), (), ())
};

// Which fishing spot a fish is caught at, with the fish's probability there.
struct FishHelper : INameId {
    std::string spot_name_id;
    std::string name_id;  // the fish
    int interval = 0;

    FishHelper() = default;
    FishHelper(std::string spotNameId, std::string nameId, int interval)
        : spot_name_id(std::move(spotNameId)), name_id(std::move(nameId)), interval(interval) {}
    const std::string& GetNameId() const override { return name_id; }
    // Larger interval first; equal intervals are equivalent.
    static bool Compare(const FishHelper& a, const FishHelper& b) { return a.interval > b.interval; }
};

}  // namespace farm::records

namespace farm {

// A dictionary that iterates in insertion order, as the catalogue's tables are read ("in the
// dictionary's order" is the order in which the entries were added). Keys are unique: Add keeps
// the entry already held.
template <class K, class V>
class OrderedDictionary {
public:
    using Entry = std::pair<K, V>;

    // False (and nothing changes) when the key is already held.
    bool Add(K key, V value) {
        if (m_Index.count(key) != 0) return false;
        m_Index.emplace(key, m_Entries.size());
        m_Entries.emplace_back(std::move(key), std::move(value));
        return true;
    }
    template <class Q>
    bool ContainsKey(const Q& key) const {
        return m_Index.find(key) != m_Index.end();
    }
    // The value under the key, or nullptr.
    template <class Q>
    const V* Find(const Q& key) const {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    template <class Q>
    V* Find(const Q& key) {
        auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
    }
    void Clear() {
        m_Entries.clear();
        m_Index.clear();
    }
    std::size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return m_Entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_Entries.end(); }

private:
    std::vector<Entry> m_Entries;
    std::map<K, std::size_t, std::less<>> m_Index;
};

namespace records {

// A dictionary from name id to record, in list order. A name id that comes again is not added:
// the first record stays, and the log gets an error line.
template <class T>
OrderedDictionary<std::string, T> ToDictionaryByNameId(const std::vector<T>& list) {
    OrderedDictionary<std::string, T> out;
    for (const T& record : list) {
        const std::string& nameId = record.GetNameId();
        if (!out.Add(nameId, record)) engine::Log::Error("Уже содержит ", nameId);
    }
    return out;
}
// The same dictionary, with the records moved out of the list rather than copied.
template <class T>
OrderedDictionary<std::string, T> ToDictionaryByNameId(std::vector<T>&& list) {
    OrderedDictionary<std::string, T> out;
    for (T& record : list) {
        std::string nameId = record.GetNameId();
        if (!out.Add(nameId, std::move(record))) engine::Log::Error("Уже содержит ", nameId);
    }
    return out;
}

template <class T>
bool IsNullOrEmpty(const std::vector<T>* list) {
    return list == nullptr || list->empty();
}
template <class T>
bool IsNullOrEmpty(const std::vector<T>& list) {
    return list.empty();
}

}  // namespace records

}  // namespace farm
