#pragma once
// DecorationBehaviour: a decoration, decoration tile or fence on the map. Stand-in with its
// catalogue record.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/kind_placement.h"
#include "game/map/map_records.h"

namespace farm {

class DecorationBehaviour : public engine::Behaviour {
public:
    // One "decorations" element of "ShopProducts" (map_records.h).
    using Info = records::DecorationInfo;
    // A decoration's saved record is its placement.
    using Data = records::MapObjectData;
    void SetData(const Data& value) { ApplyPlacement(*this, value); }
};

// A fence segment, beside its DecorationBehaviour: the sprite parts in template order (0 the
// post at the bottom tile, 1 the rails, 2 the post at the top tile).
class FenceBehaviour : public engine::Behaviour {
public:
    engine::Ref<DecorationBehaviour> decorationBehaviour;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;

    using Data = records::MapObjectData;
    void SetData(const Data& value) { ApplyPlacement(*this, value); }
    // Joins the segment's posts to its neighbours (counted until the fences are built).
    void Check() { ++checks; }
    int checks = 0;
};

}  // namespace farm
