#pragma once
// BaseProductionBehaviour: the production queue of a production building and of the fisherman box.
// It sits beside the building's placement and visual components and keeps the recipes the player
// queued: they finish one after another against the server clock (at most one per frame), each
// shown as a small product object beside the building; finished products go into the storages
// when collected; the product in production can be finished at once for rubies; further slots
// are unlocked step by step; the Time flag of the building's kind shortens products queued after
// it was bought. Every change is applied here at once and reported by one command; the replies
// only pass the shared reply handling.
//
// Set-up order: the owner sets SetInfo and SetUpgradeInfo from the catalogue first, then SetData
// from the farm map records. Loading does not empty the queue: a reload first calls
// ResetFinishAllProductsTime (the fisherman box's queue outlives farm loads; buildings are made
// anew with every load).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/curve.h"
#include "engine/assets/template.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/farming/product_behaviour.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

class BaseMapObjectBehaviour;
class UpgradableBehaviour;

class BaseProductionBehaviour : public engine::Behaviour {
public:
    // The saved queue: extra slots unlocked and the queued products (farming_records.h).
    using Data = records::ProductionQueueData;
    // The flag upgrades of a building kind (farming_records.h); one record per kind, shared by
    // every building of the kind, so a flag bought in one counts in all.
    using UpgradeInfo = farm::UpgradeInfo;

    static constexpr const char* PRODUCTION_ANIMATION_CLIP_NAME = "production";
    static constexpr int m_AnimatorProduceB_ID = engine::Animator::StringToHash("produceB");
    // The depth step between two product positions.
    static constexpr float PRODUCTS_OFFSET_Z = 0.1f;

    // --- set by the template (or the owner) -----------------------------------------------------
    // The level component: its level is the number of extra slots unlocked, its steps the
    // prices of the extra slots. The visual component: map id, sprite, animator, skeleton.
    engine::Ref<UpgradableBehaviour> upgradableBehaviour;
    engine::Ref<BaseMapObjectBehaviour> baseMapObjectBehaviour;
    // The product object: a root the queue places, a child with the ProductBehaviour and its
    // icon renderer, a first child under the icon with the ready effect.
    std::shared_ptr<const engine::Template> productTemplate;
    // The flag marks over the building (switched by the fisherman box).
    engine::Ref<engine::GameObject> flags;
    // The ready-product jump: its length and its curves over 0..1 (an empty curve gives the
    // progress itself).
    float productJumpingTime = 0.5f;
    engine::AnimationCurve productJumpingEasingScaleX;
    engine::AnimationCurve productJumpingEasingScaleY;
    engine::AnimationCurve productJumpingEasingPositionY;

    // --- catalogue and saved state --------------------------------------------------------------
    // The slot record: the starting slots and one price per extra slot. Hands the prices to the
    // level component, loads the building's "production" clip when it has no skeleton data, and
    // spreads the product positions over the building's picture.
    void SetInfo(const records::Slots& value);
    const records::Slots& info() const { return m_Info; }
    // The kind's flag upgrades (none: no flags); recomputes which flags are owned (ResetData).
    void SetUpgradeInfo(std::shared_ptr<UpgradeInfo> value);
    const std::shared_ptr<UpgradeInfo>& upgradeInfo() const { return m_UpgradeInfo; }
    // Loads a saved queue: the level component's level, then every entry whose recipe the
    // catalogue holds (entries already due load finished); producing when the last is not due.
    void SetData(const Data& value);

    // --- the player's actions -------------------------------------------------------------------
    // Queues a recipe the player chose: sends "Crafting/buy_and_start" (bought) or
    // "Crafting/add_to_queue", starts producing from now on an idle building, adds the product
    // after the last queued one and takes the recipe's ingredients. A recipe the catalogue does not
    // hold is logged and queues nothing.
    void PlaceProduct(const std::string& name_id, bool bought);
    // Collects the finished products if the storages have room (speedUpSlotId: the sped-up slot,
    // -1 when not a speed-up; isFromMap: a tap on the building). From the map with no room the
    // storage-full dialog shows and the tap counts as handled (true). From the window or a
    // speed-up with no room the fly-up "MAP_OBJECT_FLYUP_TEXT_IS_FULL" shows, the products stay,
    // a speed-up is still reported without collection, and the result is false.
    bool TryCollect(int speedUpSlotId, bool isFromMap);
    // Collects every finished product and reports it ("Crafting/collect", or with a speed-up
    // slot "Crafting/speedup_recipe" with "collect" = "1"); a speed-up with nothing to collect is
    // reported without it. True when something was collected.
    bool Collect(int speedUpSlotId);
    // Finishes the product in production at once and moves every later one earlier by the same
    // time; the caller has taken speedUpPrice. The ruby spend is recorded with the request.
    void SpeedUp();
    // Unlocks the next slot ("Crafting/unlock_slot" with "slot_" + (slots + 1), the absolute
    // number); the caller has taken unlockPrice. A ruby price is recorded as a ruby spend.
    void MakeUpgrade();
    // Empties the queue and stops producing (the animator flag is left as it is).
    void ResetFinishAllProductsTime();

