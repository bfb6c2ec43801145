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
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_records.h"
#include "game/map/tile_entity.h"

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
    // The object's place in the depth sort (its renderers' order within their layer).
    int sortingOrder = 0;
    // Left out of the depth sort (while the object lies on a locked land patch).
    bool ignoreSorting = false;
    // The layer the object is drawn on: "Sky" while carried, else "DecorationTile" for
    // decoration tiles and "Default" for the rest.
    std::string sortingLayerName = "Default";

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

    // Hooks (single callbacks; raised only when set).
    std::function<void(bool)> OnRotationAction;
    std::function<void(bool)> OnMovingAction;

    // The placement record (map_records.h).
    using Data = records::MapObjectData;
    using Shadow = records::Shadow;
    using Shadows = records::Shadows;

    // Creates an object of the name id from its name type's template under `parent` and hands
    // the kind its catalogue record; the object has its size, map id 0 and no tiles. A production
    // missing from the catalogue is logged and made without record or name id. None when the
    // name type has no template (logged).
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

    // --- queries ---------------------------------------------------------------------------------
    // True for the walking directions (1, 0) and (0, -1), in which a walker is mirrored.
    static bool Rotation(engine::Vector2Int direction) {
        return direction == engine::Vector2Int{1, 0} || direction == engine::Vector2Int{0, -1};
    }
    bool IsInFront(const MapObjectBehaviour& building) const;
    bool IsInBack(const MapObjectBehaviour& building) const;
    // The name id's first word ("decorationtile", "fence", ...).
    std::string_view nameType() const;
    std::uint64_t mapId() const;

private:
    void ApplyMoveBottomIndexes(engine::Vector2Int v);
    engine::Transform* root() const;

    bool m_Marked = false;
    bool m_MarkedAsDecorationTile = false;
    engine::Vector2Int m_MarkedBottomIndexes;
    engine::Vector2Int m_MarkedSize;
    std::uint64_t m_MarkedMapId = 0;
};

}  // namespace farm
