#pragma once
// The pictures, clips and skeletons the farm's objects ask for by kind, looked up while the
// loading bar fills, before the step that builds the farm (game/core/assets_ahead.h).

#include <cstddef>
#include <string>
#include <vector>

#include "game/core/store_manager.h"
#include "game/records/map_records.h"

namespace farm {

// The lookups each kind of the shop's catalogue makes when an object of it is built: a tree's four
// stage pictures, a crop's seed icon and three stage pictures, a decoration's picture and hover
// and idle clips, a production's picture, skeleton and production, hover and idle clips, the land
// picture of a tree, a decoration or a production on a land patch; a hurdle's picture; and the
// default shadow every object starts with. A tree's first stage and a hurdle take their shadow's
// size from their collider, so the outlines of those pictures are taken too, when their pixels are
// at hand. The names are copied when it is made; Step makes the lookups of the next kinds.
class KindAssetsAhead {
public:
    KindAssetsAhead(const StoreManager::Info& catalogue, const std::vector<records::HurdleInfo>& hurdles);
    // Looks up at most `kinds` more kinds, none while the start bundle is not open; true once
    // every kind is done.
    bool Step(std::size_t kinds);
    bool done() const { return m_Next >= m_Kinds.size(); }

private:
    enum class Family { Tree, Plant, Decoration, Production, Hurdle };
    struct Kind {
        Family family;
        std::string name_id;
    };
    std::vector<Kind> m_Kinds;
    std::size_t m_Next = 0;
};

}  // namespace farm
