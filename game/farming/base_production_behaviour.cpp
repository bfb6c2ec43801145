/*
 * Runs a building's production queue: it makes product objects from recipes, gives each a finish
 * time on the server clock, marks them produced as those times pass and collects them when the
 * storages have room. The shared state is productBehaviours and m_ts_FinishAll, the time at which
 * the last queued product ends. Sort keeps unfinished products in front, earliest first, so the
 * front is the one in work; Update, canSpeedUp and SpeedUp rely on that. SetInfo belongs before
 * SetData, because placing products uses the offset it computes. OnChanged tells listeners about
 * additions, finished products, collections and new slots.
 */
#include "game/farming/base_production_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_face.h"
#include "game/farming/product_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"

namespace farm {

namespace {

constexpr int FLYUP_FONT_SIZE = 42;
// A product's icon rests this high over its place when it does not jump.
constexpr float ICON_REST_Y = 0.25f;
// How close after a whole number of intervals a frame must fall for the ready product to jump.
constexpr double JUMP_WINDOW = 0.1;
// The wait in frames before CheckProductCollider first runs and between its further tries.
constexpr int CHECK_COLLIDER_FRAMES = 2;
constexpr const char* PRODUCT_TEMPLATE_NAME = "product";

std::string Text(std::string_view key, const std::string& argument) {
    if (const LocalizationManager* texts = LocalizationManager::Singleton())
        if (std::optional<std::string> text = texts->GetText(key, argument)) return *text;
    return LocalizationManager::MissingText(key);
}

std::string Text(std::string_view key) {
    if (const LocalizationManager* texts = LocalizationManager::Singleton())
        if (std::optional<std::string> text = texts->GetText(key)) return *text;
    return LocalizationManager::MissingText(key);
}

// The building name id of a storage: its building's, else the fixed one of its number.
std::string StorageNameId(const StorageEntity& storage) {
    if (const StorageBehaviour* building = storage.storageBehaviour())
        if (const BaseMapObjectBehaviour* base = building->mapObjectBehaviour.Get()) return base->name_id;
    // Compares addresses, so the argument must be the manager's own entity: a copy of the barn's
    // would come out as the silo.
    if (const StoragesManager* manager = StoragesManager::Singleton())
        if (&storage == &manager->storages[StoragesManager::BARN]) return "storage_barn";
    return "storage_silo";
}

// A curve without keys counts as linear: at progress 0.3 the value is 0.3.
float Evaluate(const engine::AnimationCurve& curve, float progress) {
    return curve.length() == 0 ? progress : curve.Evaluate(progress);
}

void RecordRubySpend() {
    if (ProfileManager* profile = ProfileManager::Singleton()) profile->RecordRubySpend();
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------------

void BaseProductionBehaviour::Awake() {
    Hook();
}

// Can be called repeatedly, from Awake and from Levels, so it does not matter whether Awake or
// SetInfo runs first. References already found are kept, and a token other than 0 shows that the
// listener is registered, which stops a second one from being added.
void BaseProductionBehaviour::Hook() {
    if (!baseMapObjectBehaviour) baseMapObjectBehaviour = GetComponent<BaseMapObjectBehaviour>();
    if (!upgradableBehaviour) upgradableBehaviour = GetComponent<UpgradableBehaviour>();
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr || m_SkeletonToken != 0) return;
    engine::Ref<BaseProductionBehaviour> self(this);
    // A rebuilt animator starts without the flag: set it again.
    m_SkeletonToken = base->OnUpdateSkeletonAnimator.Add([self] {
        if (BaseProductionBehaviour* queue = self.Get()) queue->SetProducing(queue->m_IsProducing);
    });
    // Assigned, not added, so it takes the place of an earlier handler. OnDestroy leaves it set;
    // its Ref then yields null and the call does nothing.
    base->OnResetColliderAfterUpdateAnimationsAction = [self] {
        if (BaseProductionBehaviour* queue = self.Get()) queue->InitShieldPosition();
    };
}

void BaseProductionBehaviour::OnDestroy() {
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get())
        base->OnUpdateSkeletonAnimator.Remove(m_SkeletonToken);
    m_SkeletonToken = 0;
}

// Adds the level component when there is none, so the callers use the result unchecked. The const
// readers slots() and unlockPrice() can't add one and handle null themselves.
UpgradableBehaviour* BaseProductionBehaviour::Levels() {
    Hook();
    if (!upgradableBehaviour) upgradableBehaviour = gameObject()->AddComponent<UpgradableBehaviour>();
    return upgradableBehaviour.Get();
}

void BaseProductionBehaviour::SetInfo(const records::Slots& value) {
    m_Info = value;
    // Levels() runs Hook, which fills baseMapObjectBehaviour. Reading that reference above this
    // line would give null on an object whose Awake has not run yet.
    Levels()->info = value.upgrades;

    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base != nullptr && !base->name_id.empty()) {
        const engine::SkeletonAnimation* skeleton = base->skeletonAnimation.Get();
        // A building with loaded skeleton data skips the clip. For the others the clip goes into
        // the override controller under its own name.
        if (skeleton == nullptr || !skeleton->hasData()) {
            if (auto clip = MainManager::LoadAnimation(base->name_id, PRODUCTION_ANIMATION_CLIP_NAME))
                if (engine::AnimatorOverrideController* overrides = base->animatorOverrideController())
                    overrides->SetClip(clip->name, clip);
        }
    }

