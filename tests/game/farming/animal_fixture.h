#pragma once
// The map node of an animal as the farm loader builds it, for the tests of farm and rare animals.

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/farming/animal_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"

namespace farm::test {

// A root named `nameId` and its "Object" node tagged `tag`, with the placement and visual
// components, the tapped sprite and its collider, the hidden food bubble and the feeding
// component. The caller adds the animal's own component to the node returned.
inline engine::GameObject* AnimalNode(const std::string& nameId, const char* tag) {
    auto* root = engine::GameObject::Create(nameId);
    auto* object = engine::GameObject::Create("Object", root->transform());
    object->tag = tag;
    auto* placement = object->AddComponent<MapObjectBehaviour>();
    placement->baseMapObjectBehaviour = object->AddComponent<BaseMapObjectBehaviour>();
    auto* sprite = engine::GameObject::Create("Sprite", object->transform());
    sprite->tag = tag;
    sprite->AddComponent<engine::SpriteRenderer>();
    sprite->AddComponent<engine::PolygonCollider2D>();
    auto* bubble = engine::GameObject::Create("FoodBubble", object->transform());
    bubble->AddComponent<engine::SpriteRenderer>();
    bubble->SetActive(false);
    auto* feeding = object->AddComponent<BaseAnimalBehaviour>();
    feeding->foodSpriteRenderer =
        engine::GameObject::Create("Food", bubble->transform())->AddComponent<engine::SpriteRenderer>();
    return object;
}

}  // namespace farm::test
