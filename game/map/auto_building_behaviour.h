#pragma once
// AutoBuildingBehaviour: a placed building that makes one product by itself, on a timer the
// server keeps, and that may disappear after a lifetime. It sits beside the object's placement
// and visual components.
//
// States: producing (the next product's time lies ahead: the production clip runs, no mark);
// ready (that time has passed: the mark shows and a tap collects); collecting (the request is
// out: no mark, further taps do nothing; the reply sets the next product's time); expiring (its
// lifetime has passed: at the next calm moment the disappearance dialog shows once, and closing
// it sells and removes the building). On another farm nothing is collectable and no dialog
// shows. A building loaded from the farm takes its times from its map entry, a bought one from
// the purchase reply.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/records/map_records.h"

namespace farm {

class MapObjectBehaviour;

class AutoBuildingBehaviour : public engine::Behaviour {
public:
    // One auto-building element of "ShopProducts" (map_records.h).
    using Info = records::AutoBuildingInfo;
    // The saved building: placement, next product's time, placing time (map_records.h).
    using Data = records::AutoBuildingData;

    static constexpr int m_AnimatorProduceB_ID = engine::Animator::StringToHash("produceB");
    static constexpr const char* SORTING_LAYER_SKY = "Sky";
    static constexpr const char* SORTING_LAYER_DEFAULT = "Default";
    static constexpr int DISAPPEAR_DESC_FONT_SIZE = 40;

    // --- set by the template --------------------------------------------------------------------
    // The mark over the building while its product is ready (an object with sprite renderers).
    engine::Ref<engine::GameObject> readyMark;

    // --- catalogue and saved state --------------------------------------------------------------
    // The catalogue record. SetInfo names the visual component, puts this node at the
    // footprint's centre and loads the kind's clips; the mark is placed once they are in.
    void SetInfo(const Info& value);
    Info info;
    // Registers and places the building and takes its times; a lifetime counts from build_ts.
    void SetData(const Data& value);

    // Server time at which the product is ready (0 or less: none due); at which the building
    // disappears (0: never). A purchase reply sets both (WWWManager::CallbackBuy).
    double produceTs = 0;
    double removeTs = 0;
    // Seconds left to the product and to the disappearance; refreshed every frame.
    double produceLeftTime = 0;
    double removeLeftTime = 0;

    // Not being moved, no collection out, a product due and its time passed, on the own farm.
    bool canCollect() const;
    bool collecting() const { return m_Collecting; }
    // The tap on a ready building: sends "Crafting/collectAutoProduce".
    void Collect();
    // The reply: the next product's time and the product itself, which flies from the building.
    // No tree only ends the collection.
    void OnCollect(const engine::JsonNode& reply);
    // The lifetime is over: the building is sold (no pickups, not to the inventory) and removed.
    void OnRemove();

    // Whether the disappearance dialog has been shown.
    bool removing() const { return m_Removing; }
    // Places the ready mark over the building (once, when the picture is there).
    void InitShieldPosition();

protected:
    void Awake() override;
    void Update() override;

private:
    MapObjectBehaviour* placement() const;
    // The calm moment the disappearance dialog waits for.
    static bool CanShowDisappearDialog();
    void ShowDisappearDialog();
    void Hook();

    bool m_Collecting = false;
    bool m_Removing = false;
    bool m_IsShieldPositionInited = false;
    bool m_Hooked = false;
};

}  // namespace farm
