// The animals' feeding component, the farm animal with its ages, and the animals' name ids.
//
// A feeding runs in two halves that may finish in either order: the request goes out when the
// eating starts, the drops and experience come when the eating reaches its drop moment. The flag
// m_ResponceRecieved settles which half adds the experience: a reply that came first already
// carries it in its profile, so the end of eating adds only the goods; an eating that ends first
// adds both, and the reply then refreshes the HUD's counter.

#include "game/farming/animal_behaviour.h"
#include "game/core/farm_state.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_face.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"
#include "game/records/statics.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {

constexpr const char* SORTING_LAYER_SKY = "Sky";
constexpr const char* SORTING_LAYER_DEFAULT = "Default";
constexpr const char* TAG_RARE_ANIMAL = "RareAnimal";
// Applied to both the Animator and the skeleton in AnimalBehaviour::SetInfo;
// ResetNormalSpeedOfAnimation puts both back to 1.
constexpr float IDLE_SPEED_AT_START = 0.1f;
const std::vector<std::string> ANIMAL_CLIPS = {"eat", "idle"};

// Gives 0 when no profile exists, so speedUpByLvlUp is then false for an animal with plvl 0 or
// more.
int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Find();
    return profile ? profile->level() : 0;
}

const engine::RegisterReset animalStaticsReset(GameStatics(), "animal statics", engine::ResetStage::State,
                                               [] { ResetAnimalStatics(); });

}  // namespace

// With lastDelay at 0 the next animal's wake-up delay is its random part alone, and clearing
// isFairOnShow lets the fair hint be scheduled again.
void ResetAnimalStatics() {
    AnimalBehaviour::lastDelay = 0;
    AnimalBehaviour::isFairOnShow = false;
}

// --- the feeding component ---------------------------------------------------------------------

BaseMapObjectBehaviour* BaseAnimalBehaviour::baseMapObject() const {
    return GetComponent<BaseMapObjectBehaviour>();
}

// SetInfo and SetData both call this, so either may come first. The flag is set before the lookup:
// the placement component must already be on the object at the first call, because a later call
// does not search again.
void BaseAnimalBehaviour::Bind() {
    if (m_Bound) return;
    m_Bound = true;
    MapObjectBehaviour* placement = GetComponent<MapObjectBehaviour>();
    mapObjectBehaviour = placement;
    if (placement == nullptr) return;
    // The hooks are stored in the placement component, so they hold a Ref and test it on each run
    // instead of keeping a bare pointer to this component.
    engine::Ref<BaseAnimalBehaviour> self(this);
    placement->OnRotationAction = [self](bool mirrored) {
        if (BaseAnimalBehaviour* animal = self.Get())
            if (engine::SpriteRenderer* icon = animal->foodSpriteRenderer.Get()) icon->SetFlipX(mirrored);
    };
    placement->OnUpdateSortingLayer = [self] {
        BaseAnimalBehaviour* animal = self.Get();
        engine::SpriteRenderer* icon = animal ? animal->foodSpriteRenderer.Get() : nullptr;
        if (icon == nullptr) return;
        icon->SetSortingLayerName(SORTING_LAYER_SKY);
        if (engine::Transform* bubble = icon->transform()->parent())
            if (auto* sprite = bubble->gameObject()->GetComponent<engine::SpriteRenderer>())
                sprite->SetSortingLayerName(SORTING_LAYER_DEFAULT);
    };
}

// Leaves the food and leftTime alone; the food comes from SetInfo or UpdateAge, and leftTime is
// worked out from ts by the next Update, canFeed or canSpeedUp.
void BaseAnimalBehaviour::SetData(const Data& value) {
    Bind();
    ApplyPlacement(*this, value);
    feedings = value.feedings;
    ts = value.ts;
    plvl = value.plvl;
}