    m_ProductsOffset = {0, 0, 0};
    const int max = maxSlots();
    const engine::SpriteRenderer* sprite = base != nullptr ? base->spriteRenderer.Get() : nullptr;
    // One step is half the sprite's size divided over max - 1 steps. A sprite 4 wide and 2 high
    // with 5 slots gives 2 / 4 = 0.5 and 1 / 4 = 0.25, so position 4 lies at (2, 1), the upper
    // right corner seen from the centre. A single slot would divide by zero and keeps the zero
    // offset.
    if (max >= 2 && sprite != nullptr) {
        const engine::Bounds b = sprite->bounds();
        const float steps = static_cast<float>(max - 1);
        m_ProductsOffset = {(b.max().x - b.center.x) / steps, (b.center.y - b.min().y) / steps, 0};
    }
}

void BaseProductionBehaviour::SetUpgradeInfo(std::shared_ptr<UpgradeInfo> value) {
    m_UpgradeInfo = std::move(value);
    // Tests the member because the parameter is empty after the move. Null is allowed:
    // ProductionTime then returns the recipe's plain time.
    if (m_UpgradeInfo) m_UpgradeInfo->ResetData();
}

void BaseProductionBehaviour::SetData(const Data& value) {
    Levels()->SetLvl(value.lvl);
    for (const ProductBehaviour::Data& entry : value.queue) LoadProduct(entry);
    // Has to follow the loop, since LoadProduct raises m_ts_FinishAll to the latest finish time.
    // With nothing loaded into a fresh queue it stays 0 and the building is idle. The loop adds to
    // the queue and does not empty it first.
    SetProducing(m_ts_FinishAll >= ServerNow());
    Sort();
    OnChanged.Invoke(false);
}

void BaseProductionBehaviour::LoadProduct(const ProductBehaviour::Data& entry) {
    ProductBehaviour* product = BaseProductAdd(entry.name_id, entry.ts, entry.slot);
    if (product == nullptr) return;
    // The entries may come in any order: finish times 100, 300 and 200 leave 300.
    m_ts_FinishAll = std::max(m_ts_FinishAll, entry.ts);
    if (ServerNow() >= entry.ts) product->SetProduced(true);
}

// --- derived values -------------------------------------------------------------------------------

int BaseProductionBehaviour::slots() const {
    const UpgradableBehaviour* levels = upgradableBehaviour.Get();
    return m_Info.slots_start + (levels != nullptr ? levels->lvl() : 0);
}

// Relies on Sort's order: when the front is produced, no unfinished product stands behind it.
bool BaseProductionBehaviour::canSpeedUp() const {
    if (productBehaviours.empty()) return false;
    const ProductBehaviour* front = productBehaviours.front().Get();
    return front != nullptr && !front->isProduced();
}

