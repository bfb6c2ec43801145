#pragma once
// ProductBehaviour: one product waiting in a production queue. It sits inside the product object
// that the queue makes from its product template (the object is the root, named after the
// recipe, and the queue places it); its own node is the icon that jumps when the product is
// ready. The queue (BaseProductionBehaviour) owns the object: it makes it when a recipe is queued
// or loaded and destroys it when the product is collected or the queue is emptied.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/net/www_manager.h"
#include "game/records/farming_records.h"

namespace farm {

class ProductBehaviour : public engine::Behaviour {
public:
    // One element of the "Shop/get" reply's "recipes" (farming_records.h).
    using Info = records::ProductInfo;
    // One saved product of a queue: recipe, finish time, slot (farming_records.h).
    using Data = records::ProductQueueEntry;

    // --- set by the product template ------------------------------------------------------------
    // The icon; its first child carries the ready effect (particles), shown with the icon.
    engine::Ref<engine::SpriteRenderer> iconRenderer;

    // --- state ----------------------------------------------------------------------------------
    // Server seconds at which the product is finished.
    double ts = 0;
    // The product's queue slot, from 1; the server knows the product by it ("q" + slot).
    int slot = 0;
    // The number of products in the queue when this one was added; never changed afterwards
    // (only the ready-product jump reads it).
    int positionIndex = 0;

    const Info& info() const { return m_Info; }
    // Takes the recipe: the product object is renamed after it and the icon shows its picture.
    void SetInfo(const Info& value);

    // Finished and waiting to be collected. Setting it shows the icon (and its effect) only when
    // the value is true and the player is on the own farm: a visited farm's finished products
    // stay invisible.
    bool isProduced() const { return m_IsProduced; }
    void SetProduced(bool value);

    // The drawing order of the icon and of the first renderer on or under the effect child.
    void SetSortingOrder(int order);

    // The saved form: recipe and finish time (slot 0).
    Data data() const { return Data{m_Info.name_id, ts, 0}; }

    // The product object: the root the queue placed (the parent of this node, or this node's own
    // object when the template has no separate icon node).
    engine::GameObject* productObject() const;
    // The effect child: the icon's first child; none when the icon has no children.
    engine::GameObject* particleChild() const;

    // Grants the recipe's count of its item and its experience at the product object's world
    // position (ProfileManager::AddMap: added to the player at once, the pickups wait for the
    // request that reports the collection), then destroys the product object. Returns the pickups.
    WWWManager::Movings Collect();

private:
    Info m_Info;
    bool m_IsProduced = false;
};

}  // namespace farm