// Position and rotation are read from the live placement, so an animal that was moved is recorded
// where it stands now. A missing component leaves its fields at the record's defaults.
BaseAnimalBehaviour::Data BaseAnimalBehaviour::data() const {
    records::MapObjectData tile;
    if (const BaseMapObjectBehaviour* base = baseMapObject()) {
        tile.map_id = base->map_id;
        tile.name_id = base->name_id;
    }
    if (const MapObjectBehaviour* placement = mapObjectBehaviour.Get()) {
        tile.x = placement->m_BottomIndexes.x;
        tile.y = placement->m_BottomIndexes.y;
        tile.r = placement->isRotated;
    }
    return Data(tile, feedings, ts, plvl);
}

// The food is stored even when there is no icon to show it, since feeding times, drops and
// experience are read from m_Food. An empty name id clears the icon.
void BaseAnimalBehaviour::SetFood(const Food& value) {
    m_Food = value;
    if (engine::SpriteRenderer* icon = foodSpriteRenderer.Get())
        icon->SetSprite(value.name_id.empty() ? nullptr : MainManager::LoadSpriteIcon(value.name_id));
}

void BaseAnimalBehaviour::FollowDepth(float z) {
    engine::SpriteRenderer* ground = ground0SpriteRenderer.Get();
    if (ground == nullptr) return;
    engine::Vector3 local = ground->transform()->localPosition();
    local.z = z;
    ground->transform()->SetLocalPosition(local);
}

// The flag is kept as well as applied, because SetGround switches the ground renderers again and
// needs it to restore the hidden state.
void BaseAnimalBehaviour::SetOnGrass(bool value) {
    m_OnGrass = value;
    if (engine::SpriteRenderer* ground = ground0SpriteRenderer.Get()) ground->SetEnabled(!value);
}

bool BaseAnimalBehaviour::isRareAnimal() const {
    return gameObject()->tag == TAG_RARE_ANIMAL;
}

// Clamped at zero: with ts 100 and server time 70 the result is 30, with server time 130 it is 0
// and not -30.
void BaseAnimalBehaviour::RefreshLeftTime() {
    leftTime = std::max(ts - ServerNow(), 0.0);
}

bool BaseAnimalBehaviour::canFeed() {
    RefreshLeftTime();
    return leftTime <= 0 && !isEating();
}

bool BaseAnimalBehaviour::canSpeedUp() {
    RefreshLeftTime();
    return leftTime > 0 && !isEating() && !isWaitResponse;
}

// Strictly below: a waiting begun at level 4 qualifies once the player is level 5, one begun at
// level 5 does not.
bool BaseAnimalBehaviour::speedUpByLvlUp() const {
    return plvl < PlayerLevel();
}

// Counts the feeding about to happen, so it has to be read before feedings goes up: with 6
// feedings done it asks for drop number 7. It also depends on the current food, so any switch of
// food must come first.
std::vector<BaseAnimalBehaviour::Item> BaseAnimalBehaviour::drops() const {
    return ProfileManager::GetDrops(m_Food.drop_resources, feedings + 1, 0);
}

// The callback runs before the time is computed because it may replace m_Food, and the new
// interval must be that of the food really eaten. For a guest the largest double keeps leftTime
// above zero, so canFeed stays false.
void BaseAnimalBehaviour::ChangeTS() {
    if (CheckFoodBeforeUpdateTSCallback) CheckFoodBeforeUpdateTSCallback();
    // A guest feeds each animal once per visit.
    ts = IsVisiting() ? std::numeric_limits<double>::max() : ServerNow() + m_Food.time;
}

// ChangeTS comes first so that EatBase takes its drops from the food the callback may just have
// switched to.
void BaseAnimalBehaviour::Feed() {
    ChangeTS();
    EatBase(nullptr, false);
}

// The new waiting counts from now and does not add what was left: with 40 s remaining and a food
// time of 300 s, the animal waits 300 s, not 340.
void BaseAnimalBehaviour::SpeedUp(const HelpData* help) {
    ChangeTS();
    EatBase(help, true);
}

