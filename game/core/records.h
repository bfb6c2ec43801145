#pragma once
// The item record and the three record interfaces, at namespace level so that the records of
// other subsystems that MainManager's own records hold (unlock requirements, upgrade steps) can
// name them before MainManager is complete. MainManager re-exports them under its own name:
// MainManager::Item, MainManager::INameId, MainManager::ILvl, MainManager::IPrice.

#include <boost/describe/class.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

}  // namespace farm
