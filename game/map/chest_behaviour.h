#pragma once
// ChestBehaviour: a chest at a configured place of the farm. A tap opens it: the server decides
// what is inside, and its reply gives the player the rubies, coins and material of the bonus,
// shows them in the reward window and takes the chest off the map.
//
// A chest is asked to open once: from the moment its request is sent it takes no taps and a
// second Open does nothing, so one chest never gives two rewards. A request that fails leaves it
// on the map in that state until the error recovery builds the farm again from the server's
// record.

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/records/map_records.h"

namespace farm {

class MapObjectBehaviour;

class ChestBehaviour : public engine::Behaviour {
public:
    // One chest place (map_records.h).
    using Location = records::ChestLocation;

    // The chest whose opening may lead to the rate-the-game prompt the first time.
    static constexpr std::uint64_t FIRST_CHEST_MAP_ID = 502;
    static constexpr const char* TEXT_TITLE = "CHEST_BONUS_WINDOW_TITLE";
    static constexpr const char* TEXT_DESC = "CHEST_BONUS_WINDOW_DESC";
    static constexpr const char* TEXT_BUTTON = "CHEST_BONUS_WINDOW_BUTTON_TAKE";

    // Set by the object's template.
    engine::Ref<MapObjectBehaviour> mapObjectBehaviour;

    // Sends "Map/open_chest" for this chest, once; it takes no taps from then on.
    void Open();
    // The opening has been asked for.
    bool isRequested() const { return m_Requested; }
    // The reply of the opening: on a reply that carries the bonus, the bonus is given, shown and
    // the chest removed; any other reply gives nothing and leaves the chest as it is.
    void OpenHandler(const engine::JsonNode& reply);
    // The three items of a bonus, in the order rubies, coins, material (absent counts are 0).
    static std::vector<records::Item> BonusItems(const engine::JsonNode& bonus);

protected:
    // The chest's shadow lies beside it, by the chest's mirroring.
    void Start() override;

private:
    MapObjectBehaviour* placement();
    bool m_Requested = false;
};

}  // namespace farm
