#include "game/map/fence_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/collider.h"
#include "game/core/asset_lookup.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"

namespace farm {

namespace {

constexpr std::string_view LONG_INFIX = "_long";
constexpr std::size_t TYPE_WORD_LENGTH = 5;  // "fence"

}  // namespace

std::pair<std::string, std::string> FenceBehaviour::GetFenceNameIds(std::string_view name_id) {
    std::string shortId(name_id);
    for (std::size_t at = shortId.find(LONG_INFIX); at != std::string::npos; at = shortId.find(LONG_INFIX))
        shortId.erase(at, LONG_INFIX.size());
    std::string longId = shortId;
    longId.insert(std::min(TYPE_WORD_LENGTH, longId.size()), LONG_INFIX);
    return {shortId, longId};
}

MapObjectBehaviour* FenceBehaviour::placement() const {
    return GetComponent<MapObjectBehaviour>();
}

void FenceBehaviour::Awake() {
    if (!decorationBehaviour) decorationBehaviour = GetComponent<DecorationBehaviour>();
    if (MapObjectBehaviour* place = placement()) {
        engine::Ref<FenceBehaviour> self(this);
        place->OnRotationAction = [self](bool rotated) {
            if (FenceBehaviour* fence = self.Get()) fence->OnRotation(rotated);
        };
        OnRotation(place->isRotated);
    }
}

const std::optional<FenceBehaviour::Info>& FenceBehaviour::info() const {
    static const std::optional<Info> none;
    const DecorationBehaviour* decoration = decorationBehaviour.Get();
    return decoration ? decoration->info() : none;
}

void FenceBehaviour::SetInfo(const Info& value) {
    if (DecorationBehaviour* decoration = decorationBehaviour.Get()) decoration->SetInfo(value);
    MapObjectBehaviour* place = placement();
    if (place == nullptr) return;
    // The component node stands at the footprint's centre (where the shadow and the highlight
    // lie), so the parts are laid out from there: the bottom post and the rails at the bottom
    // tile, the top post at the top tile and a little behind.
    const BaseMapObjectBehaviour* base = place->baseMapObjectBehaviour.Get();
    const std::string nameId = base && !base->name_id.empty() ? base->name_id : value.name_id;
    const engine::Vector2 centre = place->localCenter();
    const engine::Vector2 top = place->localTop();
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i) {
        engine::SpriteRenderer* part = spriteRenderers[i].Get();
        if (part == nullptr) continue;
        if (i == 2)
            part->transform()->SetLocalPosition({top.x - centre.x, top.y - centre.y, 2 * OFFSET_Z});
        else
            part->transform()->SetLocalPosition({-centre.x, -centre.y, 0});
        part->SetSprite(AssetLookup::LoadSpriteMap(nameId + "_" + std::to_string(i + 1)));
        BaseMapObjectBehaviour::ResetCollider(part->gameObject(), nullptr, {});
    }
    if (engine::SpriteRenderer* shadow = place->shadow.Get()) {
        const engine::Vector2Int along = place->rotatedSize();
        shadow->transform()->SetLocalScale({static_cast<float>(along.x), static_cast<float>(along.y), 1});
    }
}

FenceBehaviour::Data FenceBehaviour::data() const {
    if (const DecorationBehaviour* decoration = decorationBehaviour.Get()) return decoration->data();
    return {};
}

void FenceBehaviour::SetData(const Data& value) {
    ApplyPlacement(*this, value);
}

void FenceBehaviour::OnRotation(bool rotated) {
    // The root is mirrored while rotated; the posts are mirrored back so that their light falls
    // the same way on both axes.
    for (std::size_t i : {std::size_t{0}, std::size_t{2}})
        if (i < spriteRenderers.size())
            if (engine::SpriteRenderer* part = spriteRenderers[i].Get()) part->SetFlipX(rotated);
}

