// The felling of a map object: no taps from the start, the axe's sound, the fall clip, the shadow
// hidden, then the object removed from the map.

#include "game/map/cut_down_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"

namespace farm {

void CutDownBehaviour::chop() {
    // The task handle is the guard: it is held from the first call until Fall is about to remove
    // the object, so a repeated chop cannot start a second removal.
    if (m_Task) return;
    MapObjectBehaviour* placement = mapObjectBehaviour.Get();
    if (placement == nullptr) placement = GetComponent<MapObjectBehaviour>();
    if (placement == nullptr) {
        engine::Log::Warning("CutDownBehaviour.chop: no placement component; nothing felled");
        return;
    }
    // A placement found by the fallback is stored, because Fall reads this reference again after
    // its waits.
    mapObjectBehaviour = placement;
    if (BaseMapObjectBehaviour* base = placement->baseMapObjectBehaviour.Get()) base->SetInteractable(false);
    placement->inRemove = true;
    m_Task = StartCoroutine(Fall(), "CutDown");
}

engine::Task CutDownBehaviour::Fall() {
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayUsed("recipe_axe");
    co_await engine::WaitSeconds(delayBeforeAnimation);

    // Stays 0 when there is no clip to time, which makes the last wait 0 as well.
    float length = 0;
    MapObjectBehaviour* placement = mapObjectBehaviour.Get();
    BaseMapObjectBehaviour* base = placement ? placement->baseMapObjectBehaviour.Get() : nullptr;
    if (engine::Animation* clips = base ? base->animation.Get() : nullptr) {
        if (const engine::AnimationState* state = clips->GetState(ANIMATION_FALL_NAME))
            length = state->length();
        clips->Play(ANIMATION_FALL_NAME);
    }
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play("tree_fall");
    co_await engine::WaitSeconds(FALL_SHADOW_DELAY);

    // Looked up again instead of reusing the pointer from before the wait, during which the object
    // may have been destroyed.
    placement = mapObjectBehaviour.Get();
    if (placement != nullptr)
        if (engine::SpriteRenderer* shadow = placement->shadow.Get()) shadow->SetEnabled(false);
    // Waits out the rest of the clip: one of 3 s leaves 1.25 s after the 1.75 s already spent, and
    // one shorter than 1.75 s leaves 0.
    co_await engine::WaitSeconds(std::max(length - FALL_SHADOW_DELAY, 0.0f));

    m_Task = {};
    if ((placement = mapObjectBehaviour.Get()) != nullptr) placement->Remove();
}

}  // namespace farm