// Starts the eating and ties the two halves together. The state becomes Eat before the request
// goes out, so a reply handled at once is treated as arriving during the eating.
void BaseAnimalBehaviour::EatBase(const HelpData* help, bool speed) {
    m_State = State::Eat;
    BaseMapObjectBehaviour* base = baseMapObject();
    if (base != nullptr)
        if (engine::Animator* animator = base->animator.Get()) animator->SetTrigger(m_AnimatorEatT_ID);

    const std::string nameId = base ? base->name_id : std::string();
    // The drop moment comes from the drop time table under the short name id; failing that, the
    // length of the "eat" clip is used, and 0 when there is no visual component either.
    float delay = 0;
    const MainManager* main = MainManager::Find();
    if (const float* dropTime =
            main ? main->tables().animals_drop_time.Find(AnimalBehaviour::TryShortNameId(nameId)) : nullptr)
        delay = *dropTime;
    else if (base != nullptr)
        delay = base->GetClipLength(ANIMATION_CLIP_EAT);

    // Fixed now, while feedings still has its old value, and before the request, which reports
    // whether this list is empty. The same list is handed out when the eating ends.
    m_DelayedDrops = drops();
    MakeFeedServerRequest(help, speed);

    // The delayed call goes through a Ref and does nothing when the animal no longer exists.
    engine::Ref<BaseAnimalBehaviour> self(this);
    StartCoroutine(MainManager::DelayedInvoke(
                       [self] {
                           if (BaseAnimalBehaviour* animal = self.Get()) animal->OnAnimationEatEndedDelayed();
                       },
                       delay),
                   "OnAnimationEatEndedDelayed");
    if (AudioManager* audio = AudioManager::Find()) audio->PlayAnimal(nameId);
}

// Both flags are set before anything is sent; set afterwards, they would overwrite a reply that is
// handled inside the call, as happens below when there is no server client.
void BaseAnimalBehaviour::MakeFeedServerRequest(const HelpData* help, bool speed) {
    m_ResponceRecieved = false;
    isWaitResponse = true;
    const BaseMapObjectBehaviour* base = baseMapObject();
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr || base == nullptr) {
        engine::Log::Error("BaseAnimalBehaviour.", speed ? "SpeedUp" : "Feed",
                           ": no server client or map object; the feeding is not sent");
        // An empty node stands for the reply. Without this call isWaitResponse would stay true and
        // canSpeedUp would refuse from then on.
        OnResponceRecieved(engine::JsonNode());
    } else {
        engine::Ref<BaseAnimalBehaviour> self(this);
        auto callback = [self](const engine::JsonNode& reply) {
            if (BaseAnimalBehaviour* animal = self.Get()) animal->OnResponceRecieved(reply);
        };
        // The server call is told whether this feeding drops anything, not which items.
        const bool isDrop = !m_DelayedDrops.empty();
        if (speed)
            www->SpeedUp_Animal(base->map_id, callback, isDrop, help);
        else
            www->Feed_Animal(base->map_id, callback, isDrop, speedUpByLvlUp());
    }
    // A normal feeding starts its waiting at the current level (the level flag above was read
    // before); a speed-feeding keeps the level its waiting began at.
    if (!speed) plvl = PlayerLevel();
}

// The content of the reply is not read, only its arrival counts. Idle here means the eating ended
// first and its experience was added then, so the counter is refreshed now; during an eating that
// refresh is left out.
void BaseAnimalBehaviour::OnResponceRecieved(const engine::JsonNode& /*reply*/) {
    m_ResponceRecieved = true;
    isWaitResponse = false;
    if (m_State == State::Idle) RefreshXpCounter();
    ReleasePickups();
}

// Pickups that are already gone are skipped. The list is emptied afterwards, so calling this again
// with no new pickups has no effect.
void BaseAnimalBehaviour::ReleasePickups() {
    for (const auto& pickup : m_Pickups)
        if (MovingObjectBehaviour* p = pickup.Get()) p->endMove = true;
    m_Pickups.clear();
}

void BaseAnimalBehaviour::RefreshXpCounter() const {
    if (HudUIBehaviour* hud = HudUIBehaviour::Find()) hud->OnValuesChanged(MainManager::NAME_ID_XP, false);
}

