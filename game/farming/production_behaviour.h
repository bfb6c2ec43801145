#pragma once
// ProductionBehaviour: the building component of a production building (tag "Production"). It
// holds the building's catalogue record, hands its queue (BaseProductionBehaviour, beside it) the
// slot record and the kind's flag upgrades, and runs the construction every newly bought building
// goes through before it produces: under construction the building shows its static placement
// picture, with no animation and no skeleton; once completed (for free when the time is up, or
// for rubies before) it is animated and joins the registry's list of production buildings.
//
// The server fixes when a construction ends; the client counts down to that time and reports
// the completion ("Crafting/complete_build"), paid or free alike.
//
// ProductionBuildProgressUIBehaviour is the badge over a building under construction on the own
// farm (one per building, kept by the HUD): the time left, a fill, the ruby button shown only for
// the building the player tapped last, and the ready mark once the time has passed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/hud_widget_faces.h"
#include "game/map/map_object_kind.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/statics.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace farm {

class BaseMapObjectBehaviour;
class BaseProductionBehaviour;
class FillUIBehaviour;
class MapObjectBehaviour;
class RubyApproveBehaviour;

class ProductionBehaviour
    : public engine::Behaviour,
      public MapObjectKindOf<ProductionBehaviour, records::ProductionInfo, records::ProductionData> {
public:
    // The price and unlock level of one copy (farming_records.h); the catalogue record and the
    // saved record are the kind's Info and Data (farming_records.h, map_records.h).
    using Costs = records::ProductionCosts;

    static constexpr const char* SOUND_COMPLETED = "production_completed";

    // The catalogue record (the placement component hands it over when the object is made): the
    // visual component takes its name id, the queue its slots and the kind's flag upgrades.
    void SetInfo(const Info& value) override;
    bool hasInfo() const { return m_HasInfo; }
    // The workshop: built from the start.
    void SetBuiltFromStart() override;

    // The saved record (the farm load): the placement (which registers the object), whether the
    // construction is complete, this copy's construction time, its end and the saved queue.
    void SetData(const Data& value);
    const Data& data() const { return m_Data; }
    // The production queue beside the building, added when the template has none.
    engine::Ref<BaseProductionBehaviour> ProductionQueue() override;
    // Once built, the queue joins the registry's sorted production list when the building leaves
    // locked land.
    void OnLeftLockedLand(MapObjectsManager& registry) override;
    // The map tools: placed, a completed building's queue joins the sorted list (one under
    // construction joins it when completed); moved, the list is re-sorted; sold, the queue
    // leaves it.
    void OnPlaced(MapObjectsManager& registry) override;
    void OnMoved(MapObjectsManager& registry) override;
    void OnSold(MapObjectsManager& registry) override;

    // Completed: the animator runs, the skeleton replaces the sprite and the tap collider is
    // rebuilt without the shadow two frames later. Not completed: nothing of that is undone.
    bool isCompleted() const { return m_IsCompleted; }
    bool isProductionBuilding() const override { return true; }
    bool isCompletedProduction() const override { return m_IsCompleted; }
    void SetCompleted(bool value);

    // Server seconds at which the construction ends.
    int buildCompletedTime() const { return m_BuildCompletedTime; }
    void SetBuildCompletedTime(int serverSeconds) { m_BuildCompletedTime = serverSeconds; }
    // This copy's construction time: the first copy's or that of every later one.
    void CheckIsFirst(bool isFirst);

    // Reports the completion ("Crafting/complete_build") and completes the building; the paid
    // and the free completion alike. The construction's end becomes now (whole seconds). With
    // `rubiesSpent` (the caller took the price) the request is the player's last ruby spend.
    void CompleteByRuby(bool rubiesSpent = false);
    // Completes the building here: the completion effect and sound, the animated look, the
    // registry's sorted list of production buildings, and the badge goes.
    void CompleteByTimer();

    // The materials the catalogue lists for finishing the construction.
    const std::vector<records::Item>& completeItems() const { return m_Info.complete_materials; }

    // Construction seconds of this copy (the badge's fill length).
    int buildTime = 0;

    // The placement and visual components and the queue beside this component.
    MapObjectBehaviour* mapObjectBehaviour() const;
    BaseMapObjectBehaviour* baseMapObjectBehaviour() const;
    BaseProductionBehaviour* baseProductionBehaviour() const;
    std::uint64_t mapId() const;

    // Set by the template: the mark over the building (its parent hidden at creation and only
    // mirrored afterwards) and the particles of a building at work, which play while the
    // completed building's animator says "produceB".
    engine::Ref<engine::SpriteRenderer> shield;
    engine::Ref<engine::ParticleSystem> producing;

protected:
    void Awake() override;
    void Update() override;

private:
    // The shield and every queued product's icon follow the building's mirroring.
    void OnRotated(bool rotated);

    bool m_HasInfo = false;
    Data m_Data;
    int m_BuildCompletedTime = 0;
    bool m_IsCompleted = false;
};

