#pragma once
// The kinds of map objects, one table that each subsystem registers its kinds into: the type a
// kind's name ids start with ("tree" for "tree_apple"), the template its objects are made from,
// and how a made object takes its catalogue record. MapObjectBehaviour::Instantiate makes an
// object by the kind of its name id's type; a type no subsystem registered is logged and makes
// none. Registrations are made once per run, before the first object is made; a kind registered
// again replaces the earlier entry.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_kind.h"

namespace farm {

// What a kind's making does to the object MapObjectBehaviour::Instantiate made from the kind's
// template: its name id, its place at the footprint's centre and its mirroring, and its catalogue
// record handed to its kind's component.
class MapKindMaking {
public:
    MapKindMaking(MapObjectBehaviour& placement, const std::string& nameId)
        : placement(placement), nameId(nameId) {}

    MapObjectBehaviour& placement;
    const std::string& nameId;

    // The visual component takes the name id.
    void Name();
    // The kind's node (the component node, where the pictures' pivots lie) stands at the
    // footprint's centre.
    void Centre();
    // The object keeps no name id and shows no picture of its own.
    void LeaveUnnamed();
    bool named() const { return m_Named; }

    // Hands a catalogue record to every kind component of the object (MapObjectKind::SetInfo);
    // the one of its kind takes it. A missing record is logged and nothing is handed.
    template <class Info>
    void HandToKinds(const Info* info) const;
    // Hands a catalogue record to the object's component of class Component, through its SetInfo.
    template <class Component, class Info>
    void HandTo(const Info* info) const;

private:
    void ReportNoRecord() const;
    bool m_Named = true;
};

struct MapKind {
    // The name ids' first word: their part up to the first '_'.
    std::string type;
    // The template the kind's objects are made from (MainManager::LoadTemplate).
    std::string templateName;
    // Names and centres the made object and hands it its catalogue record; empty for a kind
    // without records (named and centred only).
    std::function<void(MapKindMaking&)> make;
};

class MapKinds {
public:
    // Adds the kind, or replaces the one of the same type.
    static void Register(MapKind kind);
    // A kind without catalogue records, made from the template of its type.
    static void RegisterPlain(std::string type) { Register({type, type, {}}); }
    // A kind whose record the lookup finds by name id and every kind component is offered
    // (MapObjectKind::SetInfo).
    template <class Info>
    static void RegisterWithRecords(std::string type, std::function<const Info*(const std::string&)> lookup);
    // The same, the record handed to the component of class Component (its own SetInfo).
    template <class Component, class Info>
    static void RegisterWithComponentRecords(std::string type,
                                             std::function<const Info*(const std::string&)> lookup);

    // The kind of a name id's type; null when none is registered.
    static const MapKind* Find(std::string_view type);
    // The type of a name id: its part up to the first '_'.
    static std::string_view TypeOf(std::string_view nameId) { return nameId.substr(0, nameId.find('_')); }
};

// The map's own kinds: the decorations and decoration tiles, the fences, the auto-buildings and
// the hurdles with their catalogue records, the land patches, the chests and the visitors without.
// The game scene's build registers them with the other subsystems' kinds.
void RegisterMapKinds();

template <class Info>
void MapKindMaking::HandToKinds(const Info* info) const {
    if (info == nullptr) return ReportNoRecord();
    for (MapObjectKind* kind : placement.gameObject()->GetComponents<MapObjectKind>()) kind->SetInfo(*info);
}

template <class Component, class Info>
void MapKindMaking::HandTo(const Info* info) const {
    if (info == nullptr) return ReportNoRecord();
    if constexpr (requires(Component & component, const Info& record) { component.SetInfo(record); }) {
        if (Component* component = placement.GetComponent<Component>()) component->SetInfo(*info);
    }
}

template <class Info>
void MapKinds::RegisterWithRecords(std::string type, std::function<const Info*(const std::string&)> lookup) {
    std::string templateName = type;
    Register({std::move(type), std::move(templateName), [lookup = std::move(lookup)](MapKindMaking& making) {
                  making.Name();
                  making.Centre();
                  making.HandToKinds(lookup(making.nameId));
              }});
}

template <class Component, class Info>
void MapKinds::RegisterWithComponentRecords(std::string type,
                                            std::function<const Info*(const std::string&)> lookup) {
    std::string templateName = type;
    Register({std::move(type), std::move(templateName), [lookup = std::move(lookup)](MapKindMaking& making) {
                  making.Name();
                  making.Centre();
                  making.template HandTo<Component>(lookup(making.nameId));
              }});
}

}  // namespace farm