// Second half of a feeding. The count goes up first because EatCallback may read the age from it:
// with 10 adult feeds, the step from 9 to 10 is what turns the animal fair. Without a profile
// nothing is granted, yet the count, the state and the callback still move on.
void BaseAnimalBehaviour::OnAnimationEatEndedDelayed() {
    ++feedings;
    if (ProfileManager* profile = ProfileManager::Singleton()) {
        // The goods always come now; the experience only while the reply has not brought it.
        m_Pickups = profile->AddMap(transform()->position(), m_Food.xp, m_DelayedDrops, true, false,
                                    m_ResponceRecieved, false);
        // The pickups fly on once the feeding's reply is in: now, or when it comes.
        if (m_ResponceRecieved) ReleasePickups();
    }
    if (AudioManager* audio = AudioManager::Find()) audio->Play(SOUND_DROP_PRODUCT);
    m_DelayedDrops.clear();
    // Idle is set before the callback, so code run from it sees an animal that has finished
    // eating; a reply arriving later then refreshes the counter.
    m_State = State::Idle;
    if (EatCallback) EatCallback();
}

// Leaves plvl as it is, so speedUpByLvlUp is still true when the next Feed builds its request;
// only after that is plvl raised. A second call returns false because no time is left.
bool BaseAnimalBehaviour::TrySpeedUpByLvlUp() {
    if (!canSpeedUp() || !speedUpByLvlUp()) return false;
    ts = ServerNow();
    leftTime = 0;
    return true;
}

// The counter is refreshed only when an eating was under way, so repeated calls do not refresh it
// again.
void BaseAnimalBehaviour::ResetAnimationEat() {
    if (isEating()) RefreshXpCounter();
    m_State = State::Idle;
}

// Covers an animal destroyed in the middle of eating; if ResetAnimationEat ran earlier, the state
// is already Idle and the counter is left alone.
void BaseAnimalBehaviour::OnDestroy() {
    ResetAnimationEat();
}

// Relies on Bind for the placement and on the visual component's name id for the sprites, so both
// must be set before. Without a placement the ground keeps its position.
void BaseAnimalBehaviour::SetGround() {
    engine::SpriteRenderer* first = ground0SpriteRenderer.Get();
    if (first == nullptr) return;
    if (const MapObjectBehaviour* placement = mapObjectBehaviour.Get())
        if (engine::Transform* parent = first->transform()->parent()) {
            // The parent is moved instead of the sprite, which carries the whole chain of ground
            // sprites along. Its own z is kept so that the drawing depth does not change.
            const engine::Vector2 centre = placement->localCenter();
            const engine::Vector3 local = parent->localPosition();
            parent->SetLocalPosition({centre.x, centre.y, local.z});
        }
    // The three ground sprites: the first, the first child of its first child, the first child of
    // that one.
    std::array<engine::SpriteRenderer*, 3> grounds{first, nullptr, nullptr};
    // The step to the second sprite goes down two levels, the step to the third goes down one. A
    // missing child ends the walk and leaves the remaining entries null; a node without a renderer
    // leaves just its own entry null.
    engine::Transform* node = first->transform();
    for (std::size_t i = 1; i < grounds.size() && node != nullptr; ++i) {
        node = node->childCount() > 0 ? node->GetChild(0) : nullptr;
        if (i == 1 && node != nullptr) node = node->childCount() > 0 ? node->GetChild(0) : nullptr;
        grounds[i] = node ? node->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    }
    const BaseMapObjectBehaviour* base = baseMapObject();
    const MainManager* main = MainManager::Find();
    // Names are matched to the sprites by position. A kind with two names gets its third ground
    // sprite disabled and emptied, and a kind absent from the table gets no sprites at all.
    const std::vector<std::string>* names =
        main && base ? main->tables().grounds.Find(AnimalBehaviour::TryShortNameId(base->name_id)) : nullptr;
    for (std::size_t i = 0; i < grounds.size(); ++i) {
        engine::SpriteRenderer* ground = grounds[i];
        if (ground == nullptr) continue;
        std::shared_ptr<const engine::Sprite> sprite =
            names && i < names->size() ? MainManager::LoadSpriteGround((*names)[i]) : nullptr;
        // Hidden by its renderer, not its object: the later ground sprites lie below the first.
        ground->SetEnabled(sprite != nullptr);
        ground->SetSprite(std::move(sprite));
    }
    // Comes after the loop, which enabled this renderer by its sprite: for the first ground sprite
    // the locked-land flag has the last word.
    first->SetEnabled(!m_OnGrass);
}

