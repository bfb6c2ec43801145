/*
 * Carries a production building from its placement picture to a working building with a queue.
 * Awake puts it in the unfinished look, SetInfo supplies the recipe of the building and makes sure
 * a queue component exists, and SetData restores the saved state on top of that. SetCompleted is
 * the one switch to the finished look, shared by loading, the timer and the ruby path. The map's
 * registry keeps a sorted list of completed buildings' queues, which the placement, move, sale and
 * completion methods keep up to date.
 */
#include "game/farming/production_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"

namespace farm {

namespace {

// The two end-of-frame steps after which the completed building's collider is rebuilt.
constexpr int SETTLE_FRAMES = 2;
constexpr int ANIMATOR_PRODUCE_B = engine::Animator::StringToHash("produceB");

}  // namespace

MapObjectBehaviour* ProductionBehaviour::mapObjectBehaviour() const {
    return GetComponent<MapObjectBehaviour>();
}

BaseMapObjectBehaviour* ProductionBehaviour::baseMapObjectBehaviour() const {
    // The base object linked by the placement component comes first; a component on this very
    // object is the fallback when there is no placement or its link is empty.
    if (const MapObjectBehaviour* placement = mapObjectBehaviour())
        if (BaseMapObjectBehaviour* base = placement->baseMapObjectBehaviour.Get()) return base;
    return GetComponent<BaseMapObjectBehaviour>();
}

BaseProductionBehaviour* ProductionBehaviour::baseProductionBehaviour() const {
    return GetComponent<BaseProductionBehaviour>();
}

std::uint64_t ProductionBehaviour::mapId() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour();
    // Without a base object the id falls back to the saved tile's, which holds a loaded value only
    // after SetData.
    return base ? base->map_id : m_Data.tile.map_id;
}

void ProductionBehaviour::Awake() {
    m_IsCompleted = false;
    if (engine::SpriteRenderer* mark = shield.Get())
        if (engine::Transform* parent = mark->transform()->parent()) parent->gameObject()->SetActive(false);
    if (MapObjectBehaviour* placement = mapObjectBehaviour()) {
        // The placement component stores this callback, so it holds a Ref rather than a bare this
        // and does nothing once the building is gone.
        engine::Ref<ProductionBehaviour> self(this);
        placement->OnRotationAction = [self](bool rotated) {
            if (ProductionBehaviour* building = self.Get()) building->OnRotated(rotated);
        };
    }
    // Until it is completed a building shows its static placement picture: no animation and no
    // skeleton content.
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour()) {
        base->hideSpriteBySkeletonAnimation = false;
        if (engine::Animator* animator = base->animator.Get()) animator->SetEnabled(false);
    }
}

void ProductionBehaviour::Update() {
    engine::ParticleSystem* particles = producing.Get();
    if (particles == nullptr) return;
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour();
    const engine::Animator* animator = base ? base->animator.Get() : nullptr;
    // The animator's own flag decides, so the particles follow the animation without being told by
    // the queue. An unfinished building never counts as working.
    const bool working = m_IsCompleted && animator != nullptr && animator->GetBool(ANIMATOR_PRODUCE_B);
    // Play and Stop are called only when the emission differs from the wanted state, since this
    // runs every frame and would otherwise repeat the call each time.
    if (working && !particles->isEmitting())
        particles->Play();
    else if (!working && particles->isEmitting())
        particles->Stop();
}

void ProductionBehaviour::OnRotated(bool rotated) {
    if (engine::SpriteRenderer* mark = shield.Get()) mark->SetFlipX(rotated);
    // The queued products' icons read the right way round on a mirrored building.
    const engine::Transform* parent = transform()->parent();
    // The parent's scale decides here, not the rotated argument: an x scale of -1 flips the icons
    // back, 1 leaves them unflipped, and no parent counts as not mirrored.
    const bool mirrored = parent != nullptr && parent->localScale().x <= 0;
    if (const BaseProductionBehaviour* queue = baseProductionBehaviour())
        for (const engine::Ref<ProductBehaviour>& product : queue->productBehaviours)
            if (ProductBehaviour* p = product.Get())
                if (engine::SpriteRenderer* icon = p->iconRenderer.Get()) icon->SetFlipX(mirrored);
}

void ProductionBehaviour::SetInfo(const Info& value) {
    // A record without a name keeps the name the object was made with.
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour(); base && !value.name_id.empty())
        base->name_id = value.name_id;
    if (MapObjectBehaviour* placement = mapObjectBehaviour()) {
        const engine::Vector2 centre = placement->localCenter();
        const engine::Vector3 at = transform()->localPosition();
        // Only x and y move to the centre of the placement; z is kept as it was.
        transform()->SetLocalPosition({centre.x, centre.y, at.z});
    }
    // The queue sits beside every production building, under construction too, so that the
    // completion can list it.
    BaseProductionBehaviour* queue = baseProductionBehaviour();
    // Reuses an existing queue, so a second SetInfo updates its slots and upgrade data instead of
    // adding another component.
    if (queue == nullptr) queue = gameObject()->AddComponent<BaseProductionBehaviour>();
    queue->SetInfo(value.slots);
    queue->SetUpgradeInfo(value.upgradeInfo);
    m_Info = value;
    m_HasInfo = true;
}

void ProductionBehaviour::SetData(const Data& value) {
    m_Data = value;
    ApplyPlacement(*this, value.tile);
    SetCompleted(value.completed);
    // The build time comes from the recipe, so SetInfo has to run before SetData; otherwise
    // buildTime keeps its earlier value. A first building takes build_time_first, any other
    // build_time.
    if (m_HasInfo) buildTime = value.isFirst ? m_Info.build_time_first : m_Info.build_time;
    m_BuildCompletedTime = value.buildCompletedTime;
    if (BaseProductionBehaviour* queue = baseProductionBehaviour()) queue->SetData(value.base_data);
}