// One entry for each produced product; equal items are not added together.
std::vector<records::Item> BaseProductionBehaviour::drops() const {
    std::vector<records::Item> out;
    for (const engine::Ref<ProductBehaviour>& ref : productBehaviours)
        if (const ProductBehaviour* product = ref.Get(); product != nullptr && product->isProduced())
            out.push_back(product->info().item());
    return out;
}

std::vector<records::Item> BaseProductionBehaviour::speedUpPrice() const {
    // This test also guards the front() below against an empty queue and a null reference.
    if (!canSpeedUp()) return {};
    return productBehaviours.front()->info().speed_up;
}

// Only the first item of the price counts; no level component or an empty price gives no value.
std::optional<records::Item> BaseProductionBehaviour::unlockPrice() const {
    const UpgradableBehaviour* levels = upgradableBehaviour.Get();
    if (levels == nullptr || levels->upgradeItems().empty()) return std::nullopt;
    return levels->upgradeItems().front();
}

// Returns the smallest free number from 1 up: with 1 and 3 in use it gives 2. The search ends
// because the queue is finite. 0 can't come out, which leaves it free to mean "choose one" in
// BaseProductAdd.
int BaseProductionBehaviour::slotNumber() const {
    for (int number = 1;; ++number) {
        const bool used = std::any_of(productBehaviours.begin(), productBehaviours.end(),
                                      [number](const engine::Ref<ProductBehaviour>& ref) {
                                          return ref.Get() != nullptr && ref->slot == number;
                                      });
        if (!used) return number;
    }
}

// The result goes into a product's finish time when it is queued, so a time upgrade made later
// does not change products already waiting.
long long BaseProductionBehaviour::ProductionTime(const ProductBehaviour::Info& recipe) const {
    const long long seconds = recipe.time;
    if (!m_UpgradeInfo) return seconds;
    const UpgradeInfoItem* time = m_UpgradeInfo->Find(UpgradeInfoType::Time);
    if (time == nullptr || !time->isUpgraded) return seconds;
    return ProductionUpgrades::ReducedTime(seconds, time->staticInfo.upgradeValue);
}

// The flag is kept even when there is no animator; the listener added in Hook applies it again
// once the skeleton animator is rebuilt.
void BaseProductionBehaviour::SetProducing(bool value) {
    m_IsProducing = value;
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get())
        if (engine::Animator* animator = base->animator.Get())
            animator->SetBool(m_AnimatorProduceB_ID, value);
}

// --- the queue ------------------------------------------------------------------------------------

engine::Transform* BaseProductionBehaviour::buildingTransform() const {
    engine::Transform* parent = transform()->parent();
    return parent != nullptr ? parent : transform();
}

std::uint64_t BaseProductionBehaviour::mapId() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    return base != nullptr ? base->map_id : 0;
}

