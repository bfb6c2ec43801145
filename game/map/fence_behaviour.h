#pragma once
// FenceBehaviour: a fence segment, beside its DecorationBehaviour. A segment is drawn from
// numbered sprite parts (part 0 the post at the bottom tile, part 1 the rails, part 2 the post at
// the top tile) and joins the segments of the same design around it: where segments meet at a
// tile, only one post is drawn there. The join is recomputed from the tile grid by Check, which
// the registry runs on every segment after a load and whenever a fence is placed, picked up or
// put down (MapObjectsManager::CheckFences); a segment being carried shows all its parts.
//
// A design exists as a short (1 x 2 tiles, "fence_white") and a long segment (1 x 3,
// "fence_long_white"); both join each other.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/decoration_behaviour.h"

namespace farm {

class MapObjectBehaviour;
class TileEntity;

class FenceBehaviour : public engine::Behaviour {
public:
    static constexpr const char* SUBTYPE_LONG = "long";
    static constexpr float OFFSET_Z = 0.1f;
    // Neighbouring tiles by index offset.
    static constexpr engine::Vector2Int UP{0, 1};
    static constexpr engine::Vector2Int DOWN{0, -1};
    static constexpr engine::Vector2Int RIGHT{1, 0};
    static constexpr engine::Vector2Int LEFT{-1, 0};

    // Set by the template: the segment's DecorationBehaviour and its sprite parts in order (at
    // least three: bottom post, rails, top post).
    engine::Ref<DecorationBehaviour> decorationBehaviour;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;

    using Info = DecorationBehaviour::Info;
    using Data = records::MapObjectData;

    // The decoration component's record.
    const std::optional<Info>& info() const;
    // Names the object, lays the parts out along the footprint (the top post at the top tile,
    // slightly behind), gives part i the picture "<name id>_<i + 1>" and its collider, and
    // stretches the shadow along the segment.
    void SetInfo(const Info& value);
    Data data() const;
    void SetData(const Data& value);

    // Shows every part, then, unless the segment is being moved, hides the posts that another
    // segment of the design draws at the same tile.
    void Check();

    // (short name id, long name id) of the design of a fence name id: the short one is the name id
    // with every "_long" removed, the long one has "_long" after its first five letters "fence".
    static std::pair<std::string, std::string> GetFenceNameIds(std::string_view name_id);

    // --- tile queries (segments being moved are not counted) -----------------------------------
    bool HasFence(engine::Vector2Int indexes) const;
    bool HasFenceOnTheTop(engine::Vector2Int indexes) const { return HasFence(indexes + UP); }
    bool HasFenceOnTheBot(engine::Vector2Int indexes) const { return HasFence(indexes + DOWN); }
    bool HasFenceOnTheRight(engine::Vector2Int indexes) const { return HasFence(indexes + RIGHT); }
    bool HasFenceOnTheLeft(engine::Vector2Int indexes) const { return HasFence(indexes + LEFT); }
    // Segments of the design on the tile; 0 outside the grid.
    int FenceCount(engine::Vector2Int indexes) const;
    int FenceCount(const TileEntity* tile) const;
    int FenceCountOnTheTop(engine::Vector2Int indexes) const { return FenceCount(indexes + UP); }
    int FenceCountOnTheRight(engine::Vector2Int indexes) const { return FenceCount(indexes + RIGHT); }
    // The tile and that neighbour share an object (one object covers both); false off the grid.
    bool SameFenceOnTheTop(engine::Vector2Int indexes) const { return Same(indexes, UP); }
    bool SameFenceOnTheBot(engine::Vector2Int indexes) const { return Same(indexes, DOWN); }
    bool SameFenceOnTheRight(engine::Vector2Int indexes) const { return Same(indexes, RIGHT); }
    bool SameFenceOnTheLeft(engine::Vector2Int indexes) const { return Same(indexes, LEFT); }
    // A segment of the design that does not cover the tile lies on the right or the left
    // neighbour; with one on the left the indexes move one tile left.
    bool HasFenceLeftRight(engine::Vector2Int& indexes) const;
    // The same above and below; with one below the indexes move one tile down.
    bool HasFenceTopBot(engine::Vector2Int& indexes) const;
    // Such a segment lies on any of the four neighbours; `rotate` tells whether one lies above or
    // below. With one below the indexes move down, else with one on the left and none above they
    // move left.
    bool HasFenceNear(engine::Vector2Int& indexes, bool& rotate) const;

protected:
    void Awake() override;

private:
    MapObjectBehaviour* placement() const;
    bool Same(engine::Vector2Int indexes, engine::Vector2Int step) const;
    // A segment of the design lies on the neighbour and not on the tile itself.
    bool Beside(engine::Vector2Int indexes, engine::Vector2Int step) const;
    void Show(std::size_t part, bool shown);
    void OnRotation(bool rotated);
};

}  // namespace farm
