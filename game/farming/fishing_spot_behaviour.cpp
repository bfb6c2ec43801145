/*
 * Runs a fishing spot: leaves cover it while locked, a bob floats during a catch and a paper boat
 * shows while it cools down. m_ts is the server time when the cooldown ends, and leftTime is
 * derived from it. Place starts FishingTask, which sends the request and waits FISHING_TIME; the
 * reply reaches StartHandler before or after that wait ends, and whichever comes second leads to
 * ApplyDrop. m_LateReply tells a late reply how to grant its catch. ResetMapObjectState ends
 * running transitions for a map load. BuildParts creates the child objects that the other methods
 * show and hide.
 */
#include "game/farming/fishing_spot_behaviour.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/audio_manager.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/outmap_object.h"
#include "game/net/www_manager.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

// Shared by all spots: each new delay builds on the previous one, so boats that start cooling in
// the same load do not rock in step.
float FishingSpotBehaviour::lastDelay = 0;

namespace {

constexpr const char* LEAF_SPRITE = "leaf";
constexpr const char* BOB_SPRITE = "bob";
constexpr const char* BOAT_SPRITE = "paper_boat";
constexpr const char* SPRITE_FOLDER = "Fishing";
// Where the leaves lie over the spot's water, in world units from the spot's centre.
constexpr engine::Vector3 LEAF_PLACES[] = {
    {-0.9f, 0.25f, 0}, {-0.2f, 0.55f, 0}, {0.6f, 0.35f, 0}, {0.1f, -0.15f, 0}, {0.95f, -0.1f, 0}};
constexpr engine::Vector3 BOB_PLACE{0.15f, 0.05f, 0};
constexpr engine::Vector3 BOAT_PLACE{-0.35f, 0.1f, 0};
// The parts are drawn at the map pictures' scale and shown larger over the spot's picture.
constexpr float LEAVES_SCALE = 1.6f;
constexpr float BOB_SCALE = 1.6f;
constexpr float BOAT_SCALE = 2.0f;

// Constructing this object registers the reset, so the shared delay returns to 0 with the other
// game statics at the State stage.
const engine::RegisterReset fishingStaticsReset(GameStatics(), "fishing spot statics",
                                                engine::ResetStage::State, [] { ResetFishingSpotStatics(); });

// A missing picture is logged and leaves a renderer without a sprite, so the caller still gets a
// usable component. With a base, the part takes its sorting layer and lies `above` steps over it;
// without one the renderer keeps its default sorting.
engine::SpriteRenderer* AddPicture(engine::GameObject* node, const char* sprite,
                                   const engine::SpriteRenderer* base, int above) {
    auto* renderer = node->AddComponent<engine::SpriteRenderer>();
    if (auto picture = MainManager::LoadSpriteBase(sprite, SPRITE_FOLDER, true))
        renderer->SetSprite(picture);
    else
        engine::Log::Warning("FishingSpotBehaviour: no picture Images/", SPRITE_FOLDER, "/", sprite);
    if (base != nullptr) {
        renderer->SetSortingLayerID(base->sortingLayerID());
        renderer->SetSortingOrder(base->sortingOrder() + above);
    }
    return renderer;
}

}  // namespace

void ResetFishingSpotStatics() {
    FishingSpotBehaviour::lastDelay = 0;
}

// --- state ---------------------------------------------------------------------------------------

int FishingSpotBehaviour::Rubies(double leftTime) {
    // The quotient goes through single precision, as the price rule has always computed it.
    const float quotient = static_cast<float>(leftTime / SPEED_UP_A);
    // The price rises by one for each full SPEED_UP_A seconds left, on top of SPEED_UP_B, so a
    // leftTime of 0 still yields SPEED_UP_B.
    return static_cast<int>(std::floor(quotient)) + SPEED_UP_B;
}

float FishingSpotBehaviour::NextBoatDelay(float random) {
    // The sum is wrapped down by threes until it is at most 3: a lastDelay of 2.5 and a random 1.2
    // give 3.7, which becomes 0.7. The bound of 100 keeps the loop from running long, or forever
    // on an infinite value; such a sum falls back to 0.1 below, as a negative one does.
    float d = random + lastDelay;
    while (d > 3 && d < 100) d -= 3;
    if (d < 0 || d >= 100) d = 0.1f;
    lastDelay = d;
    return d;
}

