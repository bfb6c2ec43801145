/*
 * Runs a mining as two separate waits, one for the server's reply and one for the digging clip.
 * StartMine takes the tool and starts both. When the reply comes first its finds go through
 * m_HeldFinds, and when it comes after the clip they are granted directly. Both callbacks work on
 * the same flags and list, and m_Mining tells a clip's end which mining it belongs to. Resetting
 * the object also picks its look from the unlock state.
 */
#include "game/farming/outmap_mine_behaviour.h"

#include <utility>

#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/outmap_object.h"
#include "game/net/www_manager.h"
#include "game/records/records.h"

namespace farm {

namespace {

// The picture of a mine drawn without a skeleton, by skin.
std::string PictureOfSkin(const std::string& skin) {
    return skin == OutmapMineBehaviour::SKIN_UNLOCKED ? "outmap_mine_unlocked" : "outmap_mine";
}

}  // namespace

void OutmapMineBehaviour::StartMine(const Item& tool) {
    if (isWaitMineResponse) return;
    ProfileManager* profile = ProfileManager::Singleton();
    // Taking the tool is the last check, so a refusal returns before any flag or the mining number
    // has changed.
    if (profile == nullptr || !profile->TryTakeItem(tool, true)) return;
    isMineAnimationEnd = false;
    isMineResponseGot = false;
    isWaitMineResponse = true;
    const std::uint64_t mining = ++m_Mining;

    // Both callbacks can outlive the mine, so they hold a Ref and do nothing once it gives null.
    engine::Ref<OutmapMineBehaviour> self(this);
    if (WWWManager* www = WWWManager::Singleton()) {
        ++m_PendingRequests;
        www->Start_Mine(tool.name_id, [self](const engine::JsonNode& reply) {
            if (OutmapMineBehaviour* mine = self.Get()) mine->OnGetMineResponse(reply);
        });
    } else {
        engine::Log::Error("OutmapMineBehaviour.StartMine: no server client; the mining with ", tool.name_id,
                           " is not sent");
    }

    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    // Stays 0 without a base object, and the end is then due with no clip to wait for.
    float length = 0;
    if (base != nullptr) {
        engine::Animator* animator = base->animatorFromSkeletonAsset.Get();
        if (animator == nullptr) animator = base->animator.Get();
        if (animator != nullptr) animator->SetTrigger(m_AnimatorMineT_ID);
        length = base->GetClipLength(ANIMATION_CLIP_MINE);
    }
    auto end = [self, mining] {
        OutmapMineBehaviour* mine = self.Get();
        // A clip of an earlier mining (started before a farm load cleared the wait) ends nothing.
        if (mine != nullptr && mining == mine->m_Mining) mine->OnEndMineAnimation();
    };
    // A coroutine needs an active object. Without one the end is called directly, or
    // isMineAnimationEnd would stay false and the reply's finds would remain held.
    if (isActiveAndEnabled())
        StartCoroutine(MainManager::DelayedInvoke(std::move(end), length), "OnEndMineAnimation");
    else
        end();
}

void OutmapMineBehaviour::OnGetMineResponse(const engine::JsonNode& reply) {
    if (m_PendingRequests > 0) --m_PendingRequests;
    isWaitMineResponse = false;
    // No tree (a transport failure, a text that is no reply): no finds, and nothing held back.
    if (!reply.IsObject()) return;
    std::vector<Item> finds = Item::ParserArray(reply["Drop"], "material", "count");
    dropList = finds;
    isMineResponseGot = true;
    if (isMineAnimationEnd)
        StartDropFromMine(finds);
    else
        m_HeldFinds.push_back(std::move(finds));
}

void OutmapMineBehaviour::OnEndMineAnimation() {
    isWaitMineResponse = false;
    isMineAnimationEnd = true;
    // Taken out of the member before granting, so each reply's finds are paid once; clear() then
    // gives the moved-from vector a known empty state.
    std::vector<std::vector<Item>> held = std::move(m_HeldFinds);
    m_HeldFinds.clear();
    for (const std::vector<Item>& finds : held) StartDropFromMine(finds);
}

void OutmapMineBehaviour::StartDropFromMine(const std::vector<Item>& finds) {
    if (ProfileManager* profile = ProfileManager::Singleton())
        profile->AddMap(transform()->position(), 0, finds, true, false, false, false);
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayUsed(SOUND_FINDS);
}

void OutmapMineBehaviour::ResetMapObjectState() {
    OutmapObject::ResetMapObjectState();
    isWaitMineResponse = false;
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    const bool unlocked = registry != nullptr && registry->IsUnlocked(MapObjectsManager::MAP_ID_MINE);
    const std::string skin = unlocked ? SKIN_UNLOCKED : SKIN_DEFAULT;
    // lastSkinName starts empty, so the first reset gets past this line even for the default skin;
    // later resets with an unchanged skin stop here.
    if (skin == lastSkinName) return;
    lastSkinName = skin;
    ++skinChanges;
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) return;
    if (engine::SkeletonAnimation* skeleton = base->skeletonAnimation.Get();
        skeleton && skeleton->hasData()) {
        skeleton->initialSkinName = skin;
        skeleton->Initialize(true);
        return;
    }
    // A mine drawn by a plain picture shows the skin's picture; the tap outline follows it.
    engine::SpriteRenderer* renderer = base->spriteRenderer.Get();
    const auto picture = MainManager::LoadSpriteMap(PictureOfSkin(skin));
    // TestSprite is treated like a missing picture: the sprite and the collider stay as they are.
    if (renderer == nullptr || !picture || picture == MainManager::TestSprite()) return;
    renderer->SetSprite(picture);
    BaseMapObjectBehaviour::ResetCollider(base->gameObject(), nullptr, {});
}

}  // namespace farm
