#pragma once
// Animation clips: keyframed properties of an object and its children, and events at points in
// time. Clips are shared data (std::shared_ptr); the players (Animation, Animator) keep their own
// time and bind a clip to the object they animate.
//
// A clip's length is the time of its last key or event, unless SetLength gave it one (a clip
// that only times something, such as a clip standing for a skeleton animation of that length).
//
// Players resolve a clip's bindings (the child by path, the component, the setter) when they
// first apply the clip, and again whenever the clip changes or another clip takes its place; a
// child added to the tree in between is not animated until then, and a target that was destroyed
// is skipped. A binding that resolves to nothing is logged once.
//
// Events: when a player's time passes an event's time, the event is delivered to the animated
// object (the object carrying the player): every component on it whose type registered a
// handler for the event's function name gets the call, in component order. A handler may stop,
// restart or replace the clip that raised it, or destroy the object; the player then ends its
// step. An event whose function name nobody on the object handles is logged once.
//
//   AnimationEventReceivers::Register<SalesmanView>("OnDisappearEnd", &SalesmanView::OnDisappearEnd);
//   AnimationEventReceivers::Register<Pointer>("OnStep", &Pointer::OnStep);  // void OnStep(const
//   AnimationEvent&)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/property.h"

namespace engine {

class GameObject;

// Names one animated value: a child path below the animated object ("" for the object itself),
// the registered type name and the property name (see property.h).
struct CurveBinding {
    std::string path;
    std::string type;
    std::string property;
    bool operator==(const CurveBinding&) const = default;
};

// A key of an object-reference curve: the value holds from its time until the next key.
struct ObjectKeyframe {
    float time = 0;
    std::string value;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name_) : name(std::move(name_)) {}

    std::string name;
    // How a legacy player wraps the clip when its state says Default; Loop and PingPong also make
    // an animator state loop.
    WrapMode wrapMode = WrapMode::Default;
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

    // Sets the float curve of a binding; an empty curve removes the binding.
    void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
    // Sets the object-reference keys of a binding (sorted by time here); no keys remove it.
    void SetObjectCurve(std::string path, std::string type, std::string property,
                        std::vector<ObjectKeyframe> keys);
    void ClearCurves();

    // Adds an event in time order (events of equal time keep the order they were added in).
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& events() const { return m_Events; }

    float length() const;
    // Fixes the length; a negative value returns to the length of the keys and events.
    void SetLength(float seconds);

    // Applies the clip's values at `time` (seconds, clamped to the clip) to `root` and its
    // children at once, whatever plays on them. Raises no events.
    void SampleAnimation(GameObject& root, float time) const;

    struct FloatCurve {
        CurveBinding binding;
        AnimationCurve curve;
    };
    struct ObjectCurve {
        CurveBinding binding;
        std::vector<ObjectKeyframe> keys;
        const std::string& Evaluate(float time) const;
    };
    const std::vector<FloatCurve>& floatCurves() const { return m_FloatCurves; }
    const std::vector<ObjectCurve>& objectCurves() const { return m_ObjectCurves; }
    // Changes whenever curves or events change, so players know to bind again.
    std::uint64_t version() const { return m_Version; }

private:
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<ObjectCurve> m_ObjectCurves;
    std::vector<AnimationEvent> m_Events;
    float m_Length = -1;
    std::uint64_t m_Version = 0;
};

class AnimationEventReceivers {
public:
    // Handler for components of type T (and its subclasses) under a function name. Registering
    // the same type and name again replaces the handler.
    template <class T>
    static void Register(std::string_view functionName, void (T::*method)()) {
        Add(functionName, MakeEntry<T>([method](T& t, const AnimationEvent&) { (t.*method)(); }));
    }
    template <class T>
    static void Register(std::string_view functionName, void (T::*method)(const AnimationEvent&)) {
        Add(functionName, MakeEntry<T>([method](T& t, const AnimationEvent& e) { (t.*method)(e); }));
    }
    template <class T>
    static void RegisterHandler(std::string_view functionName,
                                std::function<void(T&, const AnimationEvent&)> handler) {
        Add(functionName, MakeEntry<T>(std::move(handler)));
    }

    // Delivers an event to the components of `target`; false when none handled it.
    static bool Dispatch(GameObject& target, const AnimationEvent& event);

    struct Entry {
        const void* typeKey;
        std::function<bool(Component&, const AnimationEvent&)> call;  // false when the type does not match
    };

private:
    template <class T>
    static Entry MakeEntry(std::function<void(T&, const AnimationEvent&)> handler) {
        static_assert(std::is_base_of_v<Component, T>, "event receivers are components");
        static const char typeKey = 0;
        return Entry{&typeKey, [handler = std::move(handler)](Component& c, const AnimationEvent& e) {
                         T* t = dynamic_cast<T*>(&c);
                         if (!t) return false;
                         handler(*t, e);
                         return true;
                     }};
    }
    static void Add(std::string_view functionName, Entry entry);
};

// A clip bound to the object it animates: the resolved targets of its bindings. Bind again when
// the clip changed (its version) or the object tree changed; targets that died are skipped.
class ClipSampler {
public:
    void Bind(std::shared_ptr<const AnimationClip> clip, GameObject& root);
    void Reset();
    // Applies the clip's values at clip time `time` (clamped to 0..length).
    void Apply(float time) const;
    const std::shared_ptr<const AnimationClip>& clip() const { return m_Clip; }
    // True when bound to this clip at its current version.
    bool IsBoundTo(const AnimationClip* clip) const {
        return clip && m_Clip.get() == clip && m_Version == clip->version();
    }

private:
    struct FloatTarget {
        ObjectHandle target;
        std::shared_ptr<const AnimatedProperties::FloatProperty> property;
        size_t curve;
    };
    struct ObjectTarget {
        ObjectHandle target;
        std::shared_ptr<const AnimatedProperties::ObjectProperty> property;
        size_t curve;
    };
    std::shared_ptr<const AnimationClip> m_Clip;
    std::uint64_t m_Version = 0;
    std::vector<FloatTarget> m_Floats;
    std::vector<ObjectTarget> m_Objects;
};

namespace anim_detail {
// True the first time a key is seen in this run: keeps content warnings to one line each.
bool FirstReport(std::string_view key);

// Visits, in order, the events passed when a clip's unwrapped time moves forward from `from` to
// `to`: events in (from, to], or in [from, to] with `includeFrom`. A looping clip (Loop or
// PingPong) passes its events again in every period; a step over many periods visits at most
// 16 of them. The visitor returns false to end the visit.
void ForEachEventPassed(const AnimationClip& clip, WrapMode wrap, float from, float to, bool includeFrom,
                        const std::function<bool(const AnimationEvent&)>& visit);

// Clip time for an unwrapped player time under a wrap mode (Loop, PingPong; anything else clamps).
float WrapClipTime(float time, float length, WrapMode wrap);
}  // namespace anim_detail

}  // namespace engine