void FishingSpotBehaviour::SetData(const Data& value) {
    m_ts = value.ts;
    leftTime = std::max(m_ts - ServerNow(), 0.0);
    // A spot whose time has passed is ready to fish, so it needs neither a resting boat nor a
    // delayed start.
    if (m_ts <= ServerNow()) return;
    // A cooling spot's boat rests, then starts rocking after a delay staggered over the spots.
    if (engine::Animation* rocking = paperBoatAnimation.Get()) rocking->SetEnabled(false);
    const float delay = NextBoatDelay(engine::Random::Range(0.3f, 2.0f));
    // The delayed call holds a Ref and checks it when it fires, because the spot may be destroyed
    // during the delay.
    engine::Ref<FishingSpotBehaviour> self(this);
    StartCoroutine(MainManager::DelayedInvoke(
                       [self] {
                           if (FishingSpotBehaviour* spot = self.Get()) spot->ResetNormalSpeedOfAnimation();
                       },
                       delay),
                   "ResetNormalSpeedOfAnimation");
}

FishingSpotBehaviour::Data FishingSpotBehaviour::data() const {
    Data out;
    out.name_id = info.name_id;
    out.ts = m_ts;
    return out;
}

bool FishingSpotBehaviour::canFishing() const {
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    // Comparing with exactly 0 works because leftTime is clamped by std::max wherever it is
    // computed. For an unlocked spot, canFishing and canSpeedUp are therefore opposites; for a
    // locked spot, or without a map or map object, both are false.
    return leftTime == 0 && map != nullptr && base != nullptr && map->IsUnlocked(base->map_id);
}

bool FishingSpotBehaviour::canSpeedUp() const {
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    return leftTime != 0 && map != nullptr && base != nullptr && map->IsUnlocked(base->map_id);
}

// --- leaves --------------------------------------------------------------------------------------

void FishingSpotBehaviour::SetIsUnlocked(bool value) {
    // The flag is kept even when the leaves do not exist yet; BuildParts applies it once it has
    // created them.
    m_IsUnlocked = value;
    if (engine::GameObject* cover = leaves.Get()) cover->SetActive(!value);
}

void FishingSpotBehaviour::SetUnlocked(bool unlocked, bool isLoad) {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    // The spot with MAP_ID_BEGINNER counts as unlocked whatever the caller passes.
    const bool first = base != nullptr && base->map_id == MAP_ID_BEGINNER;
    if (unlocked || first) {
        if (!isLoad) {
            // During play the flag is not set here. The leaves must stay active while their clip
            // runs, so UnlockTask sets it when the clip is over.
            StartUnlockAnimation();
            return;
        }
        SetIsUnlocked(true);
    } else {
        SetIsUnlocked(false);
    }
    ResetLeavesPositions();
}

void FishingSpotBehaviour::ResetLeavesPositions() {
    if (engine::GameObject* cover = leaves.Get()) {
        if (engine::Animation* animation = leavesAnimation.Get()) animation->Stop();
        for (engine::SpriteRenderer* leaf : cover->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            // The leaf's place is held by its parent node, so a local position of zero puts the
            // picture back where LEAF_PLACES laid it. Position and colour are both restored, so a
            // half-played or finished clip leaves no trace if the leaves are shown again.
            leaf->transform()->SetLocalPosition({0, 0, 0});
            leaf->SetColor({1, 1, 1, 1});
        }
    }
    if (activeUnlockTransition) StopCoroutine(activeUnlockTransition);
    activeUnlockTransition = {};
}

void FishingSpotBehaviour::StartUnlockAnimation() {
    if (activeUnlockTransition) StopCoroutine(activeUnlockTransition);
    activeUnlockTransition = {};
    // One second is the wait when the animation or its clip is missing, so the unlock still
    // completes.
    float seconds = 1;
    if (engine::Animation* animation = leavesAnimation.Get()) {
        if (const engine::AnimationState* state = animation->GetState(ANIMATION_DISAPPEAR_NAME)) {
            seconds = state->length();
            animation->Play(ANIMATION_DISAPPEAR_NAME);
        }
    }
    activeUnlockTransition = StartCoroutine(UnlockTask(seconds), "unlock");
}

