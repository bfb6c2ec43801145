#pragma once
// OutmapMineBehaviour: the mine outside the farm. The player drops one of its tools on it from
// the item menu; the tool is taken, the mine plays its digging clip and asks the server what it
// found ("Crafting/mine"), and the finds fly to the HUD once both the clip has ended and the
// reply is in.
//
// Every mining keeps its own finds, so two minings whose replies come back in any order both
// pay out: a reply that arrives after the latest digging clip has ended is granted at once, one
// that arrives while a clip runs is held and granted when that clip ends. A request that ends
// without a reply (transport or parse failure) grants nothing and holds nothing back; the tool
// stays spent. A new mining may start once the latest clip has ended, even while replies are out.
//
// Look: the skin "unlocked" once the mine is unlocked, "default" before; the skeleton (or, for a
// mine drawn by a plain picture, the picture) changes only when the skin does.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/map/outmap_object.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"

namespace farm {

class OutmapMineBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // The configuration's "outmap_mine", mapped whole (farming_records.h).
    using Info = records::MineInfo;
    using Item = records::Item;

    static constexpr int m_AnimatorMineT_ID = engine::Animator::StringToHash("mineT");
    static constexpr const char* ANIMATION_CLIP_MINE = "production";
    static constexpr const char* SKIN_DEFAULT = "default";
    static constexpr const char* SKIN_UNLOCKED = "unlocked";
    static constexpr const char* SOUND_FINDS = "recipe_dynomite";

    Info info;
    // The tools as items of count 1, in configuration order.
    std::vector<Item> items() const { return Item::ToArray(info.tools, 1); }

    // A tool dropped on the mine: nothing while a mining waits for its clip, or when the player
    // cannot give the tool (the offer to buy it opens then); otherwise the tool is taken, the
    // request sent, and the clip started.
    void StartMine(const Item& tool);
    // The clip of the latest mining has had its time.
    void OnEndMineAnimation();
    // Clears the waiting mark and shows the locked or unlocked look.
    void ResetMapObjectState() override;
    void OnUnlock() {}

    // The skin last applied.
    std::string lastSkinName;
    // The finds of the latest reply.
    std::vector<Item> dropList;
    // The latest clip has ended; a reply has arrived since the latest mining started; a mining
    // waits for its clip (no new mining starts while it is set).
    bool isMineAnimationEnd = true;
    bool isMineResponseGot = false;
    bool isWaitMineResponse = false;
    // Replies still out, and finds held until the running clip ends.
    int pendingRequests() const { return m_PendingRequests; }
    std::size_t heldFinds() const { return m_HeldFinds.size(); }
    // How often the look was applied (a skin change).
    int skinChanges = 0;

private:
    // The reply of one mining.
    void OnGetMineResponse(const engine::JsonNode& reply);
    // Grants one reply's finds at the mine.
    void StartDropFromMine(const std::vector<Item>& finds);

    int m_PendingRequests = 0;
    // Numbers the minings; only the latest one's clip ends the wait.
    std::uint64_t m_Mining = 0;
    std::vector<std::vector<Item>> m_HeldFinds;
};

}  // namespace farm