    // --- derived values -------------------------------------------------------------------------
    int maxSlots() const { return m_Info.maxSlots(); }
    // Starting slots plus the extra slots unlocked.
    int slots() const;
    bool hasFreeSlots() const { return static_cast<int>(productBehaviours.size()) < slots(); }
    // The queue position the next product takes: the number queued.
    int freeSlot() const { return static_cast<int>(productBehaviours.size()); }
    // The queue holds a product still counting down (at its front).
    bool canSpeedUp() const;
    // One item per finished product (recipe's name id and count), in queue order, not merged.
    std::vector<records::Item> drops() const;
    bool canCollect() const { return !drops().empty(); }
    // The front product's speed-up price; empty unless canSpeedUp.
    std::vector<records::Item> speedUpPrice() const;
    // The price of the next slot: the first item of the level component's next step (none at
    // the last step). The production window takes exactly this item before MakeUpgrade.
    std::optional<records::Item> unlockPrice() const;
    // The smallest slot number from 1 that no queued product uses.
    int slotNumber() const;
    // How long a recipe queued now would take: its time, shortened by the kind's Time flag when
    // owned.
    long long ProductionTime(const ProductBehaviour::Info& recipe) const;

    // --- state ----------------------------------------------------------------------------------
    // Seconds left on the product in production, refreshed every frame while producing.
    double leftTime = 0;
    // The queue: unfinished products by finish time first, then the finished ones; element 0 is
    // the product in production while any is unfinished.
    std::vector<engine::Ref<ProductBehaviour>> productBehaviours;
    // Server seconds at which the last queued product finishes; the next one starts there.
    double ts_FinishAll() const { return m_ts_FinishAll; }
    // A product is counting down; mirrored into the animator flag "produceB".
    bool isProducing() const { return m_IsProducing; }
    void SetProducing(bool value);
    // The production window's last selected recipe.
    int uiProductNumber = 0;
    // The ready-product jump.
    engine::Ref<ProductBehaviour> jumpingProduct;
    bool isProductJumping = false;
    double productJumpLastTime = 0;
    bool m_IsShieldPositionInited = false;

    // Raised after every change of the queue; true when a speed-up caused it.
    engine::Event<bool> OnChanged;

    // --- shared -----------------------------------------------------------------------------------
    // The order of the production list (MapObjectsManager::sortedBaseProductionBehaviours), as a
    // less-than: smaller world x first; at equal x, larger world y first.
    static bool Compare(const BaseProductionBehaviour& a, const BaseProductionBehaviour& b);
    // That list without its gone entries, the rest in Compare's order (stable).
    static void SortList(std::vector<engine::Ref<BaseProductionBehaviour>>& list);
    // `queue` joins the list unless it is listed already; then the list is sorted.
    static void ListAndSort(std::vector<engine::Ref<BaseProductionBehaviour>>& list,
                            BaseProductionBehaviour& queue);
    // The flag types in the upgrade window's order: Experience, Coins, Time.
    static const std::vector<UpgradeInfoType>& upgradeTypeList() {
        return ProductionUpgrades::upgradeTypeList();
    }
    // Reads the configuration's "production_upgrades_improves" into the per-type upgrade records;
    // nothing when the key is absent.
    static void InitStaticValues(const engine::JsonNode& config);

    static inline engine::JsonNode upgradesImproves;
    // The profile's "helicopter_upgrades" of the farm loaded last (its production upgrades).
    static inline engine::JsonNode jsonUpgradedList;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Finds the visual and level components beside this one and hooks the visual component's
    // skeleton and collider hooks (once).
    void Hook();
    // The level component, added beside this one when the template has none.
    UpgradableBehaviour* Levels();
    // Sends the speed-up of that slot (collecting with the pickups when given) and records it as
    // the last ruby spend.
    void SendSpeedUp(int slot, const WWWManager::Movings* pickups);
    // Makes a product of the recipe (none when the catalogue does not hold it): a new product (ts
    // 0) is timed after the last queued one; slot 0 takes slotNumber.
    ProductBehaviour* BaseProductAdd(const std::string& name_id, double ts, int slot);
    void LoadProduct(const ProductBehaviour::Data& entry);
    void Sort();
    void SortByStartTime();
    void ProductSetPosition(ProductBehaviour& product, int position) const;
    void CheckProductCollider(engine::Ref<ProductBehaviour> product);
    void StartJumpAnimation();
    engine::Task ProductJumpTransition(float time);
    void FinishProductJumpTransition();
    void UpdateJump(double now);
    void InitShieldPosition();
    // The building's map object: the parent of this component's object (the object itself when
    // it has no parent).
    engine::Transform* buildingTransform() const;
    std::uint64_t mapId() const;

    records::Slots m_Info;
    std::shared_ptr<UpgradeInfo> m_UpgradeInfo;
    double m_ts_FinishAll = 0;
    engine::Vector3 m_ProductsOffset{};
    bool m_IsProducing = false;
    engine::TaskHandle m_JumpTask;
    engine::EventToken m_SkeletonToken = 0;
};

inline const engine::RegisterReset baseProductionStatics(GameStatics(), "production upgrade records",
                                                         engine::ResetStage::State, [] {
                                                             BaseProductionBehaviour::upgradesImproves = {};
                                                             BaseProductionBehaviour::jsonUpgradedList = {};
                                                         });

}  // namespace farm