// A ts of 0 means a newly started product whose time is computed here, and a slot of 0 means a
// number is chosen here; LoadProduct passes the saved values. Every null return comes before the
// queue and m_ts_FinishAll are touched, so a failed call leaves both as they were.
ProductBehaviour* BaseProductionBehaviour::BaseProductAdd(const std::string& name_id, double ts, int slot) {
    const MainManager* main = MainManager::Singleton();
    const ProductBehaviour::Info* recipe =
        main != nullptr ? main->tables().products_info.Find(name_id) : nullptr;
    if (recipe == nullptr) {
        engine::Log::Warning("BaseProductionBehaviour: no recipe \"", name_id,
                             "\" in the catalogue; no product");
        return nullptr;
    }

    engine::Transform* building = buildingTransform();
    engine::GameObject* object = nullptr;
    // Objects made in code (the fisherman box) take the built-in product template.
    if (!productTemplate) productTemplate = MainManager::LoadTemplate(PRODUCT_TEMPLATE_NAME);
    if (productTemplate) {
        object = productTemplate->Instantiate(building);
    } else {
        // Without a template the product is a bare icon (its effect child stays absent).
        object = engine::GameObject::Create(name_id, building);
        engine::GameObject* icon = engine::GameObject::Create("icon", object->transform());
        icon->AddComponent<ProductBehaviour>()->iconRenderer = icon->AddComponent<engine::SpriteRenderer>();
    }
    ProductBehaviour* product =
        object != nullptr ? object->GetComponentInChildren<ProductBehaviour>(true) : nullptr;
    if (product == nullptr) {
        engine::Log::Error("BaseProductionBehaviour: the product template has no product component");
        if (object != nullptr) engine::Destroy(object);
        return nullptr;
    }
    product->SetInfo(*recipe);
    product->SetProduced(false);

    if (const TutorialFace* tutorial = TutorialFace::Singleton();
        tutorial != nullptr && tutorial->m_IsTutorial) {
        // The check runs some frames later, when the product may be gone, so the lambda holds a
        // Ref to it.
        engine::Ref<ProductBehaviour> ref(product);
        if (isActiveAndEnabled())
            StartCoroutine(
                MainManager::DelayedInvoke([this, ref] { CheckProductCollider(ref); }, CHECK_COLLIDER_FRAMES),
                "CheckProductCollider");
    }

    // Products are made one after the other, each starting when the last one ends. With
    // m_ts_FinishAll at 1000, a 60 second recipe ends at 1060, and a 30 second one queued next
    // ends at 1090.
    if (ts == 0) {
        ts = m_ts_FinishAll + static_cast<double>(ProductionTime(*recipe));
        m_ts_FinishAll = ts;
    }
    product->ts = ts;
    // slotNumber() searches the queue, so the product must not be in it yet; its own slot value
    // could otherwise count as used.
    product->slot = slot != 0 ? slot : slotNumber();

    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (const engine::SpriteRenderer* sprite = base != nullptr ? base->spriteRenderer.Get() : nullptr)
        product->SetSortingOrder(sprite->sortingOrder());

    // Counted before the product joins, so the first product gets position 0, the one UpdateJump
    // looks for.
    const int count = static_cast<int>(productBehaviours.size());
    product->positionIndex = count;
    ProductSetPosition(*product, count);
    productBehaviours.emplace_back(product);

    // A building mirrored by a negative x scale mirrors its children too; flipping the icon
    // cancels that.
    if (engine::SpriteRenderer* icon = product->iconRenderer.Get())
        icon->SetFlipX(!(building->localScale().x > 0));
    return product;
}

void BaseProductionBehaviour::ProductSetPosition(ProductBehaviour& product, int position) const {
    const float k = static_cast<float>(position);
    // Each position has a depth of its own, which shrinks as the position rises: with 5 slots,
    // position 0 gets 5 times PRODUCTS_OFFSET_Z and position 4 gets it once.
    const float depth = PRODUCTS_OFFSET_Z * static_cast<float>(maxSlots() - position);
    product.productObject()->transform()->SetLocalPosition(
        {m_ProductsOffset.x * k, m_ProductsOffset.y * k, m_ProductsOffset.z * k - depth});
}

// Unfinished products come first by finish time, then the produced ones in no fixed order. A
// produced 30 followed by unfinished 20 and 10 becomes 10, 20, 30. Only the list changes; the
// objects keep their places on the building until SortByStartTime runs.
void BaseProductionBehaviour::Sort() {
    std::vector<engine::Ref<ProductBehaviour>>& list = productBehaviours;
    // Dropped first, because the comparisons below dereference every entry.
    std::erase_if(list, [](const engine::Ref<ProductBehaviour>& ref) { return ref.Get() == nullptr; });
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ProductBehaviour* c = list[i].Get();
        for (std::size_t j = i + 1; j < n; ++j) {
            const ProductBehaviour* e = list[j].Get();
            const bool finishedFirst = c->isProduced() && !e->isProduced();
            const bool earlier = !c->isProduced() && !e->isProduced() && e->ts < c->ts;
            if (finishedFirst || earlier) {
                std::swap(list[i], list[j]);
                // After the swap, place i holds e. Without this, the rest of the pass would
                // compare against the product that was moved away.
                c = e;
            }
        }
    }
}

