#include "game/map/floor_images.h"

#include "engine/render/sprite_renderer.h"
#include "game/core/asset_lookup.h"
#include "game/map/terrain_manager.h"

namespace farm {

namespace {

constexpr const char* SORTING_LAYER_BACKGROUND = "Background";
// The tile-unit square (1, 1) becomes the diamond of one tile (2 x 1 world units): turned by 45
// degrees, then scaled by (sqrt 2, sqrt 2 / 2).
constexpr engine::Vector3 TILE_UNITS_SCALE{1.41421356f, 0.70710678f, 1};
constexpr float TILE_UNITS_ROTATION = 45;

void AddImage(engine::Transform* parent, const char* name, float tiles, int order) {
    engine::GameObject* image = engine::GameObject::Create(name, parent);
    image->transform()->SetLocalEulerAngles({0, 0, TILE_UNITS_ROTATION});
    auto* renderer = image->AddComponent<engine::SpriteRenderer>();
    renderer->SetDrawMode(engine::SpriteDrawMode::Tiled);
    renderer->SetSize({tiles, tiles});
    renderer->SetSortingLayerName(SORTING_LAYER_BACKGROUND);
    renderer->SetSortingOrder(order);
    renderer->SetSprite(AssetLookup::LoadSpriteBase(name, "Map", false));
}

}  // namespace

void BuildFloorImages(engine::GameObject* floor) {
    if (floor == nullptr) return;
    engine::GameObject* ground = engine::GameObject::Create("Ground", floor->transform());
    ground->transform()->SetLocalScale(TILE_UNITS_SCALE);
    // The whole grid, border band included, and over it the playable area.
    AddImage(ground->transform(), "meadow", static_cast<float>(TerrainManager::SIZE_X), 0);
    AddImage(ground->transform(), "farmland",
             static_cast<float>(TerrainManager::maxX - TerrainManager::minX + 1), 1);
}

}  // namespace farm