// The time is refreshed before the early return, so leftTime stays current even for an animal
// without a food icon.
void BaseAnimalBehaviour::Update() {
    RefreshLeftTime();
    engine::SpriteRenderer* icon = foodSpriteRenderer.Get();
    engine::Transform* bubble = icon ? icon->transform()->parent() : nullptr;
    if (bubble == nullptr) return;
    const BaseMapObjectBehaviour* base = baseMapObject();
    // The radial menu over this animal shows the food itself.
    const HudUIBehaviour* hud = HudUIBehaviour::Find();
    const RadialUIBehaviour* radial = hud ? hud->radialUIBehaviour.Get() : nullptr;
    const bool pressed = radial != nullptr && radial->click() == gameObject();
    // The collider search last: most animals are fed or eating, and that answer needs no search.
    const bool shown = leftTime <= 0 && !isEating() && !pressed && base != nullptr && base->isInteractable();
    // The object is switched only when its state differs, not on each frame.
    if (bubble->gameObject()->activeSelf() != shown) bubble->gameObject()->SetActive(shown);
}

// --- the farm animal ---------------------------------------------------------------------------

void AnimalBehaviour::Awake() {
    // Creates the feeding component early, because data() and feedsLeft() read the stored
    // reference and do not add one themselves.
    Base();
}

// Finds the component in three steps: the stored reference, a sibling from the template, then a
// newly added one. The result is stored, so later calls take the first step.
BaseAnimalBehaviour* AnimalBehaviour::Base() {
    if (BaseAnimalBehaviour* base = baseAnimalBehaviour.Get()) return base;
    BaseAnimalBehaviour* base = GetComponent<BaseAnimalBehaviour>();
    if (base == nullptr) base = gameObject()->AddComponent<BaseAnimalBehaviour>();
    baseAnimalBehaviour = base;
    return base;
}

float AnimalBehaviour::NextStartDelay(float random) {
    float d = random + lastDelay;
    while (d > 3 && d < 100) d -= 3;
    // Sums of 100 or more skip the loop above and land here, so an extreme input cannot make it
    // run for long.
    if (d >= 100 || d < 0) d = 0.1f;
    lastDelay = d;
    return d;
}

// Must run before SetData: UpdateAge compares the loaded feedings with the adult feeds of m_Info,
// which is stored here.
void AnimalBehaviour::SetInfo(const Info& value) {
    BaseAnimalBehaviour* base = Base();
    base->Bind();
    BaseMapObjectBehaviour* visual = base->baseMapObject();
    // 1. The idle animation almost stands still until the staggered wake-up.
    if (visual != nullptr)
        if (engine::Animator* animator = visual->animator.Get()) animator->speed = IDLE_SPEED_AT_START;
    // 2. The name (the placement component has put the node at the footprint's centre already).
    if (visual != nullptr) visual->SetNameId(value.name_id);
    // 3, 4. The adult food; the age follows each eating, the food each feeding.
    base->SetFood(value.food_adult);
    // One Ref is shared by both callbacks and the wake-up call below, all of which may run long
    // after this method has returned.
    engine::Ref<AnimalBehaviour> self(this);
    base->EatCallback = [self] {
        if (AnimalBehaviour* animal = self.Get()) animal->UpdateAge();
    };
    base->CheckFoodBeforeUpdateTSCallback = [self] {
        if (AnimalBehaviour* animal = self.Get()) animal->CheckFoodBeforeUpdateTs();
    };
    // 6. The record (the clips of step 5 are looked up by its name id).
    m_Info = value;
    // 5. The skeleton when the kind has one, else the clips of the current age.
    if (visual != nullptr) {
        visual->UpdateSkeletonDataAsset(true);
        engine::SkeletonAnimation* skeleton = visual->skeletonAnimation.Get();
        if (skeleton != nullptr && skeleton->hasData()) skeleton->timeScale = IDLE_SPEED_AT_START;
    }
    // A new animal still counts as adult here; if its saved feedings make it fair, UpdateAge loads
    // the clips once more from SetData.
    LoadClips();
    // 7. Animals made one after the other wake up at different moments within about 3 s.
    const float delay = NextStartDelay(engine::Random::Range(0.3f, 2.0f));
    StartCoroutine(MainManager::DelayedInvoke(
                       [self] {
                           if (AnimalBehaviour* animal = self.Get()) animal->ResetNormalSpeedOfAnimation();
                       },
                       delay),
                   "ResetNormalSpeedOfAnimation");
    // 8.
    base->SetGround();
}

