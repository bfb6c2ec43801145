#pragma once
// Ports: how a lower layer calls a higher one that it cannot name. The lower layer owns the face:
// an abstract interface of exactly the calls it makes, deriving from PortFace, with a nested
// `Null` implementation that answers each call as the lower layer did when the higher one was
// missing (the default value, nothing done). The higher layer's component implements the face
// directly, and being in the scene is what provides it: Port<Face>::Get() finds the scene's
// implementation the way SingletonAccess finds a manager (inactive objects included, the first in
// hierarchy order, cached until a manager is attached somewhere or the found one leaves), so an
// implementation comes and goes with its object's life. A scene without one gets the null
// implementation, and the first such lookup of the run logs the face by name, as the missing
// manager's report does.
//
//   struct HudPort : engine::PortFace {             // in the lower layer
//       virtual void UpdateValues() = 0;
//       struct Null;
//   };
//   struct HudPort::Null final : HudPort {
//       void UpdateValues() override {}
//   };
//   class HudUIBehaviour : public engine::Behaviour, public HudPort { ... };   // higher
//   engine::Port<HudPort>::Get().UpdateValues();    // the lower layer's call

#include <type_traits>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {

namespace detail {
// The information line of the first lookup of a run that found no implementation of the face.
void ReportMissingPort(const std::type_info& face);
}  // namespace detail

// The base of every face. Deriving from the managers' marker makes every component that
// implements a face a manager, whose arrival invalidates the lookups that found none.
class PortFace : public detail::ManagerMarker {
public:
    virtual ~PortFace() = default;

protected:
    PortFace() = default;
    PortFace(const PortFace&) = default;
    PortFace& operator=(const PortFace&) = default;
};

template <class Face>
class Port {
    static_assert(std::is_base_of_v<PortFace, Face>, "a port's face derives from engine::PortFace");

public:
    // The scene's implementation, or the face's null implementation when the scene has none.
    static Face& Get() {
        if (Face* found = Find()) return *found;
        if (!s_Reported && !detail::SceneUnloading()) {
            s_Reported = true;
            detail::ReportMissingPort(typeid(Face));
        }
        return Null();
    }

    // The scene's implementation, or null; nothing is reported.
    static Face* Find() {
        if (Component* holder = s_Holder.Get()) {
            if (!holder->gameObject()->destroyQueued()) return s_Found;
        }
        const std::uint64_t attached = detail::ManagersAttached();
        if (s_Missed && s_MissedAt == attached) return nullptr;
        Face* found = FindObjectOfType<Face>(true);
        s_Found = found;
        s_Holder = Ref<Component>(found != nullptr ? dynamic_cast<Component*>(found) : nullptr);
        s_Missed = found == nullptr;
        s_MissedAt = attached;
        return found;
    }

    // The scene has an implementation.
    static bool Provided() { return Find() != nullptr; }

    // The answers of a scene without an implementation.
    static Face& Null() {
        static typename Face::Null null;
        return null;
    }

private:
    static inline Face* s_Found = nullptr;
    static inline Ref<Component> s_Holder;
    static inline bool s_Missed = false;
    static inline std::uint64_t s_MissedAt = 0;
    static inline bool s_Reported = false;
};

}  // namespace engine
