#pragma once
// FieldBehaviour and PlantBehaviour: a field and the crop growing on it. Stand-ins with the drop
// texts a planting reply sets, the crop's catalogue record and the field's data setter.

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

class PlantBehaviour : public engine::Behaviour {
public:
    // A crop's catalogue record (farming_records.h).
    using Info = records::PlantInfo;

    // The crop's catalogue record.
    Info info;

    // The extra drop and the toss-event drop its harvest adds.
    std::string rm;
    std::string tdrop;

    // Set by the crop's template: the stage sprite, the seed icon of a fresh planting, the touch
    // clip player and the particles of a crop that has just ripened.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::SpriteRenderer> plantingSpriteRenderer;
    engine::Ref<engine::Animation> animation;
    engine::Ref<engine::ParticleSystem> shineOnGrow;
};

class FieldBehaviour : public engine::Behaviour, public ISpeedUpByLvlUp {
public:
    // A field's saved record: for now its placement.
    using Data = records::MapObjectData;
    // Places the field from its record.
    void SetData(const Data& value) { ApplyPlacement(*this, value); }
    // Nothing grows on it.
    bool canPlant() const { return !plant; }
    // The crop's timer is not kept yet, so a level-up finishes nothing here.
    bool TrySpeedUpByLvlUp() override { return false; }

    // The field's crop; empty when nothing grows.
    engine::Ref<PlantBehaviour> plant;
    // Set by the field's template: the crop's template, the water under rice and the fertilized
    // effect.
    std::shared_ptr<const engine::Template> plantTemplate;
    std::shared_ptr<const engine::Template> waterTemplate;
    engine::Ref<engine::ParticleSystem> particleSystem;
};

}  // namespace farm
