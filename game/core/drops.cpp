/*
 * Turns drop tables into item lists and makes weighted random picks. GetDrops judges each table
 * row on its own, by chance or by the drop number, so one call may yield several rows or none. A
 * Drops roll instead picks at most one entry: RollItem goes through RollItems, which uses the name
 * roll, which in turn uses the index roll over plain weights. Nothing is kept here between calls,
 * but the draws come from the shared generator, so changing their number or order changes later
 * results.
 */
#include "game/core/drops.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/profile_manager.h"
#include "game/records/records.h"

namespace farm {

// --- drop tables --------------------------------------------------------------------------------

bool ProfileManager::IsDropInterval(int drop_number, int interval) {
    // An interval of 0 reads as a remainder equal to drop_number; -1 would overflow INT_MIN % -1.
    if (interval == 0) return drop_number == 0;
    if (interval == -1 || interval == 1) return true;
    // Only a zero remainder counts, so the sign of the interval does not matter, and drop number 0
    // matches every interval.
    return drop_number % interval == 0;
}

bool ProfileManager::IsDropChance(int interval) {
    // The comparison is strict: an interval of 30 succeeds for the draws 1 to 29, one of 1 never
    // does, and one of 101 always does.
    return engine::Random::Range(1, 101) < interval;
}

std::vector<records::Item> ProfileManager::GetDrops(const std::vector<Resource>& resources, int drop_number,
                                                    int add) {
    std::vector<Item> out;
    for (const Resource& row : resources) {
        // Only chance rows consume a random draw.
        const bool drops =
            row.isChance ? IsDropChance(row.interval) : IsDropInterval(drop_number, row.interval);
        // The extra goes onto each row that drops, not once onto the total: two rows of 1 with an
        // add of 2 give 3 and 3.
        if (drops) out.emplace_back(row.name_id, row.count + add);
    }
    return out;
}

// --- coin icons and rolls -----------------------------------------------------------------------

int Drops::GetCurrencyCount(int sum) {
    if (sum < 100) return 5;
    // Integer division makes steps of 60: 159 still gives 5, 160 gives 6, and 400 gives 10, where
    // the next branch carries on.
    if (sum <= 400) return 5 + (sum - 100) / 60;
    if (sum <= 1000) return 10 + (sum - 400) / 400;
    // Truncating to hundreds comes before the logarithm: 1699 becomes 16 and gives 7 + 4 = 11,
    // while 1700 becomes 17 and gives 12.
    const int hundreds = sum / 100;
    const float log2 = std::log2(static_cast<float>(hundreds));
    return 7 + static_cast<int>(std::ceil(log2));
}

int Drops::Roll(std::span<const int> intervals) {
    const int r = engine::Random::Range(1, 101);
    // Wider than int, so that large weights do not overflow the running sum.
    long long sum = 0;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        sum += intervals[i];
        // Weights {30, 70} give index 0 for 1 to 29, index 1 for 30 to 99, and none for 100. An
        // entry of weight 0 is never picked, as it leaves the sum unchanged.
        if (r < sum) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> Drops::Roll(const std::vector<Item>& table) {
    std::vector<int> weights;
    weights.reserve(table.size());
    for (const Item& item : table) weights.push_back(item.count);
    const int index = Roll(weights);
    if (index < 0) return std::nullopt;
    return table[static_cast<std::size_t>(index)].name_id;
}

std::vector<records::Item> Drops::RollItems(const std::vector<Item>& table, int repeats, int count) {
    std::vector<Item> out;
    std::map<std::string, std::size_t, std::less<>> index;
    for (int i = 0; i < repeats; ++i) {
        const std::optional<std::string> name = Roll(table);
        if (!name) {
            engine::Log::Warning("Drops.RollItems: a roll landed on no entry of ", table.size(), " weights");
            continue;
        }
        // The map holds each name's position in the output. For a name already seen, emplace keeps
        // the old position, which stays valid because the output only grows.
        auto [it, added] = index.emplace(*name, out.size());
        if (added)
            out.emplace_back(*name, count);
        else
            out[it->second].count += count;
    }
    return out;
}

std::optional<records::Item> Drops::RollItem(const std::vector<Item>& table, int count) {
    std::vector<Item> items = RollItems(table, 1, count);
    if (items.empty()) return std::nullopt;
    return std::move(items.front());
}

std::vector<records::Item> Drops::GenerateRandomItems(const std::vector<std::string>& name_ids, int item_min,
                                                      int item_max, int count_min, int count_max) {
    std::vector<Item> out;
    if (name_ids.empty()) return out;
    // The upper bound of Range is exclusive, hence the + 1 that makes count_max reachable.
    const int n = engine::Random::Range(count_min, count_max + 1);
    const int size = static_cast<int>(name_ids.size());
    for (int i = 0; i < n; ++i) {
        const std::string& name = name_ids[static_cast<std::size_t>(engine::Random::Range(0, size))];
        // Repeated names stay separate entries here, unlike in RollItems.
        out.emplace_back(name, engine::Random::Range(item_min, item_max + 1));
    }
    return out;
}

std::optional<records::Item> Drops::GetItem(const std::vector<Item>& items, const std::string& name_id) {
    for (const Item& item : items)
        if (item.name_id == name_id) return item;
    return std::nullopt;
}

}  // namespace farm