// Places products on the building by their finish time, without regard to whether they are
// produced, which Sort's order can't give. It works on a list of its own and leaves the queue's
// order alone. Each product goes before the first one with a later time, so equal times keep their
// queue order.
void BaseProductionBehaviour::SortByStartTime() {
    std::vector<ProductBehaviour*> laid;
    for (const engine::Ref<ProductBehaviour>& ref : productBehaviours) {
        ProductBehaviour* product = ref.Get();
        if (product == nullptr) continue;
        const auto later = std::find_if(laid.begin(), laid.end(), [product](const ProductBehaviour* other) {
            return other->ts > product->ts;
        });
        laid.insert(later, product);
    }
    for (std::size_t k = 0; k < laid.size(); ++k) ProductSetPosition(*laid[k], static_cast<int>(k));
}

void BaseProductionBehaviour::PlaceProduct(const std::string& name_id, bool bought) {
    const MainManager* main = MainManager::Singleton();
    const ProductBehaviour::Info* recipe =
        main != nullptr ? main->tables().products_info.Find(name_id) : nullptr;
    if (recipe == nullptr) {
        engine::Log::Warning("BaseProductionBehaviour.PlaceProduct: no recipe \"", name_id,
                             "\" in the catalogue; nothing queued or sent");
        return;
    }
    if (WWWManager* www = WWWManager::Singleton()) {
        www->Start_Production(mapId(), name_id, bought);
        // The missing ingredients were bought for rubies with this request.
        if (bought) RecordRubySpend();
    }
    // An idle queue restarts from now, because its last finish time may be long past. With that
    // time at 1000 and now at 5000, a 60 second product ends at 5060; without the restart it would
    // end at 1060 and count as due at once. A busy queue keeps its time, so the new product waits
    // its turn.
    if (!m_IsProducing) {
        m_ts_FinishAll = ServerNow();
        SetProducing(true);
    }
    const std::vector<records::Item> consume = recipe->consume;
    BaseProductAdd(name_id, 0, 0);
    if (ProfileManager* profile = ProfileManager::Singleton()) profile->TakeItems(consume);
    Sort();
    OnChanged.Invoke(false);
}

// speedUpSlotId is -1 for plain collecting, otherwise the slot that SpeedUp has just finished.
bool BaseProductionBehaviour::TryCollect(int speedUpSlotId, bool isFromMap) {
    const std::vector<records::Item> items = drops();
    const ProfileManager* profile = ProfileManager::Singleton();
    // Returns true although nothing was collected or sent, so true alone does not mean that
    // products left the queue.
    if (isFromMap && profile != nullptr && !profile->HasPlaces(items, true)) return true;
    const StorageEntity* full = profile != nullptr ? profile->FullStorage(items) : nullptr;
    if (full == nullptr) return Collect(speedUpSlotId);

    if (MapObjectsManager* map = MapObjectsManager::Singleton()) {
        const std::string text = Text("MAP_OBJECT_FLYUP_TEXT_IS_FULL", Text(StorageNameId(*full)));
        map->InstateFlying(text, buildingTransform()->gameObject(), FLYUP_FONT_SIZE);
    }
    // SpeedUp has already moved the local times forward, so the server is told of it even though
    // the products stay on the building.
    if (speedUpSlotId != -1) SendSpeedUp(speedUpSlotId, nullptr);
    return false;
}

// pickups is null when the speed-up collected nothing. Without a server client neither the request
// nor the ruby spending is recorded.
void BaseProductionBehaviour::SendSpeedUp(int slot, const WWWManager::Movings* pickups) {
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr) return;
    www->SpeedUp_Production(mapId(), slot, pickups);
    // The rubies of the speed-up are reported by this request.
    RecordRubySpend();
}