engine::Task FishingSpotBehaviour::UnlockTask(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Cleared before ResetLeavesPositions, which stops whatever transition the handle names;
    // otherwise this coroutine would be asked to stop itself while running.
    activeUnlockTransition = {};
    SetIsUnlocked(true);
    ResetLeavesPositions();
}

// --- the catch -----------------------------------------------------------------------------------

void FishingSpotBehaviour::Place() {
    if (fishingTransition) StopCoroutine(fishingTransition);
    fishingTransition = {};
    isStartFishing = true;
    // A mark left by an earlier catch must not decide how the reply to this one is granted.
    m_LateReply = LateReply::None;
    fishingTransition = StartCoroutine(FishingTask(), "fishing");
}

engine::Task FishingSpotBehaviour::FishingTask() {
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base != nullptr) base->SetInteractable(false);
    ShowBob(true);
    // Set, and the last drop cleared, before the request goes out: StartHandler changes both, so a
    // handler that ran at once would otherwise have its result overwritten.
    isWaitFishingResponse = true;
    jsonNodeLastDrop.reset();
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr || base == nullptr) {
        engine::Log::Error(
            "FishingSpotBehaviour.Place: no server client or map object; the catch is not sent");
        // An empty node takes the failure path of StartHandler: the waiting flag is cleared, and
        // the end of the wait finds no drop to grant.
        StartHandler(engine::JsonNode());
    } else {
        engine::Ref<FishingSpotBehaviour> self(this);
        www->Start_FishingSpot(base->map_id, [self](const engine::JsonNode& reply) {
            if (FishingSpotBehaviour* spot = self.Get()) spot->StartHandler(reply);
        });
    }
    if (AudioManager* audio = AudioManager::Find()) audio->Play(AudioManager::FISHING);
    co_await engine::WaitSeconds(FISHING_TIME);
    fishingTransition = {};
    // A reply still out is applied when it comes (the wait is over, the spot is no longer busy).
    if (isWaitFishingResponse) m_LateReply = LateReply::AfterWait;
    // With the reply in, this grants the catch. With the reply still out there is no stored drop,
    // and ApplyDrop returns at once. It must run before isStartFishing is cleared, because
    // AnimateDrop passes that flag on to choose the flying pickups.
    AnimateDrop();
    isStartFishing = false;
}

void FishingSpotBehaviour::StartHandler(const engine::JsonNode& reply) {
    isWaitFishingResponse = false;
    if (reply.IsNone() || reply.IsNull()) {
        // A failed request: nothing is granted; the error recovery reloads the farm.
        jsonNodeLastDrop.reset();
        m_LateReply = LateReply::None;
        return;
    }
    jsonNodeLastDrop = reply;
    // The shared dispatcher runs right after this handler; it applies the reply's profile, with
    // the catch's experience, exactly when it is newer than the last one applied.
    const ProfileManager* profile = ProfileManager::Singleton();
    const engine::JsonNode snapshot = reply["profile"];
    lastDropSnapshotApplied = profile != nullptr && snapshot.IsObject() && snapshot.Has("exp") &&
                              reply["current_ts"].AsDouble() > profile->ts();
    // The mark is taken and cleared before granting, so it serves one reply only. If it is None,
    // the reply stays in jsonNodeLastDrop until FishingTask ends its wait or a map load calls
    // AnimateDrop.
    const LateReply late = m_LateReply;
    m_LateReply = LateReply::None;
    if (late == LateReply::AfterWait)
        ApplyDrop(true);
    else if (late == LateReply::AfterLoad)
        ApplyDrop(false);
}

void FishingSpotBehaviour::AnimateDrop() {
    ApplyDrop(isStartFishing);
}

