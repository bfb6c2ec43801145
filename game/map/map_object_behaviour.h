#pragma once
// MapObjectBehaviour: the placement component of a placed map object. It puts the object on the
// tile grid from its bottom tile, marks and unmarks its footprint, mirrors it to rotate it, and
// runs the move cycle (pick-up, following the finger tile by tile with a validity colour, drop or
// cancel, and the move report to the server).
//
// The grid always carries exactly the footprint that was last marked: the component remembers
// that rectangle (and the id it was marked with) and erases precisely it, so an object that was
// never marked erases nothing, and a rotation or a move in between cannot make it erase tiles of
// another object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/tile_entity.h"
#include "game/records/map_records.h"

namespace farm {

class MapObjectBehaviour : public engine::Behaviour {
public:
    static constexpr engine::Color SELECTION_COLOR_MOVABLE{0, 1, 1, 1};
    static constexpr engine::Color SELECTION_COLOR_UNMOVABLE{1, 0, 0, 1};
    // No candidate remembered / following the finger (matches no real candidate).
    static constexpr engine::Vector2Int defaultSavedMoveBottomIndexes{-1000, -1000};
    static constexpr engine::Vector2Int defaultSavedMoveBottomIndexesAfterStart{-1000, -1100};

    // The object's BaseMapObjectBehaviour (its map id and client name id).
    engine::Ref<BaseMapObjectBehaviour> baseMapObjectBehaviour;
    // The tile at the object's bottom indexes; none until it is placed.
    TileEntity* tileEntity = nullptr;
    // True while the object is mirrored. Read it freely; change it through SetRotated.
    bool isRotated = false;
    // Set by the object's template: the shadow (on the "Shadows" layer; none on kinds without
    // one), the footprint highlight shown while moving, and whether it can never be picked up.
    engine::Ref<engine::SpriteRenderer> shadow;
    engine::Ref<engine::SpriteRenderer> selection;
    bool isUnmovable = false;
    // True while the player carries the object. Read it freely; change it through SetMoving.
    bool m_Moving = false;
    // Left out of the depth sort (while the object lies on a locked land patch).
    bool ignoreSorting = false;
    // The object is being felled.
    bool inRemove = false;

    // The placed footprint, its size (already exchanged while rotated), the move candidate and
    // its validity, and the rotation at the start of the latest move.
    engine::Vector2Int m_BottomIndexes;
    engine::Vector2Int m_Size{1, 1};
    engine::Vector2Int m_MoveBottomIndexes;
    bool m_CanBeMoved = false;
    bool m_MoveRotation = false;
    // The pick-up / drop transition is running; the pick-up transition has finished while the
    // object is still carried; the candidate seen during or right after the transition.
    bool isStartMoving = false;
    bool isOnMovingAfterAnimation = false;
    engine::Vector2Int lastSavedMoveBottomIndexes = defaultSavedMoveBottomIndexes;

    // Transition progress (0 to 1) of the running pick-up or drop.
    float m_AnimationMovingAnimatedTime = 0;

    // Hooks (single callbacks; raised only when set): after every change of sorting layer, when
    // the rotation changed, when moving starts or ends.
    std::function<void()> OnUpdateSortingLayer;
    std::function<void(bool)> OnRotationAction;
    std::function<void(bool)> OnMovingAction;

    // The shadow sprites chosen at creation (for the plain and the mirrored placement; the
    // mirrored one may be none) and the grass overlay while the object lies on locked land.
    std::shared_ptr<const engine::Sprite> m_ShadowDefault;
    std::shared_ptr<const engine::Sprite> m_ShadowRotated;
    engine::Ref<engine::SpriteRenderer> m_GrassSpriteRenderer;

    static constexpr const char* DEFAULT_SHADOW = "default";
    static constexpr const char* SORTING_LAYER_SHADOWS = "Shadows";
    static constexpr const char* SORTING_LAYER_SKY = "Sky";
    static constexpr const char* SORTING_LAYER_DECORATION_TILE = "DecorationTile";
    static constexpr const char* SORTING_LAYER_DEFAULT = "Default";
    static constexpr const char* GRASS_SPRITE_RENDER_NAME = "GrasSpriteRender";
    // The shared default shadow, loaded once per run (ResetStatics forgets it).
    static std::shared_ptr<const engine::Sprite> ShadowDefaultStatic();
    static void ResetStatics();

