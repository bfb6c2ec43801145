#pragma once
// LimitsManager: how many objects of a kind the player may own now, could ever own, and owns.
// Fields grow with the opened land patches; trees, animals and production buildings with the
// player's level through lists of level thresholds; animal houses are limited to one each; rare
// animals by the slots of their house on the map. Every answer is computed afresh from the level,
// the opened patches and the objects on the map; 2147483647 means no limit.

#include <boost/describe/class.hpp>
#include <climits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/farming_records.h"

namespace farm {

class LimitsManager : public engine::Behaviour, public engine::SingletonAccess<LimitsManager> {
public:
    static constexpr int ANIMAL_HOUSE_LIMIT = 1;
    static constexpr int NO_LIMIT = INT_MAX;
    // The farm's land patches.
    static constexpr int LAND_COUNT = 64;

    // The level thresholds of one animal subtype.
    struct Increase {
        std::string subtype;    // the second "_"-separated part of the animal's name id
        std::vector<int> lvls;  // in the order they are reached
        BOOST_DESCRIBE_CLASS(Increase, (), (subtype, lvls), (), ())
    };

    // The configuration's "limits", mapped whole (keys are the field names).
    struct Info {
        int fields_start = 0;
        int fields_increase_territory = 0;
        std::vector<Increase> increases;
        BOOST_DESCRIBE_CLASS(Info, (), (fields_start, fields_increase_territory, increases), (), ())
    };

    const Info& info() const { return m_Info; }
    // Keeps the record and files its increases by subtype; a subtype listed again keeps its first
    // entry.
    void SetInfo(Info info);

    // The number of leading thresholds the player's level has reached.
    static int CalculateLimit(std::span<const int> thresholds);
    static int CalculateLimit(const std::vector<records::ProductionCosts>& costs);
    // The thresholds of the name's subtype; empty (logged) for a subtype the configuration lacks.
    std::vector<int> GetAnimalIncreseLvls(std::string_view name_id) const;

    int GetLimit(std::string_view name_id) const;
    int GetMaxLimit(std::string_view name_id) const;
    int Exists(std::string_view name_id) const;
    // max(GetLimit - Exists, 0).
    int IsLeft(std::string_view name_id) const;
    bool IsLimit(std::string_view name_id) const { return IsLeft(name_id) == 0; }

private:
    Info m_Info;
    std::map<std::string, Increase, std::less<>> m_Increases;
};

}  // namespace farm