bool BaseProductionBehaviour::Collect(int speedUpSlotId) {
    WWWManager::Movings pickups;
    bool collected = false;
    // The iterator is moved by hand because erase already returns the following element; a step in
    // the loop header would skip one after each removal.
    for (auto it = productBehaviours.begin(); it != productBehaviours.end();) {
        ProductBehaviour* product = it->Get();
        if (product == nullptr || !product->isProduced()) {
            ++it;
            continue;
        }
        WWWManager::Movings icons = product->Collect();
        pickups.insert(pickups.end(), icons.begin(), icons.end());
        it = productBehaviours.erase(it);
        collected = true;
    }
    // Closes the gaps that the collected products leave on the building.
    SortByStartTime();

    if (collected) {
        if (AudioManager* audio = AudioManager::Singleton()) audio->Play("production_drop_product");
        // One request covers both cases: a speed-up carries the pickups itself, so no separate
        // collect request follows it.
        if (speedUpSlotId == -1) {
            if (WWWManager* www = WWWManager::Singleton()) www->Collect_Production(mapId(), pickups);
        } else {
            SendSpeedUp(speedUpSlotId, &pickups);
        }
        // The argument is true when a speed-up caused the change, as in SpeedUp itself.
        OnChanged.Invoke(speedUpSlotId != -1);
    } else if (speedUpSlotId != -1) {
        SendSpeedUp(speedUpSlotId, nullptr);
    }
    return collected;
}

void BaseProductionBehaviour::SpeedUp() {
    Sort();
    if (productBehaviours.empty()) {
        engine::Log::Warning("BaseProductionBehaviour.SpeedUp: the queue is empty");
        return;
    }
    ProductBehaviour* head = productBehaviours.front().Get();
    // Every unfinished product moves forward by the head's remaining time, which keeps the gaps
    // between them. At 1000, finish times 1040 and 1100 give a shift of 40 and become 1000 and
    // 1060. The lower bound of 0 keeps an overdue head from pushing the others later.
    const double shift = std::max(head->ts - ServerNow(), 0.0);
    for (const engine::Ref<ProductBehaviour>& ref : productBehaviours)
        if (ProductBehaviour* product = ref.Get(); product != nullptr && !product->isProduced())
            product->ts -= shift;
    m_ts_FinishAll -= shift;
    // Comes after the loop, which skips produced products: marked earlier, the head would keep its
    // old finish time.
    head->SetProduced(true);
    // Read before TryCollect, which may remove the product from the queue.
    const int slot = head->slot;
    Sort();
    OnChanged.Invoke(true);
    TryCollect(slot, false);
}

void BaseProductionBehaviour::MakeUpgrade() {
    UpgradableBehaviour* levels = Levels();
    if (!levels->HasNextUpgrade()) {
        engine::Log::Warning("BaseProductionBehaviour.MakeUpgrade: every slot is unlocked; nothing sent");
        return;
    }
    // The price and slots() + 1 describe the slot being bought only until the level rises. With 2
    // starting slots and 1 bought, the request names slot 4; after the upgrade both would speak of
    // the slot after it.
    const std::optional<records::Item> price = unlockPrice();
    if (WWWManager* www = WWWManager::Singleton()) {
        www->UnlockSlots_Production(mapId(), slots() + 1);
        if (price && price->name_id == MainManager::NAME_ID_RUBY) RecordRubySpend();
    }
    levels->MakeUpgrade();
    OnChanged.Invoke(false);
}

void BaseProductionBehaviour::ResetFinishAllProductsTime() {
    // Back at 0, so a following SetData takes the latest time from its own entries alone.
    // OnChanged is not invoked here.
    m_ts_FinishAll = 0;
    m_IsProducing = false;
    while (!productBehaviours.empty()) {
        if (ProductBehaviour* product = productBehaviours.front().Get())
            engine::Destroy(product->productObject());
        productBehaviours.erase(productBehaviours.begin());
    }
}

// --- every frame ----------------------------------------------------------------------------------

