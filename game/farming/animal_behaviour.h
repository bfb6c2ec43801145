#pragma once
// Animals on the farm map. BaseAnimalBehaviour is the feeding component of farm and rare animals:
// when the feeding time has come a food bubble shows over the animal; a feeding (the food, or
// "material_speedfeed" before time) plays the eating animation, tells the server at once, and
// grants the drops and experience when the eating reaches its drop moment. AnimalBehaviour is a
// farm animal: its catalogue record, its age (adult until it has been fed its adult number of
// times, then fair for good, eating the fair food) and the animals' name-id scheme. Both sit
// beside the animal's placement and visual components. RareAnimalBehaviour is a rare animal: one
// food, no ages, a chance drop.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_kind.h"
#include "game/map/speed_up_by_lvl_up.h"
#include "game/records/animal_name_records.h"
#include "game/records/farming_records.h"
#include "game/records/social_records.h"

namespace farm {

class BaseMapObjectBehaviour;
class MovingObjectBehaviour;

class BaseAnimalBehaviour : public engine::Behaviour, public ISpeedUpByLvlUp, public MapObjectKind {
public:
    enum class State { Idle = 0, Eat = 1 };
    using Food = records::AnimalFood;
    using Data = records::AnimalData;
    using Item = records::Item;
    using HelpData = records::HelpData;

    static constexpr const char* ANIMATION_CLIP_EAT = "eat";
    static constexpr int m_AnimatorEatT_ID = engine::Animator::StringToHash("eatT");
    static constexpr const char* SOUND_DROP_PRODUCT = "animal_drop_product";

    // --- saved state ----------------------------------------------------------------------------
    // Feedings done so far ("sub"), the server time from which the animal can be fed again, and
    // the player's level at its last normal feeding (or as loaded).
    int feedings = 0;
    double ts = 0;
    int plvl = 0;

    // --- set by the template --------------------------------------------------------------------
    // The current food's icon (its parent is the food bubble) and the first of the three ground
    // sprites (the second in the first child of its first child, the third in the first child of
    // that one).
    engine::Ref<engine::SpriteRenderer> foodSpriteRenderer;
    engine::Ref<engine::SpriteRenderer> ground0SpriteRenderer;

    // --- run time -------------------------------------------------------------------------------
    engine::Ref<MapObjectBehaviour> mapObjectBehaviour;
    // Seconds until the animal can be fed, refreshed every frame and by canFeed / canSpeedUp.
    double leftTime = 0;
    // A feed request waits for its reply.
    bool isWaitResponse = false;
    // Run when an eating ends, and at the start of every feeding before the next feeding time is
    // set (a farm animal switches its food there).
    std::function<void()> EatCallback;
    std::function<void()> CheckFoodBeforeUpdateTSCallback;

    // The placement record, feedings, ts and plvl; the getter makes a new record.
    void SetData(const Data& value);
    Data data() const;
    // The food eaten now; setting it shows its icon in the bubble.
    const Food& food() const { return m_Food; }
    void SetFood(const Food& value);
    // The animal stands on a land patch that is still locked; its first ground sprite is hidden.
    bool onGrass() const { return m_OnGrass; }
    void SetOnGrass(bool value) override;
    // The ground's node follows the animal's depth.
    void FollowDepth(float z) override;
    State state() const { return m_State; }
    bool isEating() const { return m_State == State::Eat; }
    bool isRareAnimal() const;
    // The reply to the last feed request has arrived (true before the first feeding).
    bool responceRecieved() const { return m_ResponceRecieved; }
    // No time left and not eating.
    bool canFeed();
    // Time left, not eating and no feed request waiting for its reply.
    bool canSpeedUp();
    // The waiting began below the player's level.
    bool speedUpByLvlUp() const;
    // What the next feeding drops: the current food's rows at drop number feedings + 1.
    std::vector<Item> drops() const;

    // A normal feeding; a speed-feeding (with a friend's help record, or none). The callers test
    // the preconditions (canFeed / canSpeedUp, room, the food taken, help energy).
    void Feed();
    void SpeedUp(const HelpData* help);
    // A waiting animal whose waiting began below the player's level becomes feedable; nothing is
    // sent (the next normal feeding carries the level flag).
    bool TrySpeedUpByLvlUp() override;
    // The animal leaves the map: an eating under way grants nothing more; the HUD's experience
    // counter is refreshed.
    void ResetAnimationEat();
    // Places the ground sprites by the animal's kind.
    void SetGround();
    // The reply (or no tree) of the last feed request.
    void OnResponceRecieved(const engine::JsonNode& reply);

    // The visual component beside this one; none on a bare object.
    BaseMapObjectBehaviour* baseMapObject() const;
    // Binds the placement component and its hooks (the food icon mirrors with the animal and
    // draws on "Sky", its bubble on "Default"); once.
    void Bind();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ChangeTS();
    void EatBase(const HelpData* help, bool speed);
    // Sends the feeding at once (a normal one with its level flag, or a speed-feeding with its
    // help record) and begins the wait for its reply; when nothing can be sent the wait ends at
    // once.
    void MakeFeedServerRequest(const HelpData* help, bool speed);
    void OnAnimationEatEndedDelayed();
    void RefreshLeftTime();
    void RefreshXpCounter() const;
    void ReleasePickups();

