#pragma once
// ProductionBehaviour: a production building. Stand-in with what a purchase reply sets and the
// building's catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class ProductionBehaviour : public engine::Behaviour {
public:
    // The price and unlock level of one copy of the building: the first, second, ... .
    struct Costs {
        std::vector<MainManager::Item> cost;
        int lvl = 0;
    };

    // A building's catalogue record: one "buildings" element of "ShopProducts" that is no
    // auto-building. Its price steps are "cost", "cost2", "cost3", ... up to the first that is
    // absent or names "-".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;
        std::vector<Costs> costs;

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        // The first step's level; 0 without steps.
        int GetLvl() const override { return costs.empty() ? 0 : costs.front().lvl; }
        // The first step's price; empty without steps.
        const std::vector<MainManager::Item>& GetPrice() const override {
            static const std::vector<MainManager::Item> NONE;
            return costs.empty() ? NONE : costs.front().cost;
        }
    };

    // Server seconds at which the construction completes.
    void SetBuildCompletedTime(int serverSeconds) { m_BuildCompletedTime = serverSeconds; }
    int buildCompletedTime() const { return m_BuildCompletedTime; }
    // Told whether it is the first building of its kind.
    void CheckIsFirst(bool first) { isFirst = first; }

    bool isFirst = false;

private:
    int m_BuildCompletedTime = 0;
};

// The build-progress window: the building it shows.
class ProductionBuildProgressUIBehaviour {
public:
    static inline engine::Ref<ProductionBehaviour> selectedProductionBehaviour;
};

}  // namespace farm