void BaseProductionBehaviour::Update() {
    const double now = ServerNow();
    // Runs before the producing test, because a queue that has finished its work still has
    // produced products that jump.
    UpdateJump(now);

    if (!m_IsProducing) return;
    // The front is dereferenced below without a null test, so dead references have to go first.
    std::erase_if(productBehaviours,
                  [](const engine::Ref<ProductBehaviour>& ref) { return ref.Get() == nullptr; });
    if (!productBehaviours.empty() && !productBehaviours.front()->isProduced()) {
        ProductBehaviour* front = productBehaviours.front().Get();
        leftTime = std::max(front->ts - now, 0.0);
        if (leftTime == 0) {
            // One product per frame: several that are due finish in consecutive frames.
            front->SetProduced(true);
            Sort();
            OnChanged.Invoke(false);
        }
    }
    // Sort moves a finished product behind the unfinished ones, so a produced front means that no
    // work is left.
    if (productBehaviours.empty() || productBehaviours.front()->isProduced()) SetProducing(false);
}

void BaseProductionBehaviour::UpdateJump(double now) {
    const MainManager* main = MainManager::Singleton();
    const double interval = main != nullptr ? main->settings.product_jump_animation_interval : 0;
    // Written as a negation so that an interval that is not a number stops here too, along with 0,
    // the value used without a main manager.
    if (!(interval > 0) || productBehaviours.empty() || now < productJumpLastTime + interval) return;
    const auto first = std::find_if(productBehaviours.begin(), productBehaviours.end(),
                                    [](const engine::Ref<ProductBehaviour>& ref) {
                                        return ref.Get() != nullptr && ref->positionIndex == 0;
                                    });
    if (first == productBehaviours.end()) return;
    ProductBehaviour* product = first->Get();
    if (!product->isProduced()) return;
    // Before the first jump, time counts from the product's finish; later, from one interval after
    // the last jump. With an interval of 5, a product finished 10.05 seconds ago has k = 2 and
    // 0.05 left over, so it jumps; at 12 seconds 2 are left over, and it waits for the next whole
    // interval.
    const double t = productJumpLastTime != 0 ? now - productJumpLastTime - interval : now - product->ts;
    const double k = std::floor(t / interval);
    const float whole = static_cast<float>(interval * k);
    if (t - whole <= JUMP_WINDOW) {
        jumpingProduct = product;
        StartJumpAnimation();
    }
}

void BaseProductionBehaviour::StartJumpAnimation() {
    if (isProductJumping) StopCoroutine(m_JumpTask);
    ProductBehaviour* product = jumpingProduct.Get();
    if (product == nullptr || !product->gameObject()->activeInHierarchy() || !isActiveAndEnabled()) return;
    m_JumpTask = StartCoroutine(ProductJumpTransition(productJumpingTime), "ProductJumpTransition");
    // Set only when a jump really starts. After the early return above the old time stays, so the
    // next frame inside the window tries again.
    productJumpLastTime = ServerNow();
}

engine::Task BaseProductionBehaviour::ProductJumpTransition(float time) {
    isProductJumping = true;
    float progress = 0;
    // Only x is used from the start position; the height comes from the curve plus the rest
    // height.
    const engine::Vector3 start =
        jumpingProduct ? jumpingProduct->transform()->localPosition() : engine::Vector3{};
    const MapObjectBehaviour* placement = GetComponent<MapObjectBehaviour>();
    const bool rotated = placement != nullptr && placement->isRotated;
    while (true) {
        co_await engine::NextFrame();
        // Read again after every wait, since the product can be collected or destroyed between two
        // frames.
        ProductBehaviour* product = jumpingProduct.Get();
        if (product == nullptr) break;
        // A duration of 0 or less finishes in a single step and avoids the division; the cap at 1
        // keeps a long frame from running past the curves' end.
        progress = time > 0 ? std::min(progress + engine::Time::deltaTime() / time, 1.0f) : 1.0f;
        const float sx = Evaluate(productJumpingEasingScaleX, progress);
        const float sy = Evaluate(productJumpingEasingScaleY, progress);
        const float py = Evaluate(productJumpingEasingPositionY, progress) + ICON_REST_Y;
        product->transform()->SetLocalScale({sx, sy, 0});
        product->transform()->SetLocalPosition({start.x, py, 0});
        if (engine::SpriteRenderer* icon = product->iconRenderer.Get()) icon->SetFlipX(rotated);
        if (progress >= 1) break;
    }
    FinishProductJumpTransition();
}