// Grants the stored reply once and starts the next cooldown. `catchUnderWay` asks for pickups
// flying from the spot; when it is false, or during a visit, the player is credited directly and
// the spot's time and parts stay as they are.
void FishingSpotBehaviour::ApplyDrop(bool catchUnderWay) {
    if (!jsonNodeLastDrop) return;
    const engine::JsonNode reply = *jsonNodeLastDrop;
    // The reply is copied and the stored one dropped first, so a second call finds nothing and
    // cannot grant the same catch twice.
    jsonNodeLastDrop.reset();
    const engine::JsonNode drop = reply["Drop"];
    const std::vector<records::Item> caught = records::Item::ParserToArray(drop[0], "material", "count");
    const int xp = drop[1]["count"].AsInt();
    ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) {
        engine::Log::Error("FishingSpotBehaviour: no ProfileManager; the catch is not granted");
        return;
    }
    const MainManager* main = MainManager::Singleton();
    const bool visiting = main != nullptr && main->visitingSomebody();
    if (visiting || !catchUnderWay) {
        // No flight: the catch and the experience go straight to the player.
        for (const records::Item& item : caught) profile->AddItem(item);
        // The experience is left out when the reply's own profile already brings it; adding it
        // here as well would count it twice.
        if (xp != 0 && !lastDropSnapshotApplied) profile->AddItem(MainManager::NAME_ID_XP, xp);
        if (HudUIBehaviour* hud = HudUIBehaviour::Find())
            hud->OnValuesChanged(MainManager::NAME_ID_XP, false);
        return;
    }
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    // The fallback key numbers the spots from 1: map_id equal to MAP_ID_BEGINNER gives "slot_1",
    // the next id "slot_2". A non-empty id known to the server client replaces it.
    std::string key = base != nullptr ? "slot_" + std::to_string(base->map_id - (MAP_ID_BEGINNER - 1)) : "";
    if (const WWWManager* www = WWWManager::Singleton(); www != nullptr && base != nullptr) {
        const std::string known = www->ServerId(base->map_id);
        if (!known.empty()) key = known;
    }
    const engine::JsonNode next = reply["profile"]["fishing_spot"][key];
    // A reply without a time for this spot gives 0, which means no cooldown. leftTime is refreshed
    // right away because the boat's visibility below depends on it before the next Update.
    m_ts = next.IsNone() ? 0.0 : next.AsDouble();
    leftTime = std::max(m_ts - ServerNow(), 0.0);
    // The pickups burst from the spot; the reply is in, so they fly on at once.
    const ProfileManager::Movings pickups =
        profile->AddMap(transform()->position(), xp, caught, true, false, lastDropSnapshotApplied, false);
    for (const auto& pickup : pickups)
        if (MovingObjectBehaviour* p = pickup.Get()) p->endMove = true;
    if (base != nullptr) base->SetInteractable(true);
    ShowBob(false);
    if (engine::GameObject* boat = paperBoat.Get()) boat->SetActive(leftTime != 0);
}

// --- the speed-up --------------------------------------------------------------------------------

void FishingSpotBehaviour::SpeedUp() {
    // The cooldown ends locally before the request is made, so the spot is ready without waiting
    // for the reply. The method does not check canSpeedUp itself.
    m_ts = ServerNow();
    leftTime = 0;
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr || base == nullptr) {
        engine::Log::Error("FishingSpotBehaviour.SpeedUp: no server client or map object; not sent");
    } else {
        www->SpeedUp_FishingSpot(base->map_id);
        // The rubies were spent with this request: older replies keep the local ruby count.
        if (ProfileManager* profile = ProfileManager::Singleton()) profile->RecordRubySpend();
    }
    // The boat may still be visible until the next Update hides it, so its rocking is switched on
    // again here in case the delayed start has not happened yet.
    ResetNormalSpeedOfAnimation();
}

void FishingSpotBehaviour::ResetNormalSpeedOfAnimation() {
    // A hidden boat is left alone, so a delayed start that fires after the cooldown has ended does
    // nothing.
    if (!boatShown()) return;
    if (engine::Animation* rocking = paperBoatAnimation.Get()) rocking->SetEnabled(true);
}

// --- the map load --------------------------------------------------------------------------------

void FishingSpotBehaviour::ResetMapObjectState() {
    OutmapObject::ResetMapObjectState();
    if (activeUnlockTransition) StopCoroutine(activeUnlockTransition);
    activeUnlockTransition = {};
    if (fishingTransition) {
        StopCoroutine(fishingTransition);
        fishingTransition = {};
        // Stopping the coroutine skips its ending, so the catch is settled here. A reply still out
        // is marked to be credited directly later; one already in is applied now, while
        // isStartFishing is still true.
        if (isStartFishing) {
            if (isWaitFishingResponse)
                m_LateReply = LateReply::AfterLoad;  // granted when it comes
            else
                AnimateDrop();
            isStartFishing = false;
        }
    }
    // These resets come after the catch is settled, because ApplyDrop may show the boat. They also
    // undo the lock and the bob that FishingTask set, which a stopped coroutine cannot do any
    // more.
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get()) base->SetInteractable(true);
    ShowBob(false);
    if (engine::GameObject* boat = paperBoat.Get()) boat->SetActive(false);
}