// The badge over a building under construction (made by the HUD from its badge template).
class ProductionBuildProgressUIBehaviour : public BuildProgressBadgeFace {
public:
    // The building a badge follows: by map id, or by the server's key.
    struct Data {
        std::uint64_t map_id = 0;
        Data() = default;
        explicit Data(std::uint64_t mapId) : map_id(mapId) {}
        // The client map id whose server key is `serverId`; 0 when none.
        static Data FromServerId(const std::string& serverId);
    };

    // The building under construction the player tapped last: only its badge shows the ruby
    // button. Taps on the map, windows opening, a pick-up and several HUD buttons clear it.
    static inline engine::Ref<ProductionBehaviour> selectedProductionBehaviour;

    // Rubies for the time left: `hourCost` for every started hour of whole seconds; nothing
    // below one second.
    static int Price(double secondsLeft, int hourCost);

    // Set by the template.
    engine::Ref<engine::GameObject> progressUI;
    engine::Ref<engine::GameObject> speedupUI;
    engine::Ref<engine::GameObject> readyUI;
    engine::Ref<engine::Text> progressText;
    engine::Ref<FillUIBehaviour> progressFill;
    engine::Ref<engine::Button> speedupButton;
    engine::Ref<engine::Text> speedupButtonCostText;
    engine::Ref<engine::Text> titleText;
    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<engine::Button> unlockButton;

    // The price shown last (-1 before the first).
    int lastCost = -1;

    // Binds the badge to its building: the title, the fill's length, one refresh.
    void SetData(const Data& value);
    const Data& data() const { return m_Data; }
    // The HUD's face: the map id bound, and binding by map id.
    std::uint64_t mapId() const override { return m_Data.map_id; }
    void Bind(std::uint64_t mapId) override { SetData(Data(mapId)); }
    ProductionBehaviour* productionBehaviour() const { return m_ProductionBehaviour.Get(); }

    // The per-frame refresh (the HUD calls it for every badge): over the building's screen
    // point, the time left, the fill and the price, or the ready mark once the time is up.
    void Refresh() override;

    // The ruby button's confirmed tap: pays lastCost rubies and completes the building; short of
    // rubies the bank opens and the selection is cleared.
    void SpeedUpClick();
    // The ready mark's button: completes the building for free once its time is up; before that
    // it only clears the selection.
    void UnlockClick();

    // The HUD's order of badges: larger world z first (-1), smaller (1), equal (0).
    static int Compare(const ProductionBuildProgressUIBehaviour& a,
                       const ProductionBuildProgressUIBehaviour& b);
    // Compare against another badge the HUD keeps (every one is of this class; 0 for another).
    int CompareDepth(const BuildProgressBadgeFace& other) const override;
    // The HUD removes and destroys this badge and makes the missing ones again.
    void Remove();

protected:
    void Awake() override;

private:
    Data m_Data;
    engine::Ref<ProductionBehaviour> m_ProductionBehaviour;
    bool m_Wired = false;
};

inline const engine::RegisterReset buildProgressStatics(
    GameStatics(), "selected production building", engine::ResetStage::State,
    [] { ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr; });

}  // namespace farm
