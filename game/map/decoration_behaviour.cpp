/*
 * Dresses a placed object in two steps that both go through the placement component beside it.
 * SetInfo names the object and, unless it is a fence, rebuilds picture, collider and shadow in
 * that order; Start scales and angles the shadow again and gives a campfire its flame. From then
 * on the placement's moving callback switches the flame. Without a placement component the record
 * is still stored, but nothing is drawn or moved.
 */
#include "game/map/decoration_behaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"

namespace farm {

namespace {

bool Listed(std::string_view name_id, const auto& list) {
    return std::find(list.begin(), list.end(), name_id) != list.end();
}

}  // namespace

// The left list swaps the footprint's sides and the right list does not. For a size of 2 by 1, a
// left ornament gets -20 degrees and a scale of (1.5, 4.5), a right one 20 degrees and (3, 2.25).
std::optional<DecorationBehaviour::AngledShadow> DecorationBehaviour::AngledShadowOf(
    std::string_view name_id, engine::Vector2Int size) {
    const float sx = static_cast<float>(size.x), sy = static_cast<float>(size.y);
    if (Listed(name_id, DECORATION_ANGLE_LEFT_LIST))
        return AngledShadow{-ANGLE_SHADOW_DEGREES, {sy * 1.5f, sx * 2.25f, 0}};
    if (Listed(name_id, DECORATION_ANGLE_RIGHT_LIST))
        return AngledShadow{ANGLE_SHADOW_DEGREES, {sx * 1.5f, sy * 2.25f, 0}};
    return std::nullopt;
}

// Looks the component up once and keeps it; the result is still null when the object has none, so
// callers check it.
MapObjectBehaviour* DecorationBehaviour::placement() {
    if (!mapObjectBehaviour) mapObjectBehaviour = GetComponent<MapObjectBehaviour>();
    return mapObjectBehaviour.Get();
}

void DecorationBehaviour::Awake() {
    placement();
}

void DecorationBehaviour::SetInfo(const Info& value) {
    MapObjectBehaviour* place = placement();
    BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    // A record without a name (a catalogue entry that lacks its "sname") keeps the object's name.
    if (base && !value.name_id.empty()) base->SetNameId(value.name_id);
    // Read back from the object, so that a record without a name still picks the picture and
    // shadow by the name the object already has.
    const std::string nameId = base ? base->name_id : value.name_id;
    if (MainManager::GetNameType(nameId) != MainManager::TYPE_FENCE && place != nullptr) {
        // The picture's pivot is the footprint's centre, where the node stands.
        const engine::Vector2 centre = place->localCenter();
        const float z = transform()->localPosition().z;
        transform()->SetLocalPosition({centre.x, centre.y, z});
        if (engine::SpriteRenderer* renderer = base ? base->spriteRenderer.Get() : nullptr)
            renderer->SetSprite(MainManager::LoadSpriteMap(nameId));
        // The collider follows the new sprite because it is rebuilt from it. The angled shadow
        // comes last, since its scale has to replace the one UpdateShadowScale gives.
        place->ResetCollider(false, nullptr);
        place->UpdateShadowScale();
        ApplyAngledShadow(nameId);
    }
    m_Info = value;
}

void DecorationBehaviour::ApplyAngledShadow(std::string_view name_id) {
    MapObjectBehaviour* place = placement();
    engine::SpriteRenderer* shadow = place ? place->shadow.Get() : nullptr;
    if (shadow == nullptr) return;
    const MainManager* main = MainManager::Singleton();
    // Without a MainManager the placement's own size stands in for the catalogue's.
    const engine::Vector2Int size = main ? main->GetSize(name_id) : place->m_Size;
    const std::optional<AngledShadow> angled = AngledShadowOf(name_id, size);
    if (!angled) return;
    shadow->transform()->SetLocalEulerAngles({0, 0, angled->degrees});
    shadow->transform()->SetLocalScale(angled->scale);
}

// Being const, this cannot store a looked-up component as placement() does, so it searches again
// while the reference is empty. With no placement the record keeps its default values.
DecorationBehaviour::Data DecorationBehaviour::data() const {
    const MapObjectBehaviour* place = mapObjectBehaviour.Get();
    if (place == nullptr) place = GetComponent<MapObjectBehaviour>();
    Data out;
    if (place == nullptr) return out;
    if (const BaseMapObjectBehaviour* base = place->baseMapObjectBehaviour.Get()) {
        out.map_id = base->map_id;
        out.name_id = base->name_id;
    }
    out.x = place->bottomIndexes().x;
    out.y = place->bottomIndexes().y;
    out.r = place->isRotated;
    return out;
}

void DecorationBehaviour::Start() {
    MapObjectBehaviour* place = placement();
    if (place == nullptr) return;
    const BaseMapObjectBehaviour* base = place->baseMapObjectBehaviour.Get();
    // The check for an existing flame keeps a second one, and a second link in the moving
    // callback, from being added.
    if (base && base->name_id == CAMPFIRE && !m_FireSpriteRenderer) {
        const MapObjectsManager* registry = MapObjectsManager::Singleton();
        const engine::GameObject* fire = registry ? registry->fireTemplate.Get() : nullptr;
        if (fire == nullptr) {
            // A scene without the effect templates (a bare test scene) draws no flame.
            engine::Log::Debug("DecorationBehaviour: no fire template for ", base->name_id);
        } else if (engine::GameObject* flame = engine::Instantiate(*fire, transform())) {
            flame->SetActive(true);
            m_FireSpriteRenderer = flame->GetComponentInChildren<engine::SpriteRenderer>(true);
            // Sets the flame for the present state, as the callback below hears only of later
            // changes.
            UpdateFire(place->m_Moving);
            // The callback belongs to the placement and may outlive this component, so it holds a
            // checked reference and not a bare this. The earlier callback is kept and called
            // first, because the assignment would otherwise drop it.
            engine::Ref<DecorationBehaviour> self(this);
            std::function<void(bool)> previous = place->OnMovingAction;
            place->OnMovingAction = [self, previous](bool moving) {
                if (previous) previous(moving);
                if (DecorationBehaviour* decoration = self.Get()) decoration->UpdateFire(moving);
            };
        }
    }
    place->UpdateShadowScale();
    if (base) ApplyAngledShadow(base->name_id);
}

void DecorationBehaviour::UpdateFire(bool moving) {
    if (engine::SpriteRenderer* flame = m_FireSpriteRenderer.Get()) flame->SetEnabled(!moving);
}

}  // namespace farm
