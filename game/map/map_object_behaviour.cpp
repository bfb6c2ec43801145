/*
 * Makes map objects and keeps their place on the terrain, their look and their moves in step.
 * Instantiate builds an object from its kind's template; SetData then gives it an id, a name, a
 * rotation and a tile, and from there SetBottomIndexes writes the footprint into the terrain. A
 * move runs from MovingStart through candidate positions to MovingEnd or MovingCancel, and both
 * ends place the object again through SetBottomIndexes. The root node carries position and
 * mirroring, while the component node below it carries the centring, the depth and the pick-up
 * scale.
 */
#include "game/map/map_object_behaviour.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/render/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/fence_behaviour.h"
#include "game/map/map_kinds.h"
#include "game/map/map_object_kind.h"
#include "game/map/map_objects_manager.h"
#include "game/map/template_copies.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"
#include "game/net/www_manager.h"
#include "game/records/animal_name_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

// 0 stands for an object without a base component or not yet registered; SetMoving relies on it to
// skip the transition for a new object.
std::uint64_t MapObjectBehaviour::mapId() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    return base ? base->map_id : 0;
}

// The view points into the base component's name_id and goes stale when that string changes, so
// use it at once or copy it. "decorationtile_stone" gives "decorationtile", a name without '_'
// comes back whole, and a missing base gives an empty type.
std::string_view MapObjectBehaviour::nameType() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) return {};
    const std::string_view name = base->name_id;
    return name.substr(0, name.find('_'));
}

// The object's root: the component node's parent, or the node itself when it has none.
engine::Transform* MapObjectBehaviour::root() const {
    engine::Transform* node = transform();
    engine::Transform* parent = node ? node->parent() : nullptr;
    return parent ? parent : node;
}

namespace {

constexpr const char* TAG_GRASS = "Grass";
constexpr const char* TAG_CHEST = "Chest";
constexpr const char* TAG_ANIMAL = "Animal";
constexpr const char* TAG_RARE_ANIMAL = "RareAnimal";

std::shared_ptr<const engine::Sprite>& DefaultShadowSlot() {
    static std::shared_ptr<const engine::Sprite> sprite;
    return sprite;
}

// The shared default shadow is loaded once per run; the reset forgets it.
const engine::RegisterReset defaultShadowReset(GameStatics(), "default shadow", engine::ResetStage::State,
                                               [] { MapObjectBehaviour::ResetStatics(); });

// The map picture of a name id, none when the art has none.
std::shared_ptr<const engine::Sprite> MapPicture(const std::string& name) {
    auto sprite = MainManager::LoadSpriteMap(name);
    return sprite == MainManager::TestSprite() ? nullptr : sprite;
}

// The object's picture by its name id (its template is shared by the whole name type): a tree
// shows its first stage, a fence its three parts; a kind whose art has no picture of its own
// (a field's soil, a walking visitor) keeps its template's.
void ShowPicture(MapObjectBehaviour& placement, const std::string& nameId, std::string_view type) {
    // Fence parts are numbered from 1 in the art and from 0 in the list, so part 0 of "fence_wood"
    // takes "fence_wood_1". A part without a picture keeps the one it has, and the return leaves
    // the collider untouched.
    if (type == "fence") {
        if (FenceBehaviour* fence = placement.GetComponent<FenceBehaviour>())
            for (std::size_t i = 0; i < fence->spriteRenderers.size(); ++i)
                if (engine::SpriteRenderer* part = fence->spriteRenderers[i].Get())
                    if (auto sprite = MapPicture(nameId + "_" + std::to_string(i + 1)))
                        part->SetSprite(sprite);
        return;
    }
    BaseMapObjectBehaviour* base = placement.baseMapObjectBehaviour.Get();
    engine::SpriteRenderer* renderer = base ? base->spriteRenderer.Get() : nullptr;
    if (renderer == nullptr) return;
    auto sprite = MapPicture(type == "tree" ? nameId + "_1" : nameId);
    if (!sprite) return;
    renderer->SetSprite(sprite);
    // The tap collider takes the picture's shape at once: kinds whose content is prepared later
    // (a production once built, a tree's stages) are tappable from their first frame.
    if (auto* collider = renderer->gameObject()->GetComponent<engine::PolygonCollider2D>())
        collider->SetShapeFromSprite(sprite);
}

}  // namespace

