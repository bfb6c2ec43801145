#include "game/farming/kind_assets_ahead.h"

#include <algorithm>

#include "engine/assets/asset_bundle.h"
#include "engine/render/sprite.h"
#include "game/core/assets_ahead.h"
#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"

namespace farm {

namespace {

// A sprite keeps its outline, so the collider that asks for it in the farm's build finds it made.
// Only pixels already in memory are read: a picture still being decoded is left to the build, so
// nothing waits here and a picture that fails to decode logs where it did.
void OutlineAhead(const std::shared_ptr<const engine::Sprite>& sprite) {
    if (sprite && !sprite->texture()->pending()) (void)sprite->Outline();
}

}  // namespace

KindAssetsAhead::KindAssetsAhead(const StoreManager::Info& catalogue,
                                 const std::vector<records::HurdleInfo>& hurdles) {
    m_Kinds.reserve(catalogue.trees.size() + catalogue.plants.size() + catalogue.decorations.size() +
                    catalogue.productions.size() + hurdles.size());
    for (const auto& tree : catalogue.trees) m_Kinds.push_back({Family::Tree, tree.name_id});
    for (const auto& plant : catalogue.plants) m_Kinds.push_back({Family::Plant, plant.name_id});
    for (const auto& decoration : catalogue.decorations)
        m_Kinds.push_back({Family::Decoration, decoration.name_id});
    for (const auto& production : catalogue.productions)
        m_Kinds.push_back({Family::Production, production.name_id});
    for (const auto& hurdle : hurdles) m_Kinds.push_back({Family::Hurdle, hurdle.name_id});
}

bool KindAssetsAhead::Step(std::size_t kinds) {
    // The map and land pictures' caches, built by the first lookups that the built-in pictures
    // miss, read the start bundle: built before the bundle is open they would lack its pictures.
    const auto& start = MainManager::m_StaticAssetBundleStart;
    if (start == nullptr || !start->isLoaded()) return done();
    const LookupsAhead ahead;
    // Every object's shadow starts as the default one, the first of which builds the shadows'
    // cache.
    if (m_Next == 0) MainManager::LoadSpriteShadow(MapObjectBehaviour::DEFAULT_SHADOW);
    const std::size_t end = std::min(m_Kinds.size(), m_Next + kinds);
    const auto clips = [](const std::string& nameId) {
        MainManager::LoadAnimation(nameId, BaseMapObjectBehaviour::HOVER_ANIMATION_CLIP_NAME);
        MainManager::LoadAnimation(nameId, BaseMapObjectBehaviour::IDLE_ANIMATION_CLIP_NAME);
    };
    for (; m_Next < end; ++m_Next) {
        const Kind& kind = m_Kinds[m_Next];
        if (kind.name_id.empty()) continue;
        switch (kind.family) {
            // The land picture: MapObjectBehaviour::TryAddGrassSpriteRender.
            case Family::Tree:  // TreeBehaviour::SetInfo
                OutlineAhead(MainManager::LoadSpriteMap(kind.name_id + "_1"));
                for (int stage = 2; stage <= 4; ++stage)
                    MainManager::LoadSpriteMap(kind.name_id + "_" + std::to_string(stage));
                MainManager::LoadSpriteGrass(kind.name_id);
                break;
            case Family::Plant:  // PlantBehaviour::SetInfo
                MainManager::LoadSpriteIcon(kind.name_id);
                for (int stage = 1; stage <= 3; ++stage)
                    MainManager::LoadSpriteMap(kind.name_id + "_" + std::to_string(stage));
                break;
            case Family::Decoration:  // DecorationBehaviour::SetInfo, BaseMapObjectBehaviour
                MainManager::LoadSpriteMap(kind.name_id);
                MainManager::LoadSpriteGrass(kind.name_id);
                clips(kind.name_id);
                break;
            case Family::Production:  // the map picture, BaseMapObjectBehaviour, BaseProductionBehaviour
                MainManager::LoadSpriteMap(kind.name_id);
                MainManager::LoadSpriteGrass(kind.name_id);
                MainManager::LoadSkeletonDataAsset(kind.name_id,
                                                   kind.name_id.substr(0, kind.name_id.find('_')), false);
                MainManager::LoadAnimation(kind.name_id,
                                           BaseProductionBehaviour::PRODUCTION_ANIMATION_CLIP_NAME);
                clips(kind.name_id);
                break;
            case Family::Hurdle:  // HurdleBehaviour::SetInfo
                OutlineAhead(MainManager::LoadSpriteMap(kind.name_id));
                break;
        }
    }
    return done();
}

}  // namespace farm
