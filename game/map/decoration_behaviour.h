#pragma once
// DecorationBehaviour: the kind's component of every placeable object that produces nothing: an
// ornament ("decoration"), a ground tile ("decorationtile") or a fence segment ("fence", which
// carries a FenceBehaviour beside it, fence_behaviour.h). It holds the catalogue record, gives an
// ornament or a tile its picture, its collider and its shadow (angled for the ornaments that stand
// askew on their footprint), and draws a campfire's flame exactly while the campfire is not carried.

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/kind_placement.h"
#include "game/records/map_records.h"

namespace farm {

class MapObjectBehaviour;

class DecorationBehaviour : public engine::Behaviour {
public:
    // One "decorations" element of "ShopProducts" (map_records.h).
    using Info = records::DecorationInfo;
    // A decoration's saved record is its placement.
    using Data = records::MapObjectData;

    // Ornaments whose picture stands turned left or right on the footprint: their shadow is turned
    // and stretched to lie under them.
    static constexpr std::array<std::string_view, 5> DECORATION_ANGLE_LEFT_LIST = {
        "decoration_bench", "decoration_bench_with_arch", "decoration_rose_arch", "decoration_daisy_arch",
        "decoration_three_barrels"};
    static constexpr std::array<std::string_view, 4> DECORATION_ANGLE_RIGHT_LIST = {
        "decoration_hammock", "decoration_wheelbarrow_with_flowers", "decoration_log_flowerbed",
        "decoration_box_with_vegetables"};
    static constexpr float ANGLE_SHADOW_DEGREES = 20;
    static constexpr std::string_view CAMPFIRE = "decoration_campfire";

    // The placement component beside this one (found when the template leaves it empty).
    engine::Ref<MapObjectBehaviour> mapObjectBehaviour;
    // The campfire's flame, made from the registry's fire template at creation; none otherwise.
    engine::Ref<engine::SpriteRenderer> m_FireSpriteRenderer;

    const std::optional<Info>& info() const { return m_Info; }
    // Names the object; an ornament or tile also gets its node at the footprint's centre, its map
    // picture, its collider rebuilt from that picture and its shadow scaled (and angled); a fence
    // segment's parts are its FenceBehaviour's.
    void SetInfo(const Info& value);

    // The placement record of the placement component.
    Data data() const;
    void SetData(const Data& value) { ApplyPlacement(*this, value); }

    // The flame is drawn exactly while the campfire is not being moved.
    void UpdateFire(bool moving);

    // The shadow's turn (degrees about the view axis) and scale for a name id of grid size
    // (sx, sy); none for a name id outside both angle lists.
    struct AngledShadow {
        float degrees = 0;
        engine::Vector3 scale;
    };
    static std::optional<AngledShadow> AngledShadowOf(std::string_view name_id, engine::Vector2Int size);

protected:
    void Awake() override;
    void Start() override;

private:
    MapObjectBehaviour* placement();
    void ApplyAngledShadow(std::string_view name_id);

    std::optional<Info> m_Info;
};

}  // namespace farm