// A skeleton shows its age through its skin, so its clips are loaded without one; otherwise the
// age is passed on as a number. Does nothing until Bind has found the placement component.
void AnimalBehaviour::LoadClips() {
    BaseAnimalBehaviour* base = Base();
    BaseMapObjectBehaviour* visual = base->baseMapObject();
    MapObjectBehaviour* placement = base->mapObjectBehaviour.Get();
    if (visual == nullptr || placement == nullptr) return;
    const engine::SkeletonAnimation* skeleton = visual->skeletonAnimation.Get();
    if (skeleton != nullptr && skeleton->hasData())
        placement->LoadSkeletonAnimations(false, {}, ANIMAL_CLIPS);
    else
        placement->LoadAnimations(false, static_cast<int>(m_Age), {}, ANIMAL_CLIPS);
}

void AnimalBehaviour::ResetNormalSpeedOfAnimation() {
    const BaseMapObjectBehaviour* visual = Base()->baseMapObject();
    if (visual == nullptr) return;
    if (engine::Animator* animator = visual->animator.Get()) animator->speed = 1;
    if (engine::SkeletonAnimation* skeleton = visual->skeletonAnimation.Get()) skeleton->timeScale = 1;
}

// The saved feedings must be in place before the age is read from them. On a visited farm the
// saved time is then replaced by 1, which lies far in the past, so leftTime becomes 0; the guest's
// own feeding later sets it to the largest double.
void AnimalBehaviour::SetData(const Data& value) {
    BaseAnimalBehaviour* base = Base();
    base->SetData(value);
    UpdateAge();
    // Every farm animal of a visited farm can be fed at once.
    if (IsVisiting()) base->ts = 1;
}

AnimalBehaviour::Data AnimalBehaviour::data() const {
    const BaseAnimalBehaviour* base = baseAnimalBehaviour.Get();
    return base ? base->data() : Data();
}

// Goes on below zero once the animal is fair: 10 adult feeds and 25 feedings give -15.
int AnimalBehaviour::feedsLeft() const {
    const BaseAnimalBehaviour* base = baseAnimalBehaviour.Get();
    return m_Info.food_adult.feeds - (base ? base->feedings : 0);
}

// Runs after each eating and on loading, and mostly leaves at one of the two early returns. With
// 10 adult feeds, 9 feedings are still adult and 10 are fair. A saved fair animal passes through
// the whole change on loading, sound and event included, because m_Age starts as adult.
void AnimalBehaviour::UpdateAge() {
    if (m_Age == Age::Fair) return;
    BaseAnimalBehaviour* base = Base();
    const Age age = base->feedings < m_Info.food_adult.feeds ? Age::Adult : Age::Fair;
    if (age == m_Age) return;
    m_Age = age;

    BaseMapObjectBehaviour* visual = base->baseMapObject();
    if (visual != nullptr) {
        visual->UpdateSkeletonDataAsset(true);
        engine::SkeletonAnimation* skeleton = visual->skeletonAnimation.Get();
        if (skeleton != nullptr && skeleton->hasData() && age == Age::Fair) {
            // The skin name is set before the forced Initialize so that the rebuilt skeleton takes
            // it up; the clips are loaded after that.
            skeleton->initialSkinName = "fair";
            skeleton->Initialize(true);
        }
    }
    LoadClips();
    // After a feeding the fair food was already chosen at its start; this call matters for an
    // animal that becomes fair on loading.
    base->SetFood(age == Age::Fair ? m_Info.food_fair : m_Info.food_adult);

    if (age == Age::Fair) {
        if (AudioManager* audio = AudioManager::Find()) audio->Play(SOUND_GROWED_UP_FAIR);
        const MainManager* main = MainManager::Find();
        // The hint is for the player's own farm and goes out once: when several animals turn fair
        // together, the first sets isFairOnShow and the others fail this test.
        if (main != nullptr && !main->myUserInfo.fair_shown && !main->visitingSomebody() && !isFairOnShow)
            ShowFairHint();
    }
    // Listeners are called last, when the age, the clips and the food already agree with each
    // other.
    if (MainManager* main = MainManager::Find(); main != nullptr && !main->OnAnimalGrowed.Empty())
        main->OnAnimalGrowed.Invoke(m_Info.name_id, static_cast<int>(age));
}