    Food m_Food;
    bool m_OnGrass = false;
    State m_State = State::Idle;
    bool m_ResponceRecieved = true;
    bool m_Bound = false;
    std::vector<Item> m_DelayedDrops;
    // The pickups of the last eating, held until its feeding's reply is in.
    std::vector<engine::Ref<MovingObjectBehaviour>> m_Pickups;
};

// The name id functions and the Age enum (animal_name_records.h) are the animal's own names.
class AnimalBehaviour : public engine::Behaviour,
                        public records::AnimalNameIds,
                        public MapObjectKindOf<AnimalBehaviour, records::AnimalInfo, records::AnimalData> {
public:
    using Food = records::AnimalFood;

    static constexpr const char* SUBTYPE_CHICKEN = "chicken";
    static constexpr const char* SUBTYPE_COW = "cow";
    static constexpr const char* SUBTYPE_GOAT = "goat";
    static constexpr const char* SUBTYPE_SHEEP = "sheep";
    static constexpr const char* SUBTYPE_PIG = "pig";
    static constexpr std::array<const char*, 3> ANIMAL_COLORS = {"white", "brown", "black"};
    static constexpr const char* SOUND_GROWED_UP_FAIR = "growed_up_fair";
    // Seconds from an animal turning fair to the fair hint.
    static constexpr float FAIR_HINT_DELAY = 1.5f;

    // The wake-up delay of the animal created last, and whether the fair hint has been scheduled
    // in this run (never cleared: the hint shows at most once per run).
    static inline float lastDelay = 0;
    static inline bool isFairOnShow = false;

    // The feeding component beside this one (added when the template has none).
    engine::Ref<BaseAnimalBehaviour> baseAnimalBehaviour;

    // The catalogue record, when the object is made: the idle animation almost stands still and
    // wakes up after a staggered delay; the adult food; the clips of the current age.
    void SetInfo(const Info& value) override;
    // The saved record: the feeding state, then the age it gives; on a visited farm the animal
    // can be fed at once.
    void SetData(const Data& value);
    Data data() const;

    Age age() const { return m_Age; }
    Age nextAge() const { return static_cast<Age>(static_cast<int>(m_Age) + 1); }
    bool isFair() const { return m_Age == Age::Fair; }
    // Adult feeds left before the animal turns fair.
    int feedsLeft() const;
    // Re-reads the age from the feedings (fair is for good) and, when it changed, the clips,
    // the food, the fair sound and hint, and MainManager::OnAnimalGrowed.
    void UpdateAge();
    // At the start of every feeding: the feeding that reaches the adult feeds already eats the
    // fair food (its interval, drops and experience).
    void CheckFoodBeforeUpdateTs();
    void AddFeeds(int count);
    // Adds the adult feeds count to the feedings (the debug filler's shortcut).
    void MakeFair();

    // The staggered wake-up: random (0.3 to 2.0) + lastDelay, brought back below 3 by steps of 3;
    // 0.1 when it falls outside 0..100. Stores and returns it as the new lastDelay.
    static float NextStartDelay(float random);

    // --- name ids ---------------------------------------------------------------------------------
    // The kind's three name ids in the colour order white, brown, black.
    static std::vector<std::string> GetAnimalsNameIds(std::string_view subtype);
    static const std::vector<std::string>& allAnimalsNameIds();
    static const std::vector<std::string>& allAnimalsSubtypes();
    // Every farm animal component in the scene; the first fair one of that name id, or none.
    static std::vector<AnimalBehaviour*> all();
    static AnimalBehaviour* GetFair(std::string_view name_id);

protected:
    void Awake() override;

private:
    BaseAnimalBehaviour* Base();
    void LoadClips();
    void ResetNormalSpeedOfAnimation();
    void ShowFairHint();

    Age m_Age = Age::Adult;
};

// A rare animal: an animal without ages that always eats its one food and drops its product by
// chance. It hands its food to the feeding component beside it, which does all the feeding,
// speed-feeding, drops and requests; on a visited farm it can never be fed.
class RareAnimalBehaviour
    : public engine::Behaviour,
      public MapObjectKindOf<RareAnimalBehaviour, records::RareAnimalInfo, records::AnimalData> {
public:
    // The catalogue record, when the object is made: the name, the map picture, the food, the
    // clips "eat" and "idle" of the plain name id, the ground sprites.
    void SetInfo(const Info& value) override;
    // The saved record; on a visited farm its time becomes the largest double (never feedable).
    void SetData(const Data& value);
    Data data() const;

    // The sibling placement and feeding components, looked up on first use (the feeding
    // component is added when the template has none).
    MapObjectBehaviour* mapObjectBehaviour();
    BaseAnimalBehaviour* baseAnimalBehaviour();
    const BaseAnimalBehaviour* baseAnimalBehaviour() const;

protected:
    void Awake() override;

private:
    engine::Ref<MapObjectBehaviour> m_TileBehaviour;
    engine::Ref<BaseAnimalBehaviour> m_BaseAnimalBehaviour;
};

// The statics of the animals go back to a fresh run's values with the game's statics.
void ResetAnimalStatics();

}  // namespace farm