// Makes the object but does not register or place it: SetData does that. A missing kind, template
// or placement component is logged and gives null, and in the last case the root already made is
// destroyed first. The result is the placement component, which may sit below the root.
MapObjectBehaviour* MapObjectBehaviour::Instantiate(const std::string& name_id, engine::Transform* parent) {
    const std::string type(MapKinds::TypeOf(name_id));
    const MapKind* kind = MapKinds::Find(type);
    if (kind == nullptr) {
        engine::Log::Error("MapObjectBehaviour.Instantiate: no kind of map object for ", name_id);
        return nullptr;
    }
    const std::shared_ptr<const engine::Template> source = MainManager::LoadTemplate(kind->templateName);
    if (!source) {
        engine::Log::Error("MapObjectBehaviour.Instantiate: no template for ", name_id);
        return nullptr;
    }
    // A copy made ahead of the farm's build is the tree this instantiation would make.
    engine::GameObject* root = TemplateCopies::Take(source, parent);
    if (root == nullptr) root = source->Instantiate(parent);
    if (root == nullptr) return nullptr;
    root->name = name_id;
    auto* placement = root->GetComponentInChildren<MapObjectBehaviour>(true);
    if (placement == nullptr) {
        engine::Log::Error("MapObjectBehaviour.Instantiate: the template of ", name_id,
                           " has no placement component");
        engine::Destroy(root);
        return nullptr;
    }
    // The size comes first because Centre halves the footprint's extent and CalculateSelection
    // sizes the highlight by it; a later assignment would leave both at the old size.
    if (const MainManager* main = MainManager::Singleton()) placement->m_Size = main->GetSize(name_id);
    MapKindMaking making(*placement, name_id);
    if (kind->make) {
        kind->make(making);
    } else {
        making.Name();
        making.Centre();
    }
    // The picture and the shadow come after the making because they go by what it did with the
    // name: named() decides on the picture, and SetShadows picks the shadow by nameType().
    if (making.named()) ShowPicture(*placement, name_id, type);
    placement->CalculateSelection();
    placement->SetShadows();
    return placement;
}

// The order counts. The id is settled before SetBottomIndexes writes it into the terrain, the name
// before nameType() is asked for the object's layer and grid, and the rotation before the
// footprint is marked, so that the turned size is the one marked.
void MapObjectBehaviour::SetData(const Data& value) {
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) {
        engine::Log::Error("MapObjectBehaviour.data: ", value.name_id, " has no base component; not placed");
        return;
    }
    // Registered under the record's map id (0 draws the next free one, written to the visual
    // component).
    base->map_id = value.map_id;
    if (MapObjectsManager* registry = MapObjectsManager::Singleton())
        registry->RegisterMapObjectBehaviour(this, value.map_id);
    base->SetNameId(value.name_id);
    SetRotated(value.r);
    SetBottomIndexes({value.x, value.y});
    // An object whose record puts it on a locked land patch is handed to the patch; a patch
    // itself never is.
    if (gameObject()->tag != TAG_GRASS)
        if (MapObjectsManager* registry = MapObjectsManager::Singleton())
            if (registry->IsOnGrass(*this) != nullptr) registry->MoveToGrass(*this);
}

// Moves the object to a tile: the old footprint is erased before the new one is marked, and the
// sorting and the fence check wait until the terrain shows the new state.
void MapObjectBehaviour::SetBottomIndexes(engine::Vector2Int v) {
    UnmarkMapId();
    m_BottomIndexes = v;
    TerrainManager* terrain = TerrainManager::Singleton();
    tileEntity = terrain ? terrain->GetTile(v) : nullptr;
    if (engine::Transform* node = root()) {
        engine::Vector3 position = TerrainManager::GetPosition(v);
        // A land patch takes its depth from the top corner of its footprint, not from the bottom
        // one, while x and y stay those of v.
        if (nameType() == "grass")
            position.z = TerrainManager::GetPosition(TerrainManager::GetBasementTopIndexes(v, m_Size)).z;
        node->SetPosition(position);
    }
    if (nameType() == "decorationtile") {
        engine::Vector3 local = transform()->localPosition();
        local.z = TerrainManager::LayerOffset(TerrainManager::DECORATION_TILES_LAYER_ID).z;
        transform()->SetLocalPosition(local);
    }
    MarkMapId();
    if (MapObjectsManager* registry = MapObjectsManager::Singleton()) {
        registry->Sort();
        if (nameType() == "fence") registry->CheckFences();
    }
}

// Rotation is a mirror image: the root's x scale changes sign and the size is taken from
// rotatedSize(). Setting the current value again must do nothing, or the scale would flip back.
// The terrain marks are left as they are, so a placed object needs SetBottomIndexes afterwards, as
// SetData and the end of a move do.
void MapObjectBehaviour::SetRotated(bool value) {
    if (value == isRotated) return;
    isRotated = value;
    m_Size = rotatedSize();
    if (engine::Transform* node = root()) {
        engine::Vector3 scale = node->localScale();
        scale.x = -scale.x;
        node->SetLocalScale(scale);
    }
    if (shadow) UpdateShadow();
    if (OnRotationAction) OnRotationAction(value);
}