void ProductionBehaviour::SetBuiltFromStart() {
    SetBuildCompletedTime(1);
    SetCompleted(true);
}

engine::Ref<BaseProductionBehaviour> ProductionBehaviour::ProductionQueue() {
    BaseProductionBehaviour* queue = GetComponent<BaseProductionBehaviour>();
    if (queue == nullptr) queue = gameObject()->AddComponent<BaseProductionBehaviour>();
    return engine::Ref<BaseProductionBehaviour>(queue);
}

void ProductionBehaviour::OnLeftLockedLand(MapObjectsManager& registry) {
    BaseProductionBehaviour* queue = GetComponent<BaseProductionBehaviour>();
    // An unfinished building stays out of the list; CompleteByTimer lists it when it is done.
    if (!isCompleted() || queue == nullptr) return;
    BaseProductionBehaviour::ListAndSort(registry.sortedBaseProductionBehaviours, *queue);
}

void ProductionBehaviour::OnPlaced(MapObjectsManager& registry) {
    BaseProductionBehaviour* queue = GetComponent<BaseProductionBehaviour>();
    if (!isCompleted() || queue == nullptr) return;
    registry.sortedBaseProductionBehaviours.emplace_back(queue);
    BaseProductionBehaviour::SortList(registry.sortedBaseProductionBehaviours);
}

void ProductionBehaviour::OnMoved(MapObjectsManager& registry) {
    // A move neither adds nor removes an entry, so sorting the existing ones again is enough.
    BaseProductionBehaviour::SortList(registry.sortedBaseProductionBehaviours);
}

void ProductionBehaviour::OnSold(MapObjectsManager& registry) {
    const BaseProductionBehaviour* queue = GetComponent<BaseProductionBehaviour>();
    // Compares by component, so other buildings' entries stay. With no queue on this object the
    // pointer is null, and the entries that match are those whose Ref gives null.
    std::erase_if(registry.sortedBaseProductionBehaviours,
                  [queue](const engine::Ref<BaseProductionBehaviour>& ref) { return ref.Get() == queue; });
}

// Only true changes the look. Passing false clears the flag and does not bring back the placement
// picture that Awake set up.
void ProductionBehaviour::SetCompleted(bool value) {
    if (value) {
        if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour()) {
            if (engine::Animator* animator = base->animator.Get()) animator->SetEnabled(true);
            // Undoes what Awake switched off, and does so before InitializeContent, so the content
            // is set up with the animator enabled and the skeleton allowed to replace the picture.
            base->hideSpriteBySkeletonAnimation = true;
            base->InitializeContent();
            if (const engine::SkeletonAnimation* skeleton = base->skeletonAnimation.Get();
                skeleton != nullptr && skeleton->hasData())
                base->UpdateDefaultSpriteBySkeletonAnimation();
        }
        // An active building waits for the settling frames before its collider is rebuilt. An
        // inactive one cannot run the coroutine, so its collider is rebuilt at once.
        if (isActiveAndEnabled()) {
            engine::Ref<ProductionBehaviour> self(this);
            StartCoroutine(MainManager::DelayedInvoke(
                               [self] {
                                   if (ProductionBehaviour* building = self.Get())
                                       if (MapObjectBehaviour* placement = building->mapObjectBehaviour())
                                           placement->ResetCollider(false, nullptr);
                               },
                               SETTLE_FRAMES),
                           "ResetCollider");
        } else if (MapObjectBehaviour* placement = mapObjectBehaviour()) {
            placement->ResetCollider(false, nullptr);
        }
    }
    // Set last, so during the steps above m_IsCompleted still holds the former value.
    m_IsCompleted = value;
}

void ProductionBehaviour::CheckIsFirst(bool isFirst) {
    buildTime = isFirst ? m_Info.build_time_first : m_Info.build_time;
}

void ProductionBehaviour::CompleteByTimer() {
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour()) base->CompleteEffectPlay();
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play(SOUND_COMPLETED);
    // Completion comes before listing, so the queue enters the registry's list when the building
    // already counts as completed.
    SetCompleted(true);
    if (MapObjectsManager* map = MapObjectsManager::Singleton()) {
        if (BaseProductionBehaviour* queue = baseProductionBehaviour()) {
            BaseProductionBehaviour::ListAndSort(map->sortedBaseProductionBehaviours, *queue);
        } else {
            engine::Log::Warning("ProductionBehaviour: building ", mapId(),
                                 " has no production queue to list");
        }
    }
    // The progress display is found by map id and removed even when there is no registry or no
    // queue to list.
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->RemoveProductionBuildProgressUI(mapId());
}

void ProductionBehaviour::CompleteByRuby(bool rubiesSpent) {
    if (WWWManager* www = WWWManager::Singleton()) www->Complete_ProductionByRuby(mapId());
    // Rubies taken for this request: an older reply must not bring them back.
    if (rubiesSpent)
        if (ProfileManager* profile = ProfileManager::Singleton()) profile->RecordRubySpend();
    // Cut to whole seconds, so 100.9 is stored as 100. CompleteByTimer leaves this time alone,
    // which is why it is set here before the shared completion steps run.
    m_BuildCompletedTime = static_cast<int>(std::trunc(ServerNow()));
    CompleteByTimer();
}

}  // namespace farm
