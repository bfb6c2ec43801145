#pragma once
// The catalogue (MainManager::Info), the player's state (MainManager::Data) and the lookup tables
// the catalogue hand-out fills (MainManager::Tables).

#include <string>
#include <vector>

#include "game/core/main_manager.h"

namespace farm {

// Lookup tables filled by the catalogue hand-out and read throughout the client.
struct MainManager::Tables {
    // Currency name id -> one item "ruby" x the configured count: the instant ruby price of one
    // unit of that currency.
    OrderedDictionary<std::string, std::vector<Item>> currency_instant;
};

struct MainManager::Info {};

struct MainManager::Data {};

}  // namespace farm