void FenceBehaviour::Show(std::size_t part, bool shown) {
    if (part >= spriteRenderers.size()) return;
    if (engine::SpriteRenderer* renderer = spriteRenderers[part].Get()) renderer->SetEnabled(shown);
}

void FenceBehaviour::Check() {
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i) Show(i, true);
    const MapObjectBehaviour* place = placement();
    if (place == nullptr || place->m_Moving) return;
    const TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;

    // The bottom post: a segment along the y axis leaves it to a segment that meets it there and
    // runs on to the right, or to the others when three or four meet.
    const engine::Vector2Int b = place->bottomIndexes();
    const int n = FenceCount(b);
    if (place->m_Size.x == 1 && (n == 4 || (n == 3 && SameFenceOnTheRight(b)) ||
                                 (n == 2 && SameFenceOnTheTop(b) && SameFenceOnTheRight(b))))
        Show(0, false);

    // The top post: where two meet, the one that runs on (up or to the right) draws it, else the
    // one drawn in front; where three or more meet it is left to them.
    const engine::Vector2Int t = TerrainManager::GetBasementTopIndexes(b, place->m_Size);
    const int m = FenceCount(t);
    if (m == 2) {
        const TileEntity* tile = terrain->GetTile(t);
        if (SameFenceOnTheTop(t) || SameFenceOnTheRight(t))
            Show(2, false);
        else
            Show(2, tile != nullptr && !tile->IsHighestSortingOrder(place->sortingOrder()));
    } else if (m >= 3) {
        Show(2, false);
    }
}

// --- tile queries --------------------------------------------------------------------------------

int FenceBehaviour::FenceCount(const TileEntity* tile) const {
    if (tile == nullptr) return 0;
    const MapObjectBehaviour* place = placement();
    const BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    if (base == nullptr) return 0;
    const auto [shortId, longId] = GetFenceNameIds(base->name_id);
    return tile->GetNameIdCount(shortId, true) + tile->GetNameIdCount(longId, true);
}

int FenceBehaviour::FenceCount(engine::Vector2Int indexes) const {
    const TerrainManager* terrain = TerrainManager::Singleton();
    return terrain ? FenceCount(terrain->GetTile(indexes)) : 0;
}

bool FenceBehaviour::HasFence(engine::Vector2Int indexes) const {
    return FenceCount(indexes) > 0;
}

bool FenceBehaviour::Same(engine::Vector2Int indexes, engine::Vector2Int step) const {
    const TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return false;
    const TileEntity* tile = terrain->GetTile(indexes);
    const TileEntity* other = terrain->GetTile(indexes + step);
    return tile != nullptr && other != nullptr && tile->HasMapId(*other);
}

bool FenceBehaviour::Beside(engine::Vector2Int indexes, engine::Vector2Int step) const {
    return HasFence(indexes + step) && !Same(indexes, step);
}

bool FenceBehaviour::HasFenceLeftRight(engine::Vector2Int& indexes) const {
    const bool right = Beside(indexes, RIGHT);
    const bool left = Beside(indexes, LEFT);
    if (left) indexes = indexes + LEFT;
    return right || left;
}

bool FenceBehaviour::HasFenceTopBot(engine::Vector2Int& indexes) const {
    const bool top = Beside(indexes, UP);
    const bool bot = Beside(indexes, DOWN);
    if (bot) indexes = indexes + DOWN;
    return top || bot;
}

bool FenceBehaviour::HasFenceNear(engine::Vector2Int& indexes, bool& rotate) const {
    const bool top = Beside(indexes, UP);
    const bool bot = Beside(indexes, DOWN);
    const bool right = Beside(indexes, RIGHT);
    const bool left = Beside(indexes, LEFT);
    rotate = top || bot;
    if (bot)
        indexes = indexes + DOWN;
    else if (left && !top)
        indexes = indexes + LEFT;
    return top || bot || right || left;
}

}  // namespace farm