// Pauses the tutorials until the hint is due. Without a tutorial manager it returns before
// isFairOnShow is set, so a later animal can still schedule the hint.
void AnimalBehaviour::ShowFairHint() {
    TutorialFace* tutorial = TutorialFace::Singleton();
    if (tutorial == nullptr) return;
    // A counter, not a flag, so other holders of the pause are not disturbed; the one decrement in
    // the lambda below balances this increment.
    ++tutorial->pauseLock;
    isFairOnShow = true;
    engine::Ref<TutorialFace> owner(tutorial);
    auto show = [owner] {
        TutorialFace* t = owner.Get();
        if (t == nullptr) return;
        if (UIManager* ui = UIManager::Find())
            if (TutorialHintWindowFace* hint = AsWindow<TutorialHintWindowFace>(ui->tutorialHintUI))
                hint->SetSelectedTab(TutorialHintWindowFace::Tab::Fair);
        // Reached even when the window or the UI manager is missing, since otherwise the pause
        // would not end.
        --t->pauseLock;
    };
    // The delay runs on the tutorial's manager, so the pause ends even when the animal is gone;
    // a manager that cannot run it shows the hint at once rather than keep the tutorials paused.
    if (!tutorial->StartCoroutine(MainManager::DelayedInvoke(show, FAIR_HINT_DELAY), "FairHint")) show();
}

// Looks one feeding ahead. With 10 adult feeds and 9 done, the coming one is the tenth, so the
// fair food is set although the age still says adult; with 8 done nothing changes. The second
// branch gives the adult food back to a fair animal whose count lies lower.
void AnimalBehaviour::CheckFoodBeforeUpdateTs() {
    BaseAnimalBehaviour* base = Base();
    const bool last = base->feedings + 1 >= m_Info.food_adult.feeds;
    if (m_Age == Age::Adult && last)
        base->SetFood(m_Info.food_fair);
    else if (m_Age == Age::Fair && !last)
        base->SetFood(m_Info.food_adult);
}

// Changes the count alone; age, food and clips follow at the next UpdateAge.
void AnimalBehaviour::AddFeeds(int count) {
    Base()->feedings += count;
}

// Adding the full number reaches the limit from any count of 0 or more: 3 feedings plus 10 make
// 13. The animal turns fair when UpdateAge next runs, at the latest after its next eating.
void AnimalBehaviour::MakeFair() {
    AddFeeds(m_Info.food_adult.feeds);
}

// --- the rare animal ---------------------------------------------------------------------------

void RareAnimalBehaviour::Awake() {
    baseAnimalBehaviour();
}

// May return null when the object has no placement component, so callers test the result.
MapObjectBehaviour* RareAnimalBehaviour::mapObjectBehaviour() {
    if (MapObjectBehaviour* placement = m_TileBehaviour.Get()) return placement;
    MapObjectBehaviour* placement = GetComponent<MapObjectBehaviour>();
    m_TileBehaviour = placement;
    return placement;
}

BaseAnimalBehaviour* RareAnimalBehaviour::baseAnimalBehaviour() {
    if (BaseAnimalBehaviour* base = m_BaseAnimalBehaviour.Get()) return base;
    BaseAnimalBehaviour* base = GetComponent<BaseAnimalBehaviour>();
    if (base == nullptr) base = gameObject()->AddComponent<BaseAnimalBehaviour>();
    m_BaseAnimalBehaviour = base;
    return base;
}

