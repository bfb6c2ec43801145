#pragma once
// OutmapObject: what the map registry asks of every fixed object outside the playable area (the
// order board, the truck, the mine, the ship, the co-op house, ...) when a farm is set. Each such
// object is one scene object for the whole run, carries its fixed map id in its visual component
// and is reset, not rebuilt, by every farm load. The owners' components grow these operations;
// until they do, the calls are counted so the load order can be followed.

#include <vector>

#include "engine/core/game_object.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"

namespace farm {

class MapObjectsManager;

class OutmapObject {
public:
    // Every face alive is known to the class, so that the scene's out-of-map objects are found
    // without a walk over the whole scene.
    OutmapObject();
    OutmapObject(const OutmapObject& other);
    OutmapObject& operator=(const OutmapObject&) = default;
    virtual ~OutmapObject();

    // A face of the current scene and the behaviour that carries it.
    struct InScene {
        engine::Behaviour* behaviour;
        OutmapObject* face;
    };
    // The faces carried by behaviours of the current scene, in hierarchy order (an object's own
    // components in their order, then its children's trees): what a search of the scene's
    // behaviours meets, inactive ones included and those on objects queued for destruction (or
    // under a root queued for it) left out.
    static std::vector<InScene> SceneObjects();

    // The object's visual component (its fixed map id and name id).
    engine::Ref<BaseMapObjectBehaviour> baseMapObjectBehaviour;

    // Prepares the object's look; run by every farm load before the player's objects are made.
    virtual void InitializeContent() { ++initializeContentCount; }
    // Puts the object back into the state of the farm now shown; run at the end of every load.
    virtual void ResetMapObjectState() { ++resetStateCount; }
    // The object's help shield is shown (the friends are asked for help with it).
    virtual bool isHelpShieldShown() const { return false; }

    // --- the fishing feature: the fishing spots and the fisherman box ---------------------------
    // A fishing spot: the registry indexes the scene's spots by their map ids.
    virtual bool isFishingSpot() const { return false; }
    // A fishing spot's saved state, and its lock (a load plays nothing).
    virtual void SetFishingSpotData(const records::FishingSpotData& value) {}
    virtual void SetFishingSpotUnlocked(bool unlocked, bool isLoad) {}
    // The fisherman box at every farm load: first its flags hidden and its kind's flag upgrades
    // taken (none when the catalogue has no record), then its saved queue, after which it checks
    // its state.
    virtual void BeginFishermanBoxLoad(const records::ProductionInfo* upgrades) {}
    virtual void LoadFishermanBox(const records::ProductionQueueData& value) {}
    // The fisherman box is unlocked: its queue joins the registry's production list, which is
    // sorted again outside a load.
    virtual void OnFishermanBoxUnlocked(MapObjectsManager& registry, bool isLoad) {}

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
