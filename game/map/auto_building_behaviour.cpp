/*
 * Runs a building that makes its product on a timer and disappears when its lifetime ends. Update
 * compares the saved times with the server clock each frame and derives the ready mark, the
 * production animation and the farewell dialog from them. Collect sends a request, and OnCollect
 * takes the next product time from the reply and hands the product to the profile. SetInfo has to
 * come before SetData, because the removal time needs the catalogue's lifetime.
 */
#include "game/map/auto_building_behaviour.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/farm_state.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_face.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr const char* MATERIAL_EXP = "exp";

// A scene without a main manager counts as the own farm.
bool OnOwnFarm() {
    const MainManager* main = MainManager::Singleton();
    return main == nullptr || main->visiting == MainManager::Visiting::None;
}

// The mark's local position for the kinds whose picture places it by hand.
struct MarkPlace {
    const char* name_id;
    engine::Vector3 position;
};
constexpr MarkPlace MARK_PLACES[] = {
    {"autobuilding_speed_feed_lab", {-0.5f, 5.0f, 0}},
    {"autobuilding_speed_grow_lab", {-0.2f, 4.9f, 0}},
    {"autobuilding_fertilizer_lab", {0.3f, 4.3f, 0}},
};

}  // namespace

MapObjectBehaviour* AutoBuildingBehaviour::placement() const {
    return GetComponent<MapObjectBehaviour>();
}

void AutoBuildingBehaviour::Awake() {
    Hook();
}

// Called from both Awake and SetInfo. The flag is set only once the placement component is found,
// so an early call that finds none can be repeated, and later calls do nothing.
void AutoBuildingBehaviour::Hook() {
    if (m_Hooked) return;
    MapObjectBehaviour* place = placement();
    if (place == nullptr) return;
    m_Hooked = true;
    // The callbacks keep a Ref and resolve it on each call, so one that fires after the building
    // or its mark is gone does nothing.
    engine::Ref<AutoBuildingBehaviour> self(this);
    // The mark is mirrored with the building, so its picture reads the same way round.
    place->OnRotationAction = [self](bool rotated) {
        AutoBuildingBehaviour* building = self.Get();
        engine::GameObject* mark = building ? building->readyMark.Get() : nullptr;
        if (mark == nullptr) return;
        for (engine::SpriteRenderer* renderer : mark->GetComponentsInChildren<engine::SpriteRenderer>(true))
            renderer->SetFlipX(rotated);
    };
    // While carried the building draws on "Sky"; the mark's own renderer stays on "Default", so
    // only what hangs below it rises with the building.
    place->OnUpdateSortingLayer = [self] {
        AutoBuildingBehaviour* building = self.Get();
        engine::GameObject* mark = building ? building->readyMark.Get() : nullptr;
        if (mark == nullptr) return;
        for (engine::SpriteRenderer* renderer : mark->GetComponentsInChildren<engine::SpriteRenderer>(false))
            renderer->SetSortingLayerName(SORTING_LAYER_SKY);
        // Has to follow the loop, which may have raised the mark's own renderer as well.
        if (auto* own = mark->GetComponent<engine::SpriteRenderer>())
            own->SetSortingLayerName(SORTING_LAYER_DEFAULT);
    };
}

void AutoBuildingBehaviour::SetInfo(const Info& value) {
    Hook();
    info = value;
    MapObjectBehaviour* place = placement();
    if (BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr)
        base->SetNameId(value.name_id);
    if (place == nullptr) return;
    const engine::Vector2 centre = place->localCenter();
    // OnCollect starts the pickups from this position, so they rise from the placement's centre.
    transform()->SetLocalPosition({centre.x, centre.y, 0});
    engine::Ref<AutoBuildingBehaviour> self(this);
    // The mark is placed from the callback because InitShieldPosition gives up while the active
    // renderer has no picture.
    place->LoadAnimations(false, 0,
                          [self] {
                              if (AutoBuildingBehaviour* building = self.Get())
                                  building->InitShieldPosition();
                          },
                          {"hover", "idle", "production"});
}