void MapObjectBehaviour::MarkMapId() {
    TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;
    // A footprint still marked (never the case after SetBottomIndexes) is erased first, so the
    // grid never carries two footprints of one object.
    UnmarkMapId();
    const std::uint64_t id = mapId();
    m_MarkedAsDecorationTile = nameType() == "decorationtile";
    if (m_MarkedAsDecorationTile)
        terrain->MarkDecorationId(m_BottomIndexes, m_Size, id);
    else
        terrain->MarkMapId(m_BottomIndexes, m_Size, id);
    // A copy of what was marked is kept because position, size, id and type may change before the
    // erasing. If a 2 x 3 object is turned to 3 x 2 while marked, UnmarkMapId still clears the 2 x
    // 3 tiles.
    m_Marked = true;
    m_MarkedBottomIndexes = m_BottomIndexes;
    m_MarkedSize = m_Size;
    m_MarkedMapId = id;
}

void MapObjectBehaviour::UnmarkMapId() {
    if (!m_Marked) return;
    m_Marked = false;
    TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;
    if (m_MarkedAsDecorationTile)
        terrain->ClearDecorationId(m_MarkedBottomIndexes, m_MarkedSize, m_MarkedMapId);
    else
        terrain->RemoveMapId(m_MarkedBottomIndexes, m_MarkedSize, m_MarkedMapId);
}

// --- the move cycle ------------------------------------------------------------------------------

void MapObjectBehaviour::MovingStart() {
    SetMoving(true);
    // Kept so that MovingEnd can tell a turn from a plain move and MovingCancel can undo the turn.
    m_MoveRotation = isRotated;
}

// Both ends of a move pass here. Picking up leaves the terrain marks in place, which is why the
// candidate checks get the object's own id; dropping places the object on the last applied
// candidate. A call with the current value still refreshes position, layer and listeners but
// starts no transition.
void MapObjectBehaviour::SetMoving(bool value) {
    const bool changed = m_Moving != value;
    m_Moving = value;
    if (value) {
        SetMoveBottomIndexes(m_BottomIndexes);
        if (MapObjectsManager* registry = MapObjectsManager::Singleton()) {
            registry->Sort();
            if (nameType() == "fence") registry->CheckFences();
        }
        // A registered object passes through the pick-up transition (a new one does not).
        if (changed && mapId() != 0) {
            const MapObjectsManager* registry = MapObjectsManager::Singleton();
            if (registry)
                PrepareMovingTransition(registry->startMovingTime, registry->startMovingEasingX,
                                        registry->startMovingEasingY);
            else
                PrepareMovingTransition(0, {}, {});
        }
    } else {
        SetBottomIndexes(m_MoveBottomIndexes);
        if (changed) {
            isOnMovingAfterAnimation = false;
            lastSavedMoveBottomIndexes = defaultSavedMoveBottomIndexes;
            const MapObjectsManager* registry = MapObjectsManager::Singleton();
            if (registry)
                PrepareMovingTransition(registry->startMovingTime, registry->startMovingEasingY,
                                        registry->startMovingEasingX);
            else
                PrepareMovingTransition(0, {}, {});
        }
    }
    if (engine::SpriteRenderer* s = shadow.Get()) s->gameObject()->SetActive(!value);
    SetSelected(value);
    if (OnMovingAction) OnMovingAction(value);
}

void MapObjectBehaviour::SetSelected(bool value) {
    ShowSelection(value);
    SetSortingLayerName(value                            ? SORTING_LAYER_SKY
                        : nameType() == "decorationtile" ? SORTING_LAYER_DECORATION_TILE
                                                         : SORTING_LAYER_DEFAULT);
}

// The highlight may hang in a holder node, which has to be switched along with it. When its parent
// is the component node itself, the holder step is left out, as it would switch off the object.
void MapObjectBehaviour::ShowSelection(bool show) const {
    engine::SpriteRenderer* renderer = selection.Get();
    if (renderer == nullptr) return;
    renderer->gameObject()->SetActive(show);
    if (engine::Transform* holder = renderer->transform()->parent(); holder && holder != transform())
        holder->gameObject()->SetActive(show);
}

void MapObjectBehaviour::SetMoveWorldPosition(engine::Vector3 point) {
    const TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return;
    SetMoveBottomIndexes(terrain->GetBottomIndexesClamp(point, m_Size));
}