// A const object can neither store the reference nor add a component, so unlike the overload above
// this one can return null.
const BaseAnimalBehaviour* RareAnimalBehaviour::baseAnimalBehaviour() const {
    if (const BaseAnimalBehaviour* base = m_BaseAnimalBehaviour.Get()) return base;
    return GetComponent<BaseAnimalBehaviour>();
}

// Sets neither EatCallback nor the food check, so the food given here stays through all feedings;
// feedings still counts up and selects the drop number.
void RareAnimalBehaviour::SetInfo(const Info& value) {
    BaseAnimalBehaviour* base = baseAnimalBehaviour();
    base->Bind();
    BaseMapObjectBehaviour* visual = base->baseMapObject();
    // 1, 2. The name (the placement component has put the node at the footprint's centre).
    if (visual != nullptr) visual->SetNameId(value.name_id);
    // 3. The map picture of the name id (the placeholder never replaces a picture).
    if (visual != nullptr)
        if (engine::SpriteRenderer* sprite = visual->spriteRenderer.Get())
            if (auto picture = MainManager::LoadSpriteMap(value.name_id);
                picture != MainManager::TestSprite())
                sprite->SetSprite(std::move(picture));
    // 4. Its one food, shown in the bubble.
    base->SetFood(value.food);
    // 5. The clips of the plain name id (no age, no skeleton).
    if (MapObjectBehaviour* placement = mapObjectBehaviour())
        placement->LoadAnimations(false, static_cast<int>(AnimalBehaviour::Age::None), {}, ANIMAL_CLIPS);
    // 6, 7.
    m_Info = value;
    // Placed after Bind and SetNameId, because the ground sprites are centred by the placement and
    // looked up by the name id.
    base->SetGround();
}

// The time is overwritten after the record is applied, since applying it would put the saved time
// back.
void RareAnimalBehaviour::SetData(const Data& value) {
    BaseAnimalBehaviour* base = baseAnimalBehaviour();
    base->SetData(value);
    // A guest never feeds a rare animal.
    if (IsVisiting()) base->ts = std::numeric_limits<double>::max();
}

RareAnimalBehaviour::Data RareAnimalBehaviour::data() const {
    const BaseAnimalBehaviour* base = baseAnimalBehaviour();
    return base ? base->data() : Data();
}

// --- name ids ------------------------------------------------------------------------------------

std::vector<std::string> AnimalBehaviour::GetAnimalsNameIds(std::string_view subtype) {
    std::vector<std::string> out;
    for (const char* color : ANIMAL_COLORS) out.push_back(NameId(subtype, color));
    return out;
}

const std::vector<std::string>& AnimalBehaviour::allAnimalsSubtypes() {
    static const std::vector<std::string> SUBTYPES = {SUBTYPE_CHICKEN, SUBTYPE_COW, SUBTYPE_GOAT,
                                                      SUBTYPE_SHEEP, SUBTYPE_PIG};
    return SUBTYPES;
}

const std::vector<std::string>& AnimalBehaviour::allAnimalsNameIds() {
    // Built on first use and then shared: five kinds in three colours give 15 ids, grouped by kind
    // in the order of allAnimalsSubtypes. The strings are moved out of each temporary list.
    static const std::vector<std::string> ALL = [] {
        std::vector<std::string> out;
        for (const std::string& subtype : allAnimalsSubtypes())
            for (std::string& id : GetAnimalsNameIds(subtype)) out.push_back(std::move(id));
        return out;
    }();
    return ALL;
}

std::vector<AnimalBehaviour*> AnimalBehaviour::all() {
    return engine::FindObjectsOfType<AnimalBehaviour>(true);
}

// Searches the scene on each call and expects the full name id, colour included. The result is a
// plain pointer to a scene component and is not owned by the caller.
AnimalBehaviour* AnimalBehaviour::GetFair(std::string_view name_id) {
    for (AnimalBehaviour* animal : all())
        if (animal->m_Info.name_id == name_id && animal->isFair()) return animal;
    return nullptr;
}

}  // namespace farm