// --- parts and frames ----------------------------------------------------------------------------

void FishingSpotBehaviour::ShowBob(bool value) {
    if (engine::GameObject* float_ = bob.Get()) float_->SetActive(value);
}

bool FishingSpotBehaviour::boatShown() const {
    const engine::GameObject* boat = paperBoat.Get();
    return boat != nullptr && boat->activeSelf();
}

void FishingSpotBehaviour::Update() {
    // Derived from m_ts every frame rather than counted down, so it follows the server clock and
    // stops at 0.
    leftTime = std::max(m_ts - ServerNow(), 0.0);
    const engine::GameObject* float_ = bob.Get();
    const bool bobShown = float_ != nullptr && float_->activeSelf();
    if (engine::GameObject* boat = paperBoat.Get()) {
        // The bob and the boat share the water: while a catch is under way the boat stays hidden
        // even if time is left.
        const bool show = !bobShown && leftTime != 0;
        if (boat->activeSelf() != show) boat->SetActive(show);
    }
}

// Each part is built only if its Ref is empty, so calling this again adds no duplicates. Leaves
// sort 3 above the base picture, bob and boat 2, so the leaves cover both.
void FishingSpotBehaviour::BuildParts(const engine::SpriteRenderer* base) {
    engine::Transform* root = transform();
    if (!leaves) {
        engine::GameObject* cover = engine::GameObject::Create("leaves", root);
        cover->transform()->SetLocalScale({LEAVES_SCALE, LEAVES_SCALE, 1});
        leavesAnimation = cover->AddComponent<engine::Animation>();
        // The clip must wait for StartUnlockAnimation; playing by itself, it would run on a spot
        // that is still locked.
        leavesAnimation->playAutomatically = false;
        if (auto clip = MainManager::LoadAnimation(ANIMATIONS_FOLDER, ANIMATION_DISAPPEAR_NAME))
            leavesAnimation->AddClip(clip, ANIMATION_DISAPPEAR_NAME);
        else
            engine::Log::Warning("FishingSpotBehaviour: no clip ", ANIMATION_DISAPPEAR_NAME);
        int n = 0;
        for (const engine::Vector3& place : LEAF_PLACES) {
            engine::GameObject* holder =
                engine::GameObject::Create("leaf" + std::to_string(n), cover->transform());
            holder->transform()->SetLocalPosition(place);
            engine::GameObject* picture = engine::GameObject::Create("sprite", holder->transform());
            AddPicture(picture, LEAF_SPRITE, base, 3);
            ++n;
        }
        leaves = cover;
        SetIsUnlocked(m_IsUnlocked);
    }
    if (!bob) {
        engine::GameObject* float_ = engine::GameObject::Create("bob", root);
        float_->transform()->SetLocalPosition(BOB_PLACE);
        float_->transform()->SetLocalScale({BOB_SCALE, BOB_SCALE, 1});
        AddPicture(float_, BOB_SPRITE, base, 2);
        float_->SetActive(false);
        bob = float_;
    }
    if (!paperBoat) {
        engine::GameObject* boat = engine::GameObject::Create("paper_boat", root);
        boat->transform()->SetLocalPosition(BOAT_PLACE);
        boat->transform()->SetLocalScale({BOAT_SCALE, BOAT_SCALE, 1});
        // The animation goes on a child, so the outer node keeps BOAT_PLACE and the scale and is
        // the one switched on and off, while the child carries the rocking.
        engine::GameObject* rocking = engine::GameObject::Create("boat", boat->transform());
        AddPicture(rocking, BOAT_SPRITE, base, 2);
        paperBoatAnimation = rocking->AddComponent<engine::Animation>();
        paperBoatAnimation->wrapMode = engine::WrapMode::Loop;
        if (auto clip = MainManager::LoadAnimation(ANIMATIONS_FOLDER, ANIMATION_BOAT_NAME)) {
            paperBoatAnimation->AddClip(clip, ANIMATION_BOAT_NAME);
            paperBoatAnimation->SetClip(clip);
        }
        // Starts hidden; Update shows it once there is time left and no bob.
        boat->SetActive(false);
        paperBoat = boat;
    }
}

}  // namespace farm
