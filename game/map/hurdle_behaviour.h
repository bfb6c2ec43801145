#pragma once
// HurdleBehaviour: an obstacle at a configured place of the farm (a stump, a rock, a thicket).
// Its kind names the item that clears it and what it drops. Clearing it gives the drops at once,
// tells the server, and then fells the hurdle (cleared with an axe or a pruner) or lets it vanish
// in smoke. The server only records which places were cleared; the farm load makes the others
// again from the configuration.

#include "engine/core/game_object.h"
#include "game/records/map_records.h"

namespace farm {

class CutDownBehaviour;
class MapObjectBehaviour;

class HurdleBehaviour : public engine::Behaviour {
public:
    // One hurdle kind, and one hurdle place (map_records.h).
    using Info = records::HurdleInfo;
    using Location = records::HurdleLocation;

    // The remove items whose hurdles fall instead of vanishing.
    static constexpr const char* NAME_ID_AXE = "recipe_axe";
    static constexpr const char* NAME_ID_PRUNER = "recipe_pruner";

    // Set by the object's template: the placement component and the felling.
    engine::Ref<MapObjectBehaviour> mapObjectBehaviour;
    engine::Ref<CutDownBehaviour> cutDownBehaviour;

    // The kind. Setting it names the object, stands its visual at the footprint's centre (depth
    // 0), shows the kind's map picture and rebuilds the collider with its shadow.
    const Info& info() const { return m_Info; }
    void SetInfo(const Info& value);
    // The item that clears it (the kind's first remove item); none when the kind has none, and
    // then nothing clears it.
    const records::Item* removeItem() const;
    // Clears it: the kind's drops fly from it and are given to the player, "Map/clear_hurdles"
    // goes out (the drops land on its reply), and the hurdle falls or vanishes at once.
    void Remove();

private:
    MapObjectBehaviour* placement();
    Info m_Info;
};

}  // namespace farm