    // The placement record (map_records.h).
    using Data = records::MapObjectData;
    using Shadow = records::Shadow;
    using Shadows = records::Shadows;

    // Creates an object of the name id from its kind's template under `parent` (the kind of its
    // name type, game/map/map_kinds.h) and hands the kind its catalogue record; the object has its
    // size, map id 0 and no tiles. A production missing from the catalogue is logged and made
    // without record or name id. None when no kind is registered for the name type or its
    // template is missing (logged).
    static MapObjectBehaviour* Instantiate(const std::string& name_id, engine::Transform* parent = nullptr);

    // Applies a placement record: registers the object under its map id, takes the name id and
    // rotation, and places it on its bottom tile.
    void SetData(const Data& value);
    // Places the object with its bottom tile at v (a grid tile): the old footprint is erased,
    // the root moves to the tile, the new footprint is marked and the farm re-sorted.
    void SetBottomIndexes(engine::Vector2Int v);
    const engine::Vector2Int& bottomIndexes() const { return m_BottomIndexes; }
    // Mirrors the object; the footprint's two sides are exchanged around the same bottom tile.
    // The tiles are not rewritten here.
    void SetRotated(bool value);
    engine::Vector2Int rotatedSize() const { return {m_Size.y, m_Size.x}; }

    void MarkMapId();
    // Erases exactly the footprint last marked, with the id it was marked with; nothing when
    // nothing is marked.
    void UnmarkMapId();
    bool marked() const { return m_Marked; }

    // --- the move cycle --------------------------------------------------------------------------
    void MovingStart();
    void SetMoving(bool value);
    void SetSelected(bool value);
    // Shows or hides the footprint highlight: its renderer's object and the holder node it hangs
    // from in the templates (hidden there at rest), so that the highlight is drawn when shown.
    void ShowSelection(bool show) const;
    // The finger's world point while dragging: it marks the footprint's centre.
    void SetMoveWorldPosition(engine::Vector3 point);
    void SetMoveBottomIndexes(engine::Vector2Int v);
    void SetCanBeMoved(bool value);
    // Applies the current candidate again (after a rotation during the move).
    void ForceUpdateCanBeMoved() { ApplyMoveBottomIndexes(m_MoveBottomIndexes); }
    // The drop; unless isAuto the spot is reported to the server.
    void MovingEnd(bool isAuto, bool mute);
    // Puts the object back where it stood, with its rotation of before the move; reports nothing.
    void MovingCancel(bool mute);

    // Unmarks, unregisters and destroys the object.
    void Remove();

    // --- drawing ---------------------------------------------------------------------------------
    // The layer and order of the main sprite renderer.
    std::string sortingLayerName() const;
    int sortingOrder() const;
    // Every sprite renderer below the root that is not on "Shadows", the first renderer of every
    // particle system that is not on "Shadows", and every mesh renderer get the layer; then
    // OnUpdateSortingLayer. Nothing is ever moved off "Shadows".
    void SetSortingLayerName(std::string_view layer);
    // Every sprite renderer below the root (shadows included), every particle system and every
    // mesh renderer get the order.
    void SetSortingOrder(int order);
    // The alpha of every sprite renderer below the root, colours kept.
    void SetAlpha(float alpha);
    // Puts the footprint highlight at the footprint's centre, drawn tiled to the footprint size.
    void CalculateSelection();
    // Chooses the shadow sprites by kind (at creation).
    void SetShadows();
    // Shows the mirrored shadow sprite when rotated (when there is one) and flips the shadow
    // exactly when rotated.
    void UpdateShadow();
    // Places and scales the shadow of chests, and of decorations and auto-buildings from the
    // configuration's shadow table (else from the collider's size).
    void UpdateShadowScale();
    bool IsDefaultShadow() const;
    // The grass overlay of an object lying on locked land (nothing without its sprite).
    void TryAddGrassSpriteRender();
    void TryRemoveGrassSpriteRender();
    // Loads clips into the visual component's overrides, then rebuilds the collider after this
    // frame was drawn. An animal's clips are looked up by its name id with its age (an
    // AnimalBehaviour::Age).
    void LoadAnimations(bool calculateShadow, int age, std::function<void()> callback,
                        const std::vector<std::string>& animations);
    void LoadSkeletonAnimations(bool calculateShadow, std::function<void()> callback,
                                const std::vector<std::string>& animations);
    // Rebuilds the tap collider, handing the shadow over only with calculateShadow.
    void ResetCollider(bool calculateShadow, std::function<void()> callback);

