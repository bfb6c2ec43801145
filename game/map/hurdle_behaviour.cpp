// Hurdles: the kind's look, and clearing one with its tool.

#include "game/map/hurdle_behaviour.h"

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/asset_lookup.h"
#include "game/core/audio_manager.h"
#include "game/core/profile_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"

namespace farm {

// Uses the template's reference while it is alive, otherwise looks on the same object and keeps
// what it finds. A failed lookup is repeated on the next call, and callers must handle null.
MapObjectBehaviour* HurdleBehaviour::placement() {
    if (MapObjectBehaviour* found = mapObjectBehaviour.Get()) return found;
    MapObjectBehaviour* found = GetComponent<MapObjectBehaviour>();
    mapObjectBehaviour = found;
    return found;
}

// The kind is stored before the placement is looked up, so removeItem() and Remove() work from the
// new kind even when there is no placement to dress.
void HurdleBehaviour::SetInfo(const Info& value) {
    m_Info = value;
    MapObjectBehaviour* place = placement();
    BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    if (base != nullptr) base->SetNameId(value.name_id);
    if (place != nullptr) {
        const engine::Vector2 centre = place->localCenter();
        place->transform()->SetLocalPosition({centre.x, centre.y, 0});
    }
    if (engine::SpriteRenderer* renderer = base ? base->spriteRenderer.Get() : nullptr)
        renderer->SetSprite(AssetLookup::LoadSpriteMap(value.name_id));
    if (place != nullptr) place->ResetCollider(true, {});
}

// The pointer leads into m_Info, so it is good only until the next SetInfo.
const records::Item* HurdleBehaviour::removeItem() const {
    return m_Info.remove_items.empty() ? nullptr : &m_Info.remove_items.front();
}

void HurdleBehaviour::Remove() {
    MapObjectBehaviour* place = placement();
    BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    // Checked before anything is granted or sent: a hurdle that can't be taken off the map gives
    // no drops and no server call.
    if (place == nullptr || base == nullptr) {
        engine::Log::Warning("HurdleBehaviour.Remove: ", m_Info.name_id, " has no placement; not cleared");
        return;
    }
    // The drops are the player's at once; their icons wait for the server's reply.
    WWWManager::Movings icons;
    // Without a profile the icons stay empty, and the server is still told.
    if (ProfileManager* profile = ProfileManager::Singleton())
        icons = profile->AddMap(transform()->position(), 0, m_Info.drop_items, true, false, false, false);
    if (WWWManager* www = WWWManager::Singleton()) www->Remove_Hurdle(base->map_id, base->name_id, icons);

    const records::Item* tool = removeItem();
    if (tool != nullptr && (tool->name_id == NAME_ID_AXE || tool->name_id == NAME_ID_PRUNER)) {
        // The felling component is taken from the reference, then from the object, and added as a
        // last resort. This path returns without calling place->Remove() itself.
        CutDownBehaviour* cut = cutDownBehaviour.Get();
        if (cut == nullptr) cut = GetComponent<CutDownBehaviour>();
        if (cut == nullptr) cut = gameObject()->AddComponent<CutDownBehaviour>();
        cutDownBehaviour = cut;
        cut->mapObjectBehaviour = place;
        cut->chop();
        return;
    }
    // The smoke needs the footprint size, so it plays before the placement is removed. A kind with
    // no remove item takes this path too, without a sound.
    base->ChokeUpEffectPlay(place->m_Size);
    if (tool != nullptr)
        if (AudioManager* audio = AudioManager::Singleton()) audio->PlayUsed(tool->name_id);
    place->Remove();
}

}  // namespace farm