// While the transition runs, positions are only remembered. After a pick-up, the remembered
// position is ignored until a different one arrives: with (5, 5) remembered, another (5, 5) does
// nothing, and (6, 5) is applied. If nothing was remembered, the first position is stored and not
// applied. So a pointer that rests does not shift the object the moment the transition ends.
void MapObjectBehaviour::SetMoveBottomIndexes(engine::Vector2Int v) {
    if (isStartMoving) {
        lastSavedMoveBottomIndexes = v;
        return;
    }
    if (isOnMovingAfterAnimation) {
        if (lastSavedMoveBottomIndexes == v) return;
        if (lastSavedMoveBottomIndexes == defaultSavedMoveBottomIndexes) {
            lastSavedMoveBottomIndexes = v;
            return;
        }
        // The second marker ends the waiting: later positions no longer meet either test above and
        // are applied directly.
        lastSavedMoveBottomIndexes = defaultSavedMoveBottomIndexesAfterStart;
    }
    ApplyMoveBottomIndexes(v);
}

// Shows the object at the candidate even when it does not fit there; the test decides the
// highlight's colour and m_CanBeMoved. Without a terrain no candidate is valid. The terrain's
// marks stay unchanged until SetBottomIndexes runs.
void MapObjectBehaviour::ApplyMoveBottomIndexes(engine::Vector2Int v) {
    if (engine::Transform* node = root()) node->SetPosition(TerrainManager::GetPosition(v));
    bool valid = false;
    if (const TerrainManager* terrain = TerrainManager::Singleton()) {
        const std::string_view type = nameType();
        const std::uint64_t id = mapId();
        if (type == "fence")
            valid = terrain->IsEmptyOrOwn_ForFences(v, m_Size, baseMapObjectBehaviour->name_id, id);
        else if (type == "decorationtile")
            valid = terrain->IsEmptyOrOwn_ForDecorationTile(v, m_Size, id);
        else
            valid = terrain->IsEmptyOrOwn(v, m_Size, id);
    }
    SetCanBeMoved(valid);
    m_MoveBottomIndexes = v;
}

void MapObjectBehaviour::SetCanBeMoved(bool value) {
    if (engine::SpriteRenderer* s = selection.Get())
        s->SetColor(value ? SELECTION_COLOR_MOVABLE : SELECTION_COLOR_UNMOVABLE);
    m_CanBeMoved = value;
}

// The drop comes first, so the callbacks and the request see the final m_BottomIndexes. Either
// OnMoved or OnRotated is raised, not both, while the request carries the turn as a flag. isAuto
// keeps the move local, with neither callback nor request.
void MapObjectBehaviour::MovingEnd(bool isAuto, bool mute) {
    SetMoving(false);
    if (!isAuto) {
        const std::uint64_t id = mapId();
        if (MainManager* main = MainManager::Singleton()) {
            if (isRotated == m_MoveRotation)
                main->OnMoved.Invoke(id, m_BottomIndexes.x, m_BottomIndexes.y);
            else
                main->OnRotated.Invoke(id, m_BottomIndexes.x, m_BottomIndexes.y, isRotated);
        }
        if (WWWManager* www = WWWManager::Singleton())
            www->Move(this, isRotated != m_MoveRotation, isRotated);
    }
    m_MoveRotation = isRotated;
    if (!mute) {
        if (AudioManager* audio = AudioManager::Singleton()) {
            if (const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get())
                audio->PlayOnPlaced(base->name_id);
        }
    }
}

// Undoes the turn first, because the drop marks the footprint with the size that then holds.
// MovingEnd gets isAuto, so a cancelled move raises no callback and sends no request.
void MapObjectBehaviour::MovingCancel(bool mute) {
    if (isRotated != m_MoveRotation) SetRotated(!isRotated);
    SetMoveBottomIndexes(m_BottomIndexes);
    // The candidate is the placed spot whatever the transition state, so the drop below puts the
    // object back exactly where it stood.
    m_MoveBottomIndexes = m_BottomIndexes;
    MovingEnd(true, mute);
}

void MapObjectBehaviour::Remove() {
    if (isStartMoving) StopCoroutine(m_MovingTransition);
    UnmarkMapId();
    if (MapObjectsManager* registry = MapObjectsManager::Singleton())
        registry->UnregisterMapObjectBehaviour(this);
    if (engine::Transform* node = root()) engine::Destroy(node->gameObject());
}

// --- depth-sort pair tests -----------------------------------------------------------------------

bool MapObjectBehaviour::IsInFront(const MapObjectBehaviour& building) const {
    return IsInFront(m_BottomIndexes,
                     TerrainManager::GetBasementTopIndexes(building.m_BottomIndexes, building.m_Size));
}

bool MapObjectBehaviour::IsInBack(const MapObjectBehaviour& building) const {
    return IsInBack(TerrainManager::GetBasementTopIndexes(m_BottomIndexes, m_Size), building.m_BottomIndexes);
}

// --- drawing -------------------------------------------------------------------------------------

std::shared_ptr<const engine::Sprite> MapObjectBehaviour::ShadowDefaultStatic() {
    std::shared_ptr<const engine::Sprite>& slot = DefaultShadowSlot();
    if (!slot) slot = MainManager::LoadSpriteShadow(DEFAULT_SHADOW);
    return slot;
}