void AutoBuildingBehaviour::SetData(const Data& value) {
    ApplyPlacement(*this, value.tile());
    produceTs = value.ts;
    // With a lifetime of 600 and a build time of 1000 the building ends at 1600. Without a
    // lifetime removeTs is left alone, and Update reads 0 there as no end.
    if (info.lifeTime > 0) removeTs = info.lifeTime + value.build_ts;
}

bool AutoBuildingBehaviour::canCollect() const {
    const MapObjectBehaviour* place = placement();
    const bool moving = place != nullptr && place->m_Moving;
    // The time left is read afresh, so a building set up this frame is not taken for ready.
    return !moving && !m_Collecting && produceTs > 0 && produceTs - ServerNow() <= 0 && OnOwnFarm();
}

// Does not test canCollect, so the caller has to ask first.
void AutoBuildingBehaviour::Collect() {
    MapObjectBehaviour* place = placement();
    const BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr || base == nullptr) {
        engine::Log::Warning("AutoBuildingBehaviour.Collect: no server client or map object; nothing sent");
        return;
    }
    // Set before the request goes out, so canCollect refuses a second collection until OnCollect
    // clears it.
    m_Collecting = true;
    engine::Ref<AutoBuildingBehaviour> self(this);
    www->Collect_AutoBuilding(base->map_id, [self](const engine::JsonNode& reply) {
        if (AutoBuildingBehaviour* building = self.Get()) building->OnCollect(reply);
    });
}

void AutoBuildingBehaviour::OnCollect(const engine::JsonNode& reply) {
    // Cleared whatever the reply holds, so a failed collection can be tried again.
    m_Collecting = false;
    if (!reply.IsObject()) return;  // no tree: the product's time stays
    // An answer without the next time or the product is no collection: the building keeps its
    // time, so the mark shows again until the error recovery reloads the farm.
    if (!reply["Element"].Has("ts")) {
        engine::Log::Warning(
            "AutoBuildingBehaviour.OnCollect: the reply holds no next time; nothing granted");
        return;
    }
    // Stored before the drop is looked at: a reply without a product still starts the next round.
    produceTs = reply["Element"]["ts"].AsDouble();
    const engine::JsonNode drop = reply["Drop"][std::size_t{0}];
    if (drop.IsNone()) return;
    int xp = 0;
    std::vector<records::Item> items;
    // Experience is granted as points, not as an item: "exp" with count 5 gives xp 5 and an empty
    // list, any other material gives xp 0 and its items.
    if (drop["material"].AsString() == MATERIAL_EXP)
        xp = drop["count"].AsInt();
    else
        items = records::Item::ParserToArray(drop, "material", "count");
    if (ProfileManager* profile = ProfileManager::Singleton())
        profile->AddMap(transform()->position(), xp, items, true, false, false, false);
}

void AutoBuildingBehaviour::OnRemove() {
    MapObjectBehaviour* place = placement();
    if (place == nullptr) return;
    // The store gets the object while it is still on the map, so Remove comes last. Without a
    // store the building still goes locally.
    if (StoreManager* store = StoreManager::Singleton())
        store->Sell(place, {}, false, false);
    else
        engine::Log::Warning("AutoBuildingBehaviour.OnRemove: no store; the removal is not sent");
    place->Remove();
}

// A missing main manager refuses here, unlike in OnOwnFarm, while a missing tutorial does not
// block. A refusal only postpones the dialog, as Update asks again every frame.
bool AutoBuildingBehaviour::CanShowDisappearDialog() {
    const MainManager* main = MainManager::Singleton();
    if (main == nullptr || main->visitingSomebody() || main->isLoading || !main->isInited) return false;
    if (const TutorialFace* tutorial = TutorialFace::Singleton())
        if (tutorial->m_IsTutorial || tutorial->isMainTutorialInQue) return false;
    if (!DailyBonusState::isDailyBonusInited) return false;
    // The update-reward window comes first when this release carries one.
    const bool updateReward = main->myUserInfo.main_tutorial &&
                              main->settings.release_version == MainManager::VERSION_CODE &&
                              main->settings.release_update_reward;
    return !updateReward;
}

