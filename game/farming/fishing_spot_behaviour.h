#pragma once
// FishingSpotBehaviour: one of the five fishing spots at the farm's edge (map ids 15 to 19).
//
// A spot is locked (its leaves cover it) until it is unlocked once; then a lure dropped on it from
// the item menu starts a catch: the spot takes no taps, the bob floats, "Fishing/catch/" goes out
// and after FISHING_TIME seconds of game time the reply is applied: the catch and the experience
// fly from the spot and the spot cools down (the paper boat floats) until the next catch time the
// server sent. Rubies end the cooling at once ("Fishing/speedup/").
//
// The reply of a catch passes through the shared dispatcher, whose profile snapshot already holds
// the catch's experience; the experience is added locally only when that snapshot was not applied
// (an older reply, or one without the experience), and its icon flies either way.
//
// A map load rebuilds the spot from its saved record and ends a catch under way: a reply already
// in is applied at once, else the catch ends with nothing granted (the lure stays spent).

#include <functional>
#include <optional>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/map/outmap_object.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"

namespace engine {
class SpriteRenderer;
}

namespace farm {

class FishingSpotBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // One fish of a spot, and the spot's configuration record (farming_records.h).
    using Fish = records::FishingSpotFish;
    using Info = records::FishingSpotInfo;
    // The spot's saved state (map_records.h).
    using Data = records::FishingSpotData;

    static constexpr float FISHING_TIME = 4.0f;
    static constexpr int SPEED_UP_A = 7200;
    static constexpr int SPEED_UP_B = 1;
    static constexpr const char* ANIMATION_DISAPPEAR_NAME = "outmap_fishing_spot_leaves_disappear";
    // The clips' folder below Animations/, and the paper boat's rocking clip.
    static constexpr const char* ANIMATIONS_FOLDER = "outmap_fishing_spot";
    static constexpr const char* ANIMATION_BOAT_NAME = "outmap_fishing_spot_boat";
    // The first spot, which the fisherman box opens with it.
    static constexpr std::uint64_t MAP_ID_BEGINNER = 15;

    Info info;
    // The next catch time, server seconds.
    double m_ts = 0;

    // --- parts (BuildParts makes them when the scene gives none) --------------------------------
    engine::Ref<engine::GameObject> leaves;  // covers a locked spot
    engine::Ref<engine::Animation> leavesAnimation;
    engine::Ref<engine::GameObject> bob;                // shown while a catch is under way
    engine::Ref<engine::GameObject> paperBoat;          // shown while the spot cools down
    engine::Ref<engine::Animation> paperBoatAnimation;  // on the boat's animated child

    // Seconds until m_ts, never below 0; refreshed every frame.
    double leftTime = 0;
    // A catch request waits for its reply.
    bool isWaitFishingResponse = false;
    // A catch is under way.
    bool isStartFishing = false;
    // The catch reply, kept until it is applied.
    std::optional<engine::JsonNode> jsonNodeLastDrop;
    // Whether the shared dispatcher applied that reply's profile snapshot with its experience.
    bool lastDropSnapshotApplied = false;
    // The last stagger delay of the paper boats, shared by all spots.
    static float lastDelay;
    engine::TaskHandle activeUnlockTransition;
    engine::TaskHandle fishingTransition;

    // --- state ------------------------------------------------------------------------------------
    // The saved state: the next catch time; a cooling spot's boat starts rocking after a
    // staggered delay.
    void SetData(const Data& value);
    void SetFishingSpotData(const Data& value) override { SetData(value); }
    Data data() const;
    // Ready (no time left) and unlocked in the map registry: the item menu offers the lure.
    bool canFishing() const;
    // Cooling and unlocked: a tap opens the speed-up pop-up.
    bool canSpeedUp() const;
    // The speed-up price now: one ruby per started SPEED_UP_A seconds.
    int rubies() const { return Rubies(leftTime); }
    static int Rubies(double leftTime);
    // The stagger rule of the boats' delays for a random part (0.3 to 2.0); moves lastDelay.
    static float NextBoatDelay(float random);

    // Unlocking: true (or the first spot) plays the leaves' disappearing, at a load only clears
    // them; false shows the leaves again.
    void SetUnlocked(bool unlocked, bool isLoad);
    void SetFishingSpotUnlocked(bool unlocked, bool isLoad) override { SetUnlocked(unlocked, isLoad); }
    bool isFishingSpot() const override { return true; }
    // The leaves are shown exactly when this is false.
    bool isUnlocked() const { return m_IsUnlocked; }
    void SetIsUnlocked(bool value);

    // Starts a catch (the item menu took one lure).
    void Place();
    // Ends the cooling now and tells the server (the pop-up took the rubies).
    void SpeedUp();
    // End of every map load: stops the unlock, ends a catch under way, takes taps again.
    void ResetMapObjectState() override;

    // The catch reply (none when the request failed).
    void StartHandler(const engine::JsonNode& reply);
    // Applies the kept catch reply.
    void AnimateDrop();
    // The boat's animated child moves again (when the boat is shown).
    void ResetNormalSpeedOfAnimation();
    // The leaves back in place, white; a running unlock task is stopped.
    void ResetLeavesPositions();
    void StartUnlockAnimation();

    // Makes the leaves, the bob and the paper boat under the spot's node, drawn over `base`.
    void BuildParts(const engine::SpriteRenderer* base);

    void Update() override;

private:
    // A catch reply that comes after the wait ended, or after a map load ended the catch, is
    // still granted when it comes: in flight from the spot after the wait, straight to the player
    // after a load.
    enum class LateReply { None, AfterWait, AfterLoad };
    void ApplyDrop(bool catchUnderWay);
    engine::Task FishingTask();
    engine::Task UnlockTask(float seconds);
    void ShowBob(bool value);
    bool boatShown() const;

    bool m_IsUnlocked = false;
    LateReply m_LateReply = LateReply::None;
};

// Puts the boats' shared stagger delay back to 0 (the game's statics reset runs it).
void ResetFishingSpotStatics();

}  // namespace farm