// Also runs when the product vanished during the jump, so isProductJumping does not stay set. The
// scale returns to 1 on all axes, z included, which the jump held at 0.
void BaseProductionBehaviour::FinishProductJumpTransition() {
    m_JumpTask = {};
    if (ProductBehaviour* product = jumpingProduct.Get()) {
        product->transform()->SetLocalScale({1, 1, 1});
        product->transform()->SetLocalPosition({0, ICON_REST_Y, 0});
        if (const MapObjectBehaviour* placement = GetComponent<MapObjectBehaviour>())
            if (engine::SpriteRenderer* icon = product->iconRenderer.Get())
                icon->SetFlipX(placement->isRotated);
    }
    isProductJumping = false;
    jumpingProduct = nullptr;
}

// --- tutorial and shield --------------------------------------------------------------------------

void BaseProductionBehaviour::CheckProductCollider(engine::Ref<ProductBehaviour> ref) {
    ProductBehaviour* product = ref.Get();
    if (product == nullptr) return;
    auto* box = product->productObject()->GetComponentInChildren<engine::BoxCollider2D>(true);
    auto* polygon =
        buildingTransform()->gameObject()->GetComponentInChildren<engine::PolygonCollider2D>(true);
    if (box != nullptr && polygon != nullptr) {
        // The product's tap area follows the building's while the tutorial locks the input.
        box->SetEnabled(polygon->enabled());
        return;
    }
    if (isActiveAndEnabled())
        StartCoroutine(
            MainManager::DelayedInvoke([this, ref] { CheckProductCollider(ref); }, CHECK_COLLIDER_FRAMES),
            "CheckProductCollider");
}

void BaseProductionBehaviour::InitShieldPosition() {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const engine::SpriteRenderer* sprite = base != nullptr ? base->spriteRenderer.Get() : nullptr;
    // Done once the sprite is loaded, or straight away when the object is inactive in the scene.
    // The flag is only ever raised here.
    if ((sprite != nullptr && sprite->sprite() != nullptr) || !gameObject()->activeInHierarchy())
        m_IsShieldPositionInited = true;
}

// --- shared ---------------------------------------------------------------------------------------

bool BaseProductionBehaviour::Compare(const BaseProductionBehaviour& a, const BaseProductionBehaviour& b) {
    const engine::Vector3 pa = a.transform()->position();
    const engine::Vector3 pb = b.transform()->position();
    if (pa.x != pb.x) return pa.x < pb.x;
    return pa.y > pb.y;
}

void BaseProductionBehaviour::SortList(std::vector<engine::Ref<BaseProductionBehaviour>>& list) {
    // Compare takes references, so dead entries must go before the sort. The stable sort keeps
    // queues at the same position in their earlier order.
    std::erase_if(list, [](const engine::Ref<BaseProductionBehaviour>& ref) { return ref.Get() == nullptr; });
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return Compare(*a, *b); });
}

void BaseProductionBehaviour::ListAndSort(std::vector<engine::Ref<BaseProductionBehaviour>>& list,
                                          BaseProductionBehaviour& queue) {
    // Adding the same queue twice leaves one entry, but the list is still sorted again, which
    // picks up a building that has moved.
    if (std::none_of(list.begin(), list.end(), [&queue](const auto& ref) { return ref.Get() == &queue; }))
        list.emplace_back(&queue);
    SortList(list);
}

void BaseProductionBehaviour::InitStaticValues(const engine::JsonNode& config) {
    const engine::JsonNode improves = config["production_upgrades_improves"];
    // A configuration without this node leaves the earlier values in place, and ProductionUpgrades
    // is not called either.
    if (improves.IsNone()) return;
    upgradesImproves = improves;
    ProductionUpgrades::InitStaticValues(config);
    engine::Log::Debug("BaseProductionBehaviour.InitStaticValues");
}

}  // namespace farm
