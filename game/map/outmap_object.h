#pragma once
// OutmapObject: what the map registry asks of every fixed object outside the playable area (the
// order board, the truck, the mine, the ship, the co-op house, ...) when a farm is set. Each such
// object is one scene object for the whole run, carries its fixed map id in its visual component
// and is reset, not rebuilt, by every farm load. The owners' components grow these operations;
// until they do, the calls are counted so the load order can be followed.

#include "engine/core/game_object.h"
#include "game/map/base_map_object_behaviour.h"

namespace farm {

class OutmapObject {
public:
    virtual ~OutmapObject() = default;

    // The object's visual component (its fixed map id and name id).
    engine::Ref<BaseMapObjectBehaviour> baseMapObjectBehaviour;

    // Prepares the object's look; run by every farm load before the player's objects are made.
    virtual void InitializeContent() { ++initializeContentCount; }
    // Puts the object back into the state of the farm now shown; run at the end of every load.
    virtual void ResetMapObjectState() { ++resetStateCount; }
    // The object's help shield is shown (the friends are asked for help with it).
    virtual bool isHelpShieldShown() const { return false; }

    int initializeContentCount = 0;
    int resetStateCount = 0;
};

// An out-of-map feature the player unlocks (ship orders, co-op house, helicopter, air balloon).
class UnlockableOutmapObject : public OutmapObject {
public:
    bool isUnlocked() const { return m_IsUnlocked; }
    virtual void SetUnlocked(bool value) { m_IsUnlocked = value; }

protected:
    bool m_IsUnlocked = false;
};

// The object a scene reference holds, seen through the face above (OutmapObject, or
// UnlockableOutmapObject); none when the reference is empty, the object gone or not such an
// object. The registry keeps its references by the objects' own classes and reaches them through
// this, so that it needs none of their headers.
template <class Face = OutmapObject, class T>
Face* AsOutmap(const engine::Ref<T>& ref) {
    return dynamic_cast<Face*>(engine::Object::Resolve(ref.handle()));
}

}  // namespace farm
