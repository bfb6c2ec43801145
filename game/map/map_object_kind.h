#pragma once
// MapObjectKind: what the map asks of the component that makes a placed object one of the kinds
// the subsystems above the map own (a crop field, a tree, an animal, an animal house, a storage, a
// production building). Such a component sits on the node of the object's placement component and
// derives from this face; the map reaches it through the placement's node, never through its
// class. An object may carry several (an animal's behaviour and its feeding's); each answers what
// applies to it, and the defaults are the answers of an object of none of these kinds.

#include <string>

#include "engine/core/game_object.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"

namespace farm {

class BaseProductionBehaviour;
class FieldBehaviour;
class MapObjectsManager;

class MapObjectKind {
public:
    virtual ~MapObjectKind() = default;

    // --- the object is made (MapObjectBehaviour::Instantiate) ----------------------------------
    // The kind's catalogue record; each kind takes the record of its own table and ignores the
    // others.
    virtual void SetInfo(const records::StorageInfo&) {}
    virtual void SetInfo(const records::TreeInfo&) {}
    virtual void SetInfo(const records::AnimalInfo&) {}
    virtual void SetInfo(const records::RareAnimalInfo&) {}
    virtual void SetInfo(const records::AnimalHouseInfo&) {}
    virtual void SetInfo(const records::ProductionInfo&) {}
    // The workshop stands built from the start.
    virtual void SetBuiltFromStart() {}

    // --- the farm load (MapObjectsManager::SetData) --------------------------------------------
    // The object's saved record of one group of the farm record; false (the default) when the
    // kind keeps no record of that group, which the load reports and drops the object for.
    virtual bool LoadRecord(const records::Upgradable&) { return false; }
    virtual bool LoadRecord(const records::FieldData&) { return false; }
    virtual bool LoadRecord(const records::TreeData&) { return false; }
    virtual bool LoadRecord(const records::ProductionData&) { return false; }
    virtual bool LoadRecord(const records::AnimalData&) { return false; }
    // The production queue beside a production building, made when it has none; none for other
    // kinds.
    virtual engine::Ref<BaseProductionBehaviour> ProductionQueue() { return {}; }

    // --- the registry's counts and searches ----------------------------------------------------
    // The name id of the crop growing here; none when this is no field or the field is empty.
    virtual const std::string* plantedCropNameId() const { return nullptr; }
    // This is a field a seed can be planted in now.
    virtual FieldBehaviour* plantableField() { return nullptr; }
    // This is a tree that cannot be chopped (it still bears fruit).
    virtual bool isUnchoppableTree() const { return false; }
    // This is a production building, under construction or complete.
    virtual bool isProductionBuilding() const { return false; }
    // This is a production building whose construction is complete.
    virtual bool isCompletedProduction() const { return false; }
    // The object's help shield is shown (the friends are asked for help with it).
    virtual bool isHelpShieldShown() const { return false; }

    // --- locked land and depth -----------------------------------------------------------------
    // The animal was handed to a locked land patch (true) or released from it (false).
    virtual void SetOnGrass(bool value) {}
    // The object was released from a locked land patch; a completed production building's queue
    // joins the registry's sorted production list then.
    virtual void OnLeftLockedLand(MapObjectsManager& registry) {}
    // The object's node was put at depth z; nodes of the kind that follow it move along.
    virtual void FollowDepth(float z) {}

    // --- the map tools (MapObjectsManager::ToolsApply, Sell) ------------------------------------
    // The production building's queue in the registry's sorted production list: a completed
    // building just placed joins it, a moved one has it re-sorted (the list follows the
    // buildings' positions), a sold one leaves it.
    virtual void OnPlaced(MapObjectsManager& registry) {}
    virtual void OnMoved(MapObjectsManager& registry) {}
    virtual void OnSold(MapObjectsManager& registry) {}
};

// The face every kind with a catalogue record and a saved record repeats, written once: the two
// record types, the catalogue record the kind's own SetInfo keeps, and the load of a saved record
// of the kind's group through the kind's own SetData. Kind is the deriving class; it declares
// SetInfo (an override of the MapObjectKind setter of its record) and SetData.
template <class Kind, class InfoRecord, class DataRecord>
class MapObjectKindOf : public MapObjectKind {
public:
    using Info = InfoRecord;
    using Data = DataRecord;

    // The catalogue record, as SetInfo took it.
    const Info& info() const { return m_Info; }
    bool LoadRecord(const Data& value) override {
        static_cast<Kind&>(*this).SetData(value);
        return true;
    }

protected:
    Info m_Info;
};

}  // namespace farm