    // --- geometry -------------------------------------------------------------------------------
    // The basement top relative to the bottom tile, and half of it: the footprint's centre.
    engine::Vector2 localTop() const;
    engine::Vector2 localCenter() const;
    // The component node's local depth; for animals also that of their ground's node.
    float localZ() const;
    void SetLocalZ(float z);

    // --- queries ---------------------------------------------------------------------------------
    // True for the walking directions (1, 0) and (0, -1), in which a walker is mirrored.
    static bool Rotation(engine::Vector2Int direction) {
        return direction == engine::Vector2Int{1, 0} || direction == engine::Vector2Int{0, -1};
    }
    static bool InRange(int minA, int maxA, int a) { return minA <= a && a <= maxA; }
    bool IsInFront(const MapObjectBehaviour& building) const;
    bool IsInBack(const MapObjectBehaviour& building) const;
    // The same tests on footprint corners: an object whose bottom corner is `bottom` stands in
    // front of one whose top corner is `buildingTop`; one whose top corner is `top` stands behind
    // one whose bottom corner is `buildingBottom`.
    static bool IsInFront(engine::Vector2Int bottom, engine::Vector2Int buildingTop) {
        return buildingTop.x >= bottom.x && buildingTop.y >= bottom.y;
    }
    static bool IsInBack(engine::Vector2Int top, engine::Vector2Int buildingBottom) {
        return buildingBottom.x <= top.x && buildingBottom.y <= top.y;
    }
    // One of the four neighbouring footprint positions (left, down, right, up) exists, is not in
    // the border band and holds no object with this object's tag.
    bool HasNotSameTagAround() const;
    // Up to four random unit steps from the bottom tile (each tried once): true at the first whose
    // footprint is free or `buildingID`'s; `tile` and `offset` hold the last probe.
    bool HasNearEmptyBottomTileRandomly(TileEntity*& tile, engine::Vector2Int& offset,
                                        std::uint64_t buildingID);
    // A random bottom corner for something of `buildingSize` inside this footprint.
    engine::Vector2Int GetRandomBottomIndexesInside(engine::Vector3Int buildingSize) const;
    // The name id's first word ("decorationtile", "fence", ...).
    std::string_view nameType() const;
    std::uint64_t mapId() const;

protected:
    void Awake() override;

private:
    // Names, centres and mirrors the object while its kind makes it.
    friend class MapKindMaking;

    void ApplyMoveBottomIndexes(engine::Vector2Int v);
    engine::Transform* root() const;
    // The pick-up (curves as given) or the drop (curves exchanged) scale transition.
    // A curve without keys stands for none (the progress itself).
    void PrepareMovingTransition(float time, engine::AnimationCurve easingX, engine::AnimationCurve easingY);
    engine::Task MovingTransition(float time, engine::AnimationCurve easingX, engine::AnimationCurve easingY);
    void FinishPrepareMovingTransition();
    // Puts the component node at localCenter, keeping its depth.
    void PlaceAtLocalCenter();

    engine::TaskHandle m_MovingTransition;

    bool m_Marked = false;
    bool m_MarkedAsDecorationTile = false;
    engine::Vector2Int m_MarkedBottomIndexes;
    engine::Vector2Int m_MarkedSize;
    std::uint64_t m_MarkedMapId = 0;
};

}  // namespace farm
