#pragma once
// Random drops and rolls: how many coin icons a reward shows and the generic weighted rolls.
// The drop rule itself is ProfileManager::GetDrops (its definition lives in drops.cpp).
//
// All randomness comes from the engine's one generator (engine::Random). U(a, b) below is a
// uniform integer with a <= value < b, so U(1, 101) is one of 1 to 100.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/records/records.h"

namespace farm {

class Drops {
public:
    using Item = records::Item;

    // How many icons show a reward of `sum` coins (or balloon gems): 5 below 100; 5 + (sum -
    // 100) / 60 up to 400; 10 + (sum - 400) / 400 up to 1000; 7 + ceil(log2(sum / 100)) above,
    // the logarithm taken in single precision.
    static int GetCurrencyCount(int sum);

    // r = U(1, 101); the first index whose running sum of weights is greater than r, or -1 when
    // none is (every r at or above the total of the weights).
    static int Roll(std::span<const int> intervals);
    // The name at the index picked from the table's counts; none for -1.
    static std::optional<std::string> Roll(const std::vector<Item>& table);
    // `repeats` rolls grouped by name in first-seen order, each adding `count`. A roll that lands
    // on no entry adds nothing.
    static std::vector<Item> RollItems(const std::vector<Item>& table, int repeats, int count);
    // The first element of RollItems(table, 1, count); none when that roll landed on no entry.
    static std::optional<Item> RollItem(const std::vector<Item>& table, int count);
    // U(count_min, count_max + 1) items, each a name drawn uniformly from name_ids (names may
    // repeat) with a count U(item_min, item_max + 1). No items without names.
    static std::vector<Item> GenerateRandomItems(const std::vector<std::string>& name_ids, int item_min,
                                                 int item_max, int count_min, int count_max);
    // The first element with that name id, or none.
    static std::optional<Item> GetItem(const std::vector<Item>& items, const std::string& name_id);
};

}  // namespace farm