void AutoBuildingBehaviour::ShowDisappearDialog() {
    UIManager* ui = UIManager::Singleton();
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    // m_Removing stays false on this path, so Update tries again next frame.
    if (dialog == nullptr) return;
    const std::string name = UIText(info.name_id);
    engine::Ref<AutoBuildingBehaviour> self(this);
    dialog->Set(
        name, UIText("DISAPPEAR_BUILDING_WINDOW_DESC", name), "", "", {}, {},
        [self] {
            // The building stays on the map until the dialog runs this callback.
            if (AutoBuildingBehaviour* building = self.Get()) building->OnRemove();
        },
        false, MainManager::LoadSpriteIcon(info.name_id), "", DISAPPEAR_DESC_FONT_SIZE, false);
    ui->Show(UIManager::NameOf(ui->messageDialogUI));
    // Keeps Update from opening the dialog again on the following frames.
    m_Removing = true;
}

void AutoBuildingBehaviour::Update() {
    const double now = ServerNow();
    removeLeftTime = std::max(removeTs - now, 0.0);
    // The time left is also 0 for a building without an end, hence the separate test of removeTs.
    if (removeLeftTime <= 0 && removeTs != 0 && !m_Removing && CanShowDisappearDialog())
        ShowDisappearDialog();
    produceLeftTime = std::max(produceTs - now, 0.0);
    // Asked once per frame, so the mark and the animator agree.
    const bool ready = canCollect();
    if (engine::GameObject* mark = readyMark.Get(); mark && mark->activeSelf() != ready)
        mark->SetActive(ready);
    const MapObjectBehaviour* place = placement();
    const BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    if (engine::Animator* animator = base ? base->animator.Get() : nullptr)
        animator->SetBool(m_AnimatorProduceB_ID, !ready);
}

// Places the mark once. The early returns leave the flag unset, so a later call can still do it.
void AutoBuildingBehaviour::InitShieldPosition() {
    MapObjectBehaviour* place = placement();
    const BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    engine::GameObject* mark = readyMark.Get();
    if (place == nullptr || base == nullptr || mark == nullptr || m_IsShieldPositionInited) return;
    const engine::SpriteRenderer* sprite = base->spriteRenderer.Get();
    // An active renderer without a picture is not ready to be measured; an inactive one is let
    // through.
    if (sprite == nullptr || (sprite->sprite() == nullptr && sprite->gameObject()->activeSelf())) return;
    engine::Transform* node = mark->transform();
    bool placed = false;
    for (const MarkPlace& p : MARK_PLACES) {
        if (info.name_id != p.name_id) continue;
        node->SetLocalPosition(p.position);
        placed = true;
    }
    if (!placed) {
        // Just above the top of the tap outline, in the mark's parent's space.
        const auto* collider = base->gameObject()->GetComponentInChildren<engine::PolygonCollider2D>(true);
        const engine::Transform* parent = node->parent();
        if (collider != nullptr && parent != nullptr) {
            const engine::Bounds bounds = collider->bounds();
            engine::Vector3 at = node->localPosition();
            // World height turned into the parent's space: a top edge at 8 under a parent at
            // height 2 with scale 2 gives 3. The lower bound on the scale avoids a division by
            // zero; x and z stay as they were.
            at.y = (bounds.center.y + bounds.extents.y - parent->position().y) /
                   std::max(parent->lossyScale().y, 1e-6f);
            node->SetLocalPosition(at);
        }
    }
    // Also reached without a collider or parent; the mark then keeps the position it had.
    m_IsShieldPositionInited = true;
    place->UpdateShadowScale();
}

}  // namespace farm
