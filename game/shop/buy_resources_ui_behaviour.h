/*
 * Stores the latest request made to the missing-items dialog, its texts and items in one record
 * and its two callbacks beside it. Each Set replaces the previous request as a whole and raises a
 * counter; the callbacks are kept but not run here.
 */
#pragma once
// BuyResourcesUIBehaviour: the dialog that offers missing items for rubies. Stand-in that keeps
// what it was filled with.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/records/records.h"
#include "game/ui/window_faces.h"

namespace farm {

class BuyResourcesUIBehaviour : public engine::Behaviour, public BuyResourcesWindowFace {
public:
    struct Filling {
        std::string header;
        std::string description;
        std::vector<records::Item> items;  // MainManager::Item
        bool isMerged = false;
        std::string buyButtonTextFormat;
        bool useMovings = false;
    };

    void Set(std::string header, std::string description, std::vector<records::Item> items,
             std::function<void()> OnBuy, std::function<void()> OnBack, bool isMerged,
             std::string buyButtonTextFormat, bool useMovings) override {
        // This has to stay ahead of the assignment below, which moves the header and the items
        // away.
        engine::Log::Debug("BuyResourcesUIBehaviour.Set ", header, " items ", items.size());
        // The values follow the order in which Filling declares its fields, so reordering those
        // fields means reordering this list.
        filled = {std::move(header), std::move(description),         std::move(items),
                  isMerged,          std::move(buyButtonTextFormat), useMovings};
        onBuy = std::move(OnBuy);
        onBack = std::move(OnBack);
        ++setCount;
    }

    Filling filled;
    // Either callback may be empty if Set was given an empty one, or before the first Set, so test
    // it before calling.
    std::function<void()> onBuy;
    std::function<void()> onBack;
    int setCount = 0;
};

}  // namespace farm
