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

namespace farm {

class TreeBehaviour : public engine::Behaviour {
public:
    // A tree's catalogue record (farming_records.h).
    using Info = records::TreeInfo;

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
