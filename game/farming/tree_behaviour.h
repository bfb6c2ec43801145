#pragma once
// TreeBehaviour: a fruit tree on the map. Stand-in with its catalogue record and the chop flag
// that the ownership count reads.

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "game/farming/farming_records.h"
#include "game/map/kind_placement.h"
#include "game/map/speed_up_by_lvl_up.h"

namespace farm {

class TreeBehaviour : public engine::Behaviour, public ISpeedUpByLvlUp {
public:
    // A tree's catalogue record (farming_records.h), and its saved record: for now its placement.
    using Info = records::TreeInfo;
    using Data = records::MapObjectData;

    void SetData(const Data& value) { ApplyPlacement(*this, value); }
    // The fruit's timer is not kept yet, so a level-up finishes nothing here.
    bool TrySpeedUpByLvlUp() override { return false; }
    // The tree's help shield (its owner asked friends to chop it) is shown.
    bool helpShieldShown = false;

    // On the own farm: the tree is withered; on another's farm: withered and its owner asked for
    // help.
    bool canChop() const { return m_CanChop; }
    void SetCanChop(bool value) { m_CanChop = value; }

    // Set by the tree's template: the fruit's template, the fertilized effect and the shine of a
    // fruit that has grown.
    std::shared_ptr<const engine::Template> fruitTemplate;
    engine::Ref<engine::ParticleSystem> particleSystem;
    engine::Ref<engine::ParticleSystem> shineOnGrow;

private:
    bool m_CanChop = false;
};

// The fruit growing on a tree (its own object, made from the tree's fruit template).
class FruitBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Animation> animation;
};

}  // namespace farm
