#pragma once
// TreeBehaviour and FruitBehaviour: a fruit tree and the fruit growing on it.
//
// A tree gives its catalogue's number of harvests. Each harvest grows as a fruit object made
// inside the tree's map object: blossom first, ripe fruit once its time has passed. The last
// harvest withers the tree (stage-4 picture, its own animation muted) until it is chopped with an
// axe, by the owner or, when the owner asked for help, by a visiting friend. Every change is made
// locally at once and reported through the server client's swipe batches (harvest, speed-up,
// fertilizer) or single requests (chop, ask friends); the operations do not test their
// preconditions, their callers (the tap dispatch, the radial menu, the friend-help markers) do.
//
// A friend's help record is acted on only when its server key is one of the player's own objects
// (the map-id table of the own farm); any other record is dropped with a log line, so a record
// that reached the player from someone else cannot make a command about another object.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/assets/template.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_kind.h"
#include "game/map/speed_up_by_lvl_up.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"

namespace farm {

class BaseMapObjectBehaviour;
class CutDownBehaviour;
class FruitBehaviour;
class MapObjectBehaviour;

class TreeBehaviour : public engine::Behaviour,
                      public ISpeedUpByLvlUp,
                      public MapObjectKindOf<TreeBehaviour, records::TreeInfo, records::TreeData> {
public:
    // A friend's help record and an item; the catalogue record and the saved record are the kind's
    // Info and Data (farming_records.h, map_records.h).
    using HelpData = records::HelpData;
    using Item = records::Item;

    static constexpr const char* ANIMATION_WIND_NAME = "plant_wind_animation";
    // The chat command a player in a co-op sends when asking friends to chop a tree, and the one
    // a guest sends after chopping a friend's tree (fields between separators).
    static constexpr const char* CHAT_HELP_TREE_REMOVE = "help_tree_remove";
    static constexpr const char* CHAT_FRIEND_HELP_TO_TREE = "friend_help_to_tree";

    // --- set by the tree's template ---------------------------------------------------------------
    // The fruit's template, the fertilized effect (its playing state shows the tree's fertilized
    // flag), the shine of a fruit that has grown, the felling and the help shield.
    std::shared_ptr<const engine::Template> fruitTemplate;
    engine::Ref<engine::ParticleSystem> particleSystem;
    engine::Ref<engine::ParticleSystem> shineOnGrow;
    engine::Ref<CutDownBehaviour> cutDownBehaviour;
    engine::Ref<engine::GameObject> helpShield;

    // --- state ---------------------------------------------------------------------------------
    // The current fruit; empty before the first planting and once the last fruit's object is gone.
    engine::Ref<FruitBehaviour> fruit;
    // Harvests already taken.
    int harvests = 0;
    // The friend who chopped this withered tree while visiting; empty when none.
    std::string helperUid;
    // The help shield is shown (read by the friends panel through the registry).
    bool helpShieldShown = false;

    // --- records -------------------------------------------------------------------------------
    // Takes the catalogue record: the visual component's name id, the four stage pictures, the
    // stage-1 picture and the collider with its shadow.
    void SetInfo(const Info& value) override;
    // The saved record as the farm map holds it now.
    Data data() const;
    // A loaded record: placement, fertilized effect, harvests, the fruit (ready at once while
    // visiting), the friend's chop and the owner's request for help.
    void SetData(const Data& value);

    // --- queries -------------------------------------------------------------------------------
    // A live fruit that has grown and is not collected.
    bool canHarvest() const;
    // A live fruit still growing and not collected.
    bool canSpeedUp() const;
    // canSpeedUp and the tree not fertilized yet.
    bool canFertilize() const;
    // Every harvest taken and no ripe fruit left.
    bool isWithered() const;
    // Withered; on a visited farm also the owner asked for help.
    bool canChop() const;
    // The map's questions: a tree still standing for good, and the help shield.
    bool isUnchoppableTree() const override { return !canChop(); }
    bool isHelpShieldShown() const override { return helpShieldShown; }
    bool canBlossom() const { return harvests < m_Info.harvests; }
    int blossomsLeft() const { return m_Info.harvests - harvests > 0 ? m_Info.harvests - harvests : 0; }
    // The goods of the next harvest: the fruit's drop row at drop number `harvests`, one more of the
    // fruit when fertilized.
    std::vector<Item> drops() const;
    bool fertilized() const { return m_Fertilized; }
    void SetFertilized(bool value);
    bool help() const { return m_Help; }
    // Stores the owner's request for help and refreshes the shield.
    void SetHelp(bool value);

    // --- operations ----------------------------------------------------------------------------
    // Starts the next fruit (ts and plvl 0: now plus the growth time, or never while visiting; the
    // player's level), or shows the withered tree once every harvest is taken.
    void Plant(double ts, int plvl);
    // Harvests the ripe fruit: goods and experience (as pickups held by the request), the harvest
    // into the tree batch, the next fruit; the fertilized effect ends.
    void Collect(const HelpData* help);
    // The growing fruit is grown now; reported in the tree speed-up batch.
    void SpeedUp(const HelpData* help);
    // One more fruit in this harvest's drop; reported in the tree fertilizer batch.
    void Fertilize(const HelpData* help);
    // Fells the withered tree: wood and chop experience on the own farm (nothing for a guest), the
    // chop request, the co-op message of a guest's chop, the fall and the removal.
    void Chop(const HelpData* help);
    // The owner asks friends to chop this withered tree (and tells the co-op).
    void AskFriends();
    // A friend's help accepted on the own farm: harvest when ripe, else chop when choppable, else
    // fertilize when possible, else speed up.
    void AcceptHelp(const HelpData& help);
    // The record of the friend's chop, for the owner's chop without an axe; none without helperUid.
    std::optional<HelpData> helperRecord() const;
    // The help shield shows exactly while the owner asked for help, the radial menu is not on this
    // tree (the radial menu says so when its pressed object changes) and the tree is not being
    // felled.
    void UpdateShield(bool radialMenuOnThisTree = false);
    // A growing fruit started below the player's level is grown at once; nothing is sent (the
    // next harvest says so).
    bool TrySpeedUpByLvlUp() override;
    // The shine of a fruit that has grown; the tree's own animation plays again.
    void OnFruitGrown();

    MapObjectBehaviour* mapObjectBehaviour() const;
    BaseMapObjectBehaviour* baseMapObjectBehaviour() const;
    // The stage picture (1 tree, 2 blossom, 3 fruit, 4 withered); none before SetInfo.
    const std::shared_ptr<const engine::Sprite>& sprite(int stage) const { return m_Sprites[stage - 1]; }

protected:
    void Start() override;

private:
    std::uint64_t mapId() const;
    // True when `help` may be acted on (none, or a record of one of the player's own objects).
    bool OwnHelp(const HelpData* help, const char* operation) const;
    void SetTreeSprite(int stage);

    bool m_Help = false;
    bool m_Fertilized = false;
    std::array<std::shared_ptr<const engine::Sprite>, 4> m_Sprites{};
    engine::EventToken m_MouseEnterToken = 0;
};

// The fruit on a tree: its own object made from the tree's fruit template.
class FruitBehaviour : public engine::Behaviour {
public:
    static constexpr const char* ANIMATION_APPEAR_NAME = "fruit_appear_animation";
    static constexpr const char* ANIMATION_DISAPPEAR_NAME = "fruit_disappear_animation";
    static constexpr const char* ANIMATION_TOUCH_NAME = "touch";
    // Seconds from the harvest to the fruit object's removal.
    static constexpr float COLLECT_DESTROY_DELAY = 0.25f;

    // Set by the fruit's template.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Animation> animation;

    // When the fruit is grown (server seconds) and the player's level when it started.
    double ts = 0;
    int plvl = 0;
    std::shared_ptr<const engine::Sprite> grownSprite;
    float growTime = 0;
    bool hasGrown = false;
    bool isCollected = false;
    // Seconds left while growing (refreshed every frame; shown by the radial menu).
    double leftTime = 0;
    engine::Ref<TreeBehaviour> treeBehaviour;
    std::function<void()> OnFruitGrown;

    // Started below the player's level: a level-up has made it ripe.
    bool speedUpByLvlUp() const;
    // A finger rests on the tree: a grown fruit plays its touch clip.
    void MouseEnter();
    // The fruit goes: its clip, the tree muted, the tree's next fruit, its object after
    // COLLECT_DESTROY_DELAY.
    void Collect();
    // Ripe now: the fruit picture, ts = now (whatever it was), the tree's animation unmuted and
    // OnFruitGrown.
    void MakeGrown();
    // One growth step (every frame until grown).
    void Grow(double now);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace farm
