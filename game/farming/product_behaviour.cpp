/*
 * Keeps a queued product's recipe and ready state in step with its icon and effect, and turns the
 * product into pickups on collection. The product object and the effect are looked up through the
 * node tree on each use, so no pointer to either is stored here.
 */
#include "game/farming/product_behaviour.h"

#include "engine/render/renderer_component.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"

namespace farm {

void ProductBehaviour::SetInfo(const Info& value) {
    m_Info = value;
    if (engine::GameObject* object = productObject()) object->name = value.name_id;
    if (engine::SpriteRenderer* icon = iconRenderer.Get())
        icon->SetSprite(MainManager::LoadSpriteIcon(value.name_id));
}

void ProductBehaviour::SetProduced(bool value) {
    m_IsProduced = value;
    const MainManager* main = MainManager::Singleton();
    // Without a MainManager the farm counts as the player's own. m_IsProduced keeps the given
    // value either way, so a product hidden on a visited farm still reads as produced.
    const bool shown = value && (main == nullptr || main->visiting == MainManager::Visiting::None);
    engine::SpriteRenderer* icon = iconRenderer.Get();
    if (icon != nullptr) icon->SetEnabled(shown);
    // Reads the icon's state back after setting it, so without an icon the effect is off.
    if (engine::GameObject* effect = particleChild()) effect->SetActive(icon != nullptr && icon->enabled());
}

void ProductBehaviour::SetSortingOrder(int order) {
    if (engine::SpriteRenderer* icon = iconRenderer.Get()) icon->SetSortingOrder(order);
    if (engine::GameObject* effect = particleChild())
        if (auto* renderer = effect->GetComponentInChildren<engine::RendererComponent>(true))
            renderer->SetSortingOrder(order);
}

engine::GameObject* ProductBehaviour::productObject() const {
    engine::Transform* parent = transform()->parent();
    return parent != nullptr ? parent->gameObject() : gameObject();
}

engine::GameObject* ProductBehaviour::particleChild() const {
    const engine::SpriteRenderer* icon = iconRenderer.Get();
    const engine::Transform* node = icon != nullptr ? icon->transform() : transform();
    return node->childCount() > 0 ? node->GetChild(0)->gameObject() : nullptr;
}

WWWManager::Movings ProductBehaviour::Collect() {
    engine::GameObject* object = productObject();
    WWWManager::Movings pickups;
    // The grant needs the object's position, so it comes before Destroy.
    if (ProfileManager* profile = ProfileManager::Singleton())
        pickups = profile->AddMap(object->transform()->position(), m_Info.xp, m_Info.item());
    engine::Destroy(object);
    return pickups;
}

}  // namespace farm