void MapObjectBehaviour::ResetStatics() {
    DefaultShadowSlot().reset();
}

void MapObjectBehaviour::Awake() {
    if (engine::SpriteRenderer* s = selection.Get()) s->SetColor(SELECTION_COLOR_MOVABLE);
}

std::string MapObjectBehaviour::sortingLayerName() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const engine::SpriteRenderer* renderer = base ? base->spriteRenderer.Get() : nullptr;
    return renderer ? renderer->sortingLayerName() : std::string(SORTING_LAYER_DEFAULT);
}

int MapObjectBehaviour::sortingOrder() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const engine::SpriteRenderer* renderer = base ? base->spriteRenderer.Get() : nullptr;
    return renderer ? renderer->sortingOrder() : 0;
}

// Inactive children are included, so a hidden highlight or effect is on the right layer when it is
// shown. Renderers on the shadow layer stay put, otherwise shadows would be drawn among the
// objects.
void MapObjectBehaviour::SetSortingLayerName(std::string_view layer) {
    const engine::Transform* node = root();
    if (node == nullptr) return;
    engine::GameObject* object = node->gameObject();
    for (engine::SpriteRenderer* renderer : object->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (renderer->sortingLayerName() != SORTING_LAYER_SHADOWS) renderer->SetSortingLayerName(layer);
    // Every effect follows the object (a particle system is one renderer here); one lying on
    // "Shadows" stays there.
    for (engine::ParticleSystem* particles : object->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (particles->sortingLayerName() != SORTING_LAYER_SHADOWS) particles->SetSortingLayerName(layer);
    for (engine::MeshRenderer* mesh : object->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (mesh->sortingLayerName() != SORTING_LAYER_SHADOWS) mesh->SetSortingLayerName(layer);
    if (OnUpdateSortingLayer) OnUpdateSortingLayer();
}

namespace {
// Every sprite, particle and mesh renderer of the tree, inactive objects included, takes the
// order in one walk, from object to child object (the transforms are not read). The three kinds
// are final classes, so the exact type names them. Most components are no renderer: the engine's
// per-class cast table answers that without comparing type names, and only a renderer's type is
// compared with the three.
static_assert(std::is_final_v<engine::SpriteRenderer> && std::is_final_v<engine::ParticleSystem> &&
              std::is_final_v<engine::MeshRenderer>);
void SetSortingOrderInTree(engine::GameObject& root, int order) {
    root.Visit([order](engine::GameObject& object) {
        for (const auto& component : object.components()) {
            engine::Component* c = component.get();
            if (engine::detail::ComponentCast<engine::RendererComponent>(c) == nullptr) continue;
            const std::type_info& type = typeid(*c);
            if (type == typeid(engine::SpriteRenderer) || type == typeid(engine::ParticleSystem) ||
                type == typeid(engine::MeshRenderer))
                static_cast<engine::RendererComponent*>(c)->SetSortingOrder(order);
        }
        return true;
    });
}
}  // namespace

// Unlike SetSortingLayerName this also reaches renderers on the shadow layer, whose order is then
// the object's own.
void MapObjectBehaviour::SetSortingOrder(int order) {
    const engine::Transform* node = root();
    if (node == nullptr) return;
    SetSortingOrderInTree(*node->gameObject(), order);
}

// Sets the alpha of the sprites and leaves particles and meshes as they are. The value replaces
// the old alpha, so a shadow or highlight that was half transparent takes the same alpha as the
// picture.
void MapObjectBehaviour::SetAlpha(float alpha) {
    const engine::Transform* node = root();
    if (node == nullptr) return;
    for (engine::SpriteRenderer* renderer :
         node->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Color color = renderer->color();
        color.a = alpha;
        renderer->SetColor(color);
    }
}

engine::Vector2 MapObjectBehaviour::localTop() const {
    return TerrainManager::GetLocalTop(m_Size.x, m_Size.y);
}

engine::Vector2 MapObjectBehaviour::localCenter() const {
    const engine::Vector2 top = localTop();
    return {top.x / 2, top.y / 2};
}

void MapObjectBehaviour::PlaceAtLocalCenter() {
    const engine::Vector2 centre = localCenter();
    const engine::Vector3 local = transform()->localPosition();
    transform()->SetLocalPosition({centre.x, centre.y, local.z});
}

float MapObjectBehaviour::localZ() const {
    return transform()->localPosition().z;
}

void MapObjectBehaviour::SetLocalZ(float z) {
    engine::Vector3 local = transform()->localPosition();
    local.z = z;
    transform()->SetLocalPosition(local);
    const std::string& tag = gameObject()->tag;
    if (tag != TAG_ANIMAL && tag != TAG_RARE_ANIMAL) return;
    // The animal's ground lies in a node of its own, which follows the animal's depth.
    for (MapObjectKind* kind : gameObject()->GetComponents<MapObjectKind>()) kind->FollowDepth(z);
}

void MapObjectBehaviour::CalculateSelection() {
    engine::SpriteRenderer* renderer = selection.Get();
    if (renderer == nullptr) return;
    // The component node already stands at the footprint's centre, so the highlight's node stands
    // at its origin; the highlight's tile is drawn once per footprint tile.
    if (engine::Transform* parent = renderer->transform()->parent(); parent && parent != transform())
        parent->SetLocalPosition({0, 0, 0});
    renderer->SetSize({static_cast<float>(m_Size.x), static_cast<float>(m_Size.y)});
}

// Two groups of types get a shadow sprite, and other types keep the template's. The first has
// shadows looked up by name id; an auto-building joins it if both its plain and its turned shadow
// exist, and otherwise falls to the second group, which shares one sprite. Call it after the name
// is set.
void MapObjectBehaviour::SetShadows() {
    const std::shared_ptr<const engine::Sprite> shared = ShadowDefaultStatic();
    engine::SpriteRenderer* renderer = shadow.Get();
    if (renderer == nullptr) return;
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const std::string nameId = base ? base->name_id : std::string();
    const std::string_view type = nameType();
    bool own = type == "production" || type == "storage" || type == "animalhouse";
    if (type == "autobuilding")
        own = MainManager::LoadSpriteShadow(nameId) && MainManager::LoadSpriteShadowRotated(nameId);
    if (own) {
        m_ShadowDefault = MainManager::LoadSpriteShadow(nameId);
        m_ShadowRotated = MainManager::LoadSpriteShadowRotated(nameId);
        renderer->SetSprite(m_ShadowDefault);
        UpdateShadow();
        return;
    }
    if (type == "autobuilding" || type == "decoration" || type == "rareanimal" || type == "hurdle" ||
        type == "tree" || type == "chest" || type == "fence" || type == "animal") {
        m_ShadowDefault = shared;
        // The shadow lies under the footprint's centre, where the component node stands.
        renderer->transform()->SetLocalPosition({0, 0, 0});
        renderer->SetSprite(m_ShadowDefault);
        UpdateShadow();
    }
}

void MapObjectBehaviour::UpdateShadow() {
    engine::SpriteRenderer* renderer = shadow.Get();
    if (renderer == nullptr) return;
    // m_ShadowRotated is empty for the shared shadow, which is then merely flipped. The flip
    // cancels the root's mirroring, so a turned shadow sprite appears as it was drawn.
    if (m_ShadowRotated) renderer->SetSprite(isRotated ? m_ShadowRotated : m_ShadowDefault);
    renderer->SetFlipX(isRotated);
}

bool MapObjectBehaviour::IsDefaultShadow() const {
    const engine::SpriteRenderer* renderer = shadow.Get();
    // The middle test matters: with the slot empty, a renderer without a sprite would otherwise
    // count as showing the default shadow.
    return renderer && renderer->sprite() && renderer->sprite() == DefaultShadowSlot();
}

void MapObjectBehaviour::UpdateShadowScale() {
    engine::SpriteRenderer* renderer = shadow.Get();
    if (renderer == nullptr) return;
    engine::Transform* node = renderer->transform();
    const std::string_view type = nameType();
    if (type == "chest") {
        const engine::Transform* r = root();
        // A mirrored root turns the local offset around: 0.3 times an x scale of -1 is -0.3, the
        // same side as the unmirrored chest's -0.3.
        const bool mirrored = r && r->localScale().x <= 0;
        node->SetLocalPosition({mirrored ? 0.3f : -0.3f, 0.5f, 0});
        node->SetLocalScale({3, 3, 1});
        node->SetLocalEulerAngles({0, 0, 15});
        return;
    }
    if (type != "decoration" && type != "autobuilding") return;
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const MainManager* main = MainManager::Singleton();
    const records::Shadow* entry = nullptr;
    if (base && main)
        entry = type == "decoration" ? main->shadows.FindDecoration(base->name_id)
                                     : main->shadows.FindAutoBuilding(base->name_id);
    // A catalogue entry wins over any calculation. Without one, the shared shadow is stretched to
    // the collider's bounds, and an object's own shadow keeps the scale it has.
    if (entry) {
        node->SetLocalScale({entry->scale_x, entry->scale_y, 1});
        node->SetLocalPosition({entry->pos_x, entry->pos_y, 0});
        node->SetLocalEulerAngles({0, 0, entry->rotation});
        return;
    }
    const auto* collider = gameObject()->GetComponent<engine::PolygonCollider2D>();
    if (IsDefaultShadow() && collider) node->SetLocalScale(collider->bounds().size());
}

// May be called repeatedly: an overlay already there is kept. The overlay copies the object's
// layer and order of this moment, and later changes reach it through the tree walks of
// SetSortingLayerName and SetSortingOrder.
void MapObjectBehaviour::TryAddGrassSpriteRender() {
    if (m_GrassSpriteRenderer) return;
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const std::string name = gameObject()->tag == TAG_CHEST ? std::string("chest")
                             : base                         ? base->name_id
                                                            : std::string();
    std::shared_ptr<const engine::Sprite> sprite = MainManager::LoadSpriteGrass(name);
    if (!sprite) return;
    engine::GameObject* overlay = engine::GameObject::Create(GRASS_SPRITE_RENDER_NAME, transform());
    auto* renderer = overlay->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetSortingLayerName(sortingLayerName());
    renderer->SetSortingOrder(sortingOrder());
    if (nameType() == "animal") {
        overlay->transform()->SetLocalPosition({-0.05f, 0.15f, -0.01f});
        overlay->transform()->SetLocalScale({1.25f, 1.25f, 1});
    } else {
        overlay->transform()->SetLocalPosition({0, 0, -0.01f});
    }
    m_GrassSpriteRenderer = renderer;
}

void MapObjectBehaviour::TryRemoveGrassSpriteRender() {
    if (engine::SpriteRenderer* overlay = m_GrassSpriteRenderer.Get()) engine::Destroy(overlay->gameObject());
    // Emptied at once so that a following TryAddGrassSpriteRender builds a new overlay, whether or
    // not the old node is already gone.
    m_GrassSpriteRenderer = {};
}

// Puts the named clips into the animator's override controller, keyed by the clip's own name, and
// skips those that can't be loaded. ResetCollider follows by a delayed call if the object is
// active, or at once if it is not. Without a base component nothing happens and the callback is
// not called. age must be a value of AnimalNameIds::Age, as it is cast unchecked.
void MapObjectBehaviour::LoadAnimations(bool calculateShadow, int age, std::function<void()> callback,
                                        const std::vector<std::string>& animations) {
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) return;
    const std::string lookup =
        records::AnimalNameIds::FullNameId(base->name_id, static_cast<records::AnimalNameIds::Age>(age));
    if (engine::AnimatorOverrideController* overrides = base->animatorOverrideController())
        for (const std::string& clipName : animations)
            if (auto clip = MainManager::LoadAnimation(lookup, clipName))
                overrides->SetClip(clip->name, clip);
    // The reference is asked again when the delayed call runs, because the object may have been
    // destroyed by then; its callback is dropped in that case.
    engine::Ref<MapObjectBehaviour> self(this);
    auto reset = [self, calculateShadow, callback = std::move(callback)] {
        if (MapObjectBehaviour* placement = self.Get()) placement->ResetCollider(calculateShadow, callback);
    };
    if (isActiveAndEnabled())
        StartCoroutine(MainManager::DelayedInvoke(std::move(reset), 1), "ResetCollider");
    else
        reset();
}

void MapObjectBehaviour::LoadSkeletonAnimations(bool calculateShadow, std::function<void()> callback,
                                                const std::vector<std::string>& animations) {
    BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    if (base == nullptr) return;
    const std::string lookup = records::AnimalNameIds::TryShortNameId(base->name_id);
    const std::string type(nameType());
    if (engine::AnimatorOverrideController* overrides = base->animatorOverrideController())
        for (const std::string& clipName : animations)
            if (auto clip = MainManager::LoadSkeletonAnimation(type, lookup, clipName))
                overrides->SetClip(clip->name, clip);
    engine::Ref<MapObjectBehaviour> self(this);
    auto reset = [self, calculateShadow, callback = std::move(callback)] {
        if (MapObjectBehaviour* placement = self.Get()) placement->ResetCollider(calculateShadow, callback);
    };
    if (isActiveAndEnabled())
        StartCoroutine(MainManager::DelayedInvoke(std::move(reset), 1), "ResetCollider");
    else
        reset();
}

void MapObjectBehaviour::ResetCollider(bool calculateShadow, std::function<void()> callback) {
    BaseMapObjectBehaviour::ResetCollider(gameObject(), calculateShadow ? shadow.Get() : nullptr,
                                          std::move(callback));
}

// --- the pick-up and drop transition -------------------------------------------------------------

void MapObjectBehaviour::PrepareMovingTransition(float time, engine::AnimationCurve easingX,
                                                 engine::AnimationCurve easingY) {
    // One transition at a time: a quick drop during the pick-up ends the first coroutine, or two
    // of them would write the scale.
    if (isStartMoving && m_MovingTransition) StopCoroutine(m_MovingTransition);
    m_MovingTransition = {};
    // An inactive object does not run the coroutine, so its transition counts as done at once and
    // the move can go on.
    if (!isActiveAndEnabled()) {
        FinishPrepareMovingTransition();
        return;
    }
    m_MovingTransition =
        StartCoroutine(MovingTransition(time, std::move(easingX), std::move(easingY)), "MovingTransition");
}

engine::Task MapObjectBehaviour::MovingTransition(float time, engine::AnimationCurve easingX,
                                                  engine::AnimationCurve easingY) {
    isStartMoving = true;
    m_AnimationMovingAnimatedTime = 0;
    for (;;) {
        // The share of the transition that this frame covers: with time 0.5 and a frame of 0.125
        // the step is 0.25, and four passes reach 1. A time of 0 gives a step of 1, which finishes
        // in the first pass and avoids a division by zero.
        const float step = time > 0 ? engine::Time::deltaTime() / time : 1.0f;
        m_AnimationMovingAnimatedTime = std::min(m_AnimationMovingAnimatedTime + step, 1.0f);
        const float t = m_AnimationMovingAnimatedTime;
        const float x = easingX.length() > 0 ? easingX.Evaluate(t) : t;
        const float y = easingY.length() > 0 ? easingY.Evaluate(t) : t;
        transform()->SetLocalScale({x, y, 0});
        if (m_AnimationMovingAnimatedTime >= 1) break;
        co_await engine::NextFrame();
    }
    FinishPrepareMovingTransition();
}

// Ends a transition for an active and an inactive object alike. The scale is put to exactly 1
// whatever the curves ended on, and isOnMovingAfterAnimation becomes true after a pick-up and
// false after a drop, which decides how SetMoveBottomIndexes treats the next position.
void MapObjectBehaviour::FinishPrepareMovingTransition() {
    m_MovingTransition = {};
    transform()->SetLocalScale({1, 1, 1});
    m_AnimationMovingAnimatedTime = 1;
    isStartMoving = false;
    isOnMovingAfterAnimation = m_Moving;
}

// --- neighbour and random queries ----------------------------------------------------------------

bool MapObjectBehaviour::HasNotSameTagAround() const {
    // Looks at one tile per side, a full own size away, where an aligned neighbour of the same
    // size would have its bottom tile. An object of size 2 x 2 at (4, 6) tests (2, 6), (4, 4), (6,
    // 6) and (4, 8). Border tiles and places without a tile do not count.
    const TerrainManager* terrain = TerrainManager::Singleton();
    if (terrain == nullptr) return false;
    const std::string& tag = gameObject()->tag;
    const engine::Vector2Int offsets[] = {{-m_Size.x, 0}, {0, -m_Size.y}, {m_Size.x, 0}, {0, m_Size.y}};
    for (const engine::Vector2Int offset : offsets) {
        const TileEntity* tile =
            terrain->GetTile({m_BottomIndexes.x + offset.x, m_BottomIndexes.y + offset.y});
        if (tile && !tile->isBorder && !tile->HasTags({tag})) return true;
    }
    return false;
}

// Tries the four one-tile shifts of this object's footprint in random order, dropping each that
// fails, so it ends after four tries at most. buildingID is the id whose tiles may be overlapped.
// tile and offset are the answer only when true is returned; after a failure they hold the last
// try.
bool MapObjectBehaviour::HasNearEmptyBottomTileRandomly(TileEntity*& tile, engine::Vector2Int& offset,
                                                        std::uint64_t buildingID) {
    TerrainManager* terrain = TerrainManager::Singleton();
    std::vector<engine::Vector2Int> steps = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    tile = nullptr;
    offset = {};
    while (!steps.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(steps.size()));
        offset = steps[static_cast<std::size_t>(pick)];
        const engine::Vector2Int at{m_BottomIndexes.x + offset.x, m_BottomIndexes.y + offset.y};
        tile = terrain ? terrain->GetTile(at) : nullptr;
        if (tile && terrain->IsEmptyOrOwn(at, m_Size, buildingID)) return true;
        steps.erase(steps.begin() + pick);
    }
    return false;
}

// This object is the container, and the smaller footprint must fit in it. In a size of 6 x 4, a 2
// x 2 building gets r1 from Range(0, 5), so 0 to 4, and r2 from Range(0, 3), so 0 to 2; one of
// equal size gets 0 and 0, the container's own bottom indexes.
engine::Vector2Int MapObjectBehaviour::GetRandomBottomIndexesInside(engine::Vector3Int buildingSize) const {
    // Both ends included: Random::Range excludes its top.
    const int r1 = engine::Random::Range(0, m_Size.x - buildingSize.x + 1);
    const int r2 = engine::Random::Range(0, m_Size.y - buildingSize.y + 1);
    return {m_BottomIndexes.x + r1, m_BottomIndexes.y + r2};
}

}  // namespace farm
