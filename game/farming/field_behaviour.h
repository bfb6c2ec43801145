#pragma once
// FieldBehaviour and PlantBehaviour: a field on the farm map and the crop growing on it.
//
// A field holds at most one crop. The crop is its own object, made from the field's crop
// template under the field's component node; it grows on the server clock through three stages
// (planted, half grown at half the growth time left, ripe). Every action on a field changes the
// client at once (items, experience, the crop object) and only queues the field's server key into
// one of the server client's swipe batches, which go out when the swipe ends (WWWManager).
//
// The fertilized state lasts from a fertilizing (or a loaded record) until the next harvest or
// removal, so a field fertilized while empty doubles the next crop planted on it. The fertilized
// effect shows it; the field keeps the flag itself, so that a field whose effect is missing or
// hidden never loses it.
//
// The callers check the preconditions (the tap dispatch, the radial menu, the map tools, the
// friend-help avatar): `Collect` and `SpeedUp` need a crop; the queries below say when each
// action applies.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/assets/template.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/map_object_kind.h"
#include "game/map/speed_up_by_lvl_up.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"

namespace farm {

class MapObjectBehaviour;

class PlantBehaviour : public engine::Behaviour {
public:
    // A crop's catalogue record (farming_records.h).
    using Info = records::PlantInfo;
    enum class State { Planted = 0, HalfGrown = 1, FullyGrown = 2 };
    // A crop ripe longer ago than this keeps its ts when it is shown ripe; a younger one (or one
    // finished early) takes the current time.
    static constexpr double RIPE_TS_WINDOW = 60;

    // The crop's catalogue record; set it with SetInfo, which loads its pictures.
    Info info;
    // The player's level when the crop was planted, and when it is ripe (server seconds).
    int plvl = 0;
    double ts = 0;
    // The extra drop and the toss-event drop its harvest adds; empty when none.
    std::string rm;
    std::string tdrop;
    // Seconds until ripe, refreshed every frame while it grows; 0 once ripe.
    double leftTime = 0;

    // Set by the crop's template: the stage sprite, the seed icon of a fresh planting, the touch
    // clip player and the particles of a crop that has just ripened.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::SpriteRenderer> plantingSpriteRenderer;
    engine::Ref<engine::Animation> animation;
    engine::Ref<engine::ParticleSystem> shineOnGrow;

    // Takes the record: the seed's icon on the planting sprite (hidden while the farm loads), the
    // three stage sprites ("<name id>_1" .. "_3" of the map sprites), stage 1, Planted.
    void SetInfo(const Info& value);
    State state() const { return m_State; }
    bool hasGrown() const { return m_State == State::FullyGrown; }
    // Planted below the player's current level: a level-up finishes it without a request.
    bool speedUpByLvlUp() const;
    // The finger went down on the field: a ripe crop plays its touch clip.
    void MouseEnter();
    // Ripe at once: stage 3, the shine, and ts = now unless it ripened more than a minute ago.
    void MakeFullyGrown();

    // The growth step: at most one stage per frame; a ripe crop does nothing.
    void Update() override;

private:
    void ShowStage(int stage);

    std::array<std::shared_ptr<const engine::Sprite>, 3> m_Sprites{};
    State m_State = State::Planted;
};

class FieldBehaviour : public engine::Behaviour, public ISpeedUpByLvlUp, public MapObjectKind {
public:
    // The field's saved record (map_records.h).
    using Data = records::FieldData;
    using HelpData = records::HelpData;
    // The field's outline while its crop is pressed in the radial menu.
    static constexpr engine::Color SELECTION_COLOR_RADIAL{1, 1, 1, 1};
    static constexpr const char* NAME_ID_RICE = "agro_rice";

    // The field of a tapped collider's object: on the object itself or one of its parents (the
    // field's sprite and its crop lie below the field's component node).
    static FieldBehaviour* Of(engine::GameObject* object);

    // --- set by the field's template ----------------------------------------------------------
    // The crop's template, the water under rice and the fertilized effect.
    std::shared_ptr<const engine::Template> plantTemplate;
    std::shared_ptr<const engine::Template> waterTemplate;
    engine::Ref<engine::ParticleSystem> particleSystem;

    // --- state --------------------------------------------------------------------------------
    // The field's crop; empty when nothing grows.
    engine::Ref<PlantBehaviour> plant;
    // The water overlay while rice stands on the field.
    engine::Ref<engine::GameObject> m_Water;

    MapObjectBehaviour* mapObjectBehaviour() const;
    std::uint64_t mapId() const;

    // --- queries ------------------------------------------------------------------------------
    bool canPlant() const { return !plant; }
    // The map's questions: the crop growing here and whether a seed can be planted now.
    const std::string* plantedCropNameId() const override {
        const PlantBehaviour* crop = plant.Get();
        return crop != nullptr ? &crop->info.name_id : nullptr;
    }
    FieldBehaviour* plantableField() override { return canPlant() ? this : nullptr; }
    bool canHarvest() const;
    bool canSpeedUp() const;
    bool canFertilize() const;
    bool fertilized() const { return m_Fertilized; }
    // The crop a harvest yields: one item of the crop's name id, 2 when fertilized, 1 otherwise
    // (the extra drops are not in it). Empty without a crop.
    std::vector<records::Item> drops() const;
    // The field's record as it stands.
    Data data() const;

    // --- operations ---------------------------------------------------------------------------
    // Applies a loaded record: the placement, the fertilized state, the crop (ripe at once while
    // another farm is shown).
    void SetData(const Data& value);
    bool LoadRecord(const Data& value) override {
        SetData(value);
        return true;
    }
    // Creates the crop. ts 0: ripe after the seed's growth time from now; plvl 0: the current
    // level. Always leaves a crop on the field (a seed missing from the catalogue grows under
    // its own name with no time, logged).
    PlantBehaviour* Plant(const std::string& name_id, double ts, const std::string& rm,
                          const std::string& tdrop, int plvl);
    // Harvests: adds the drops and the seed's experience, queues the harvest, removes the crop.
    void Collect(const HelpData* help);
    // Finishes the crop and queues the speed-up.
    void SpeedUp(const HelpData* help);
    // Fertilizes the field (with or without a crop) and queues it; on another farm the guest
    // gets the neighbour's experience.
    void Fertilize(const HelpData* help);
    // Removes the crop without a harvest; the fertilization ends with it.
    void RemovePlant();
    // A friend's help accepted on the own farm: harvests a ripe crop, else fertilizes an empty
    // field or an unfertilized growing crop, else speeds up the fertilized growing crop.
    void Help(const HelpData& help);
    // The level-up completion: a growing crop planted below the current level is ripe at once
    // (nothing is sent; its harvest carries the level flag).
    bool TrySpeedUpByLvlUp() override;
    // Shows the outline exactly while `pressed` (the radial menu's pressed object) is this
    // field's crop.
    void UpdateSelection(const engine::GameObject* pressed);

    void OnDestroy() override;

private:
    engine::SpriteRenderer* fieldSprite() const;
    void SetFertilizedEffect(bool value);

    bool m_Fertilized = false;
    engine::EventToken m_MouseEnterToken = 0;
};

}  // namespace farm
