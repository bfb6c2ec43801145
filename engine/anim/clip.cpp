/*
 * Clips keep float curves, object-reference keys and time-sorted events, and raise a version
 * number on each edit. A sampler turns the bindings of one clip into object handles plus indexes
 * into the clip's curve lists, then writes the values for a given time through the registered
 * setters. Those indexes belong to the version that was bound, so an edited clip has to be bound
 * again before it is applied. Events take a separate path: one helper works out which of them a
 * time step passed, and the dispatcher hands an event to the matching components through a table
 * shared by the whole program.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {

template <class Curves>
auto FindBinding(Curves& curves, const CurveBinding& binding) {
    return std::find_if(curves.begin(), curves.end(), [&](const auto& c) { return c.binding == binding; });
}

GameObject* FindTarget(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* t = root.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

std::string BindingText(const AnimationClip& clip, const CurveBinding& b) {
    return "clip '" + clip.name + "' path '" + b.path + "' " + b.type + "." + b.property;
}

// Binds each curve whose property `find` knows and whose target exists under `root`, in curve
// order; a curve that cannot be bound is reported once and left out.
template <class Curves, class Find, class Target>
void BindCurves(const AnimationClip& clip, GameObject& root, const Curves& curves, Find find,
                std::vector<Target>& out) {
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveBinding& b = curves[i].binding;
        auto property = find(b.type, b.property);
        if (!property) {
            // The key leaves out the clip and path, so a property missing from many clips is
            // logged once for all of them.
            if (anim_detail::FirstReport("noprop\n" + b.type + "\n" + b.property))
                Log::Warning("Animation: no animatable property ", b.type, ".", b.property, " (",
                             BindingText(clip, b), ")");
            continue;
        }
        GameObject* go = FindTarget(root, b.path);
        Object* target = go ? property->find(*go) : nullptr;
        if (!target) {
            if (anim_detail::FirstReport("notarget\n" + root.name + "\n" + BindingText(clip, b)))
                Log::Warning("Animation: nothing to animate on '", root.name, "' for ", BindingText(clip, b));
            continue;
        }
        // A handle is kept instead of a pointer so that a destroyed target can be noticed later.
        // The shared property keeps its setter alive even if the registration is replaced
        // meanwhile.
        out.push_back({target->handle(), std::move(property), i});
    }
}

}  // namespace

// --- AnimationClip ----------------------------------------------------------------------------

void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
    // The binding is moved from only when a new entry is appended, after the search has finished
    // reading it.
    CurveBinding binding{std::move(path), std::move(type), std::move(property)};
    auto it = FindBinding(m_FloatCurves, binding);
    if (curve.keys().empty()) {
        if (it != m_FloatCurves.end()) m_FloatCurves.erase(it);
    } else if (it != m_FloatCurves.end()) {
        it->curve = std::move(curve);
    } else {
        m_FloatCurves.push_back({std::move(binding), std::move(curve)});
    }
    // Erasing shifts the indexes of later curves, so samplers must see a new version.
    ++m_Version;
}

void AnimationClip::SetObjectCurve(std::string path, std::string type, std::string property,
                                   std::vector<ObjectKeyframe> keys) {
    CurveBinding binding{std::move(path), std::move(type), std::move(property)};
    // The stable sort keeps keys of equal time in the order given, and evaluation then picks the
    // last of them.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    auto it = FindBinding(m_ObjectCurves, binding);
    // No entry is ever stored without keys; length() and Evaluate() rely on this when they call
    // back() and front().
    if (keys.empty()) {
        if (it != m_ObjectCurves.end()) m_ObjectCurves.erase(it);
    } else if (it != m_ObjectCurves.end()) {
        it->keys = std::move(keys);
    } else {
        m_ObjectCurves.push_back({std::move(binding), std::move(keys)});
    }
    ++m_Version;
}

void AnimationClip::ClearCurves() {
    m_FloatCurves.clear();
    m_ObjectCurves.clear();
    ++m_Version;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // The upper bound lies behind events of equal time: with events at 0, 1, 1 and 2, a new one at
    // 1 goes in at index 3.
    const auto it = std::upper_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    m_Events.insert(it, std::move(event));
    ++m_Version;
}

// A fixed length wins, even when it is shorter than the keys. Otherwise the latest end counts:
// curves ending at 1.5 and an event at 2 give 2, and an empty clip gives 0.
float AnimationClip::length() const {
    if (m_Length >= 0) return m_Length;
    float end = 0;
    for (const auto& c : m_FloatCurves) end = std::max(end, c.curve.endTime());
    for (const auto& c : m_ObjectCurves) end = std::max(end, c.keys.back().time);
    if (!m_Events.empty()) end = std::max(end, m_Events.back().time);
    return end;
}

void AnimationClip::SetLength(float seconds) {
    // NaN and infinity are treated like a negative value: -1 marks the length as derived.
    m_Length = std::isfinite(seconds) && seconds >= 0 ? seconds : -1;
    ++m_Version;
}

const std::string& AnimationClip::ObjectCurve::Evaluate(float time) const {
    // The last key at or before `time`; before the first key, the first key.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const ObjectKeyframe& k) { return t < k.time; });
    return it == keys.begin() ? keys.front().value : (it - 1)->value;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    // A non-owning pointer: the sampler lives only for this call.
    ClipSampler sampler;
    // This shared pointer owns nothing but is not null, so it passes the null test in Bind and
    // releases nothing when the sampler goes.
    sampler.Bind(std::shared_ptr<const AnimationClip>(std::shared_ptr<const AnimationClip>(), this), root);
    sampler.Apply(time);
}

// --- ClipSampler ------------------------------------------------------------------------------

void ClipSampler::Reset() {
    m_Clip.reset();
    m_Version = 0;
    m_Floats.clear();
    m_Objects.clear();
}

void ClipSampler::Bind(std::shared_ptr<const AnimationClip> clip, GameObject& root) {
    // Resetting first means that a null clip leaves the sampler unbound. The clip is taken by
    // value, so rebinding the sampler's own clip keeps it alive through the reset.
    Reset();
    if (!clip) return;
    m_Clip = std::move(clip);
    m_Version = m_Clip->version();
    BindCurves(*m_Clip, root, m_Clip->floatCurves(), &AnimatedProperties::FindFloat, m_Floats);
    BindCurves(*m_Clip, root, m_Clip->objectCurves(), &AnimatedProperties::FindObject, m_Objects);
}

void ClipSampler::Apply(float time) const {
    if (!m_Clip) return;
    // NaN is replaced first because clamp would let it through. On a clip of length 2, a time of 3
    // samples at 2.
    const float t = std::clamp(std::isnan(time) ? 0.0f : time, 0.0f, m_Clip->length());
    // Setters may change the object tree (an "active" key switches a child off); targets are
    // resolved through their handles, so a target that went away is skipped.
    for (const auto& f : m_Floats) {
        if (Object* o = Object::Resolve(f.target))
            f.property->set(*o, m_Clip->floatCurves()[f.curve].curve.Evaluate(t));
    }
    for (const auto& f : m_Objects) {
        if (Object* o = Object::Resolve(f.target))
            f.property->set(*o, m_Clip->objectCurves()[f.curve].Evaluate(t));
    }
}

// --- events -----------------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, std::vector<AnimationEventReceivers::Entry>>& Receivers() {
    // Being local to the function, the table is built on first use, so registration during static
    // initialisation works too.
    static std::unordered_map<std::string, std::vector<AnimationEventReceivers::Entry>> receivers;
    return receivers;
}
}  // namespace

void AnimationEventReceivers::Add(std::string_view functionName, Entry entry) {
    auto& list = Receivers()[std::string(functionName)];
    for (auto& e : list) {
        // One entry per type key is kept for a name; replacing it in place preserves the calling
        // order.
        if (e.typeKey == entry.typeKey) {
            e = std::move(entry);
            return;
        }
    }
    list.push_back(std::move(entry));
}

bool AnimationEventReceivers::Dispatch(GameObject& target, const AnimationEvent& event) {
    const auto it = Receivers().find(event.functionName);
    bool handled = false;
    if (it != Receivers().end()) {
        // Handlers may add or remove components, or register receivers: work on copies.
        const std::vector<Entry> entries = it->second;
        std::vector<Ref<Component>> components;
        for (const auto& c : target.components()) components.emplace_back(c.get());
        for (const auto& ref : components) {
            for (const auto& entry : entries) {
                // The reference is resolved before each call, since an earlier handler may have
                // destroyed the component. A component that matches entries for both a base and a
                // derived type gets both calls.
                Component* c = ref.Get();
                if (c && entry.call(*c, event)) handled = true;
            }
        }
    }
    if (!handled && anim_detail::FirstReport("noreceiver\n" + event.functionName)) {
        Log::Warning("Animation: event '", event.functionName, "' on '", target.name, "' has no receiver");
    }
    return handled;
}

// --- helpers ----------------------------------------------------------------------------------

namespace anim_detail {

bool FirstReport(std::string_view key) {
    static std::unordered_set<std::string> seen;
    return seen.emplace(key).second;
}

float WrapClipTime(float time, float length, WrapMode wrap) {
    // Written as a negation so that a NaN length also ends here, before the division by the
    // period.
    if (!(length > 0)) return 0;
    if (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) {
        // PingPong repeats after going there and back. With length 2, time 3 gives 4 - 3 = 1,
        // while Loop gives 1.
        const float period = wrap == WrapMode::Loop ? length : 2 * length;
        float u = std::fmod(time, period);
        if (u < 0) u += period;
        // A tiny negative remainder plus the period can round up to the period itself.
        if (u >= period) u = 0;
        return u <= length ? u : period - u;
    }
    return std::clamp(time, 0.0f, length);
}

void ForEachEventPassed(const AnimationClip& clip, WrapMode wrap, float from, float to, bool includeFrom,
                        const std::function<bool(const AnimationEvent&)>& visit) {
    const auto& events = clip.events();
    // A backward step or a NaN time visits nothing.
    if (events.empty() || !(to >= from)) return;
    const auto inRange = [&](float t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    const float length = clip.length();
    const bool looping = (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && length > 0;
    if (!looping) {
        for (const auto& e : events)
            if (inRange(e.time) && !visit(e)) return;
        return;
    }
    const bool pingPong = wrap == WrapMode::PingPong;
    const float period = pingPong ? 2 * length : length;
    constexpr int MAX_PERIODS = 16;
    // With a loop of length 1, a step from 0 to 100 is cut to (84, 100], which keeps the latest 16
    // periods.
    if ((to - from) / period > MAX_PERIODS) {
        from = to - MAX_PERIODS * period;
        includeFrom = false;
    }
    // The period index is a double because a float counter would stop advancing at 16777216, and
    // the loop would not end.
    const double first = std::floor(static_cast<double>(from) / period);
    const double last = std::floor(static_cast<double>(to) / period);
    for (double k = first; k <= last; k += 1) {
        const float base = static_cast<float>(k * period);
        // Forward half: events in their own order.
        for (const auto& e : events)
            if (inRange(base + e.time) && !visit(e)) return;
        if (!pingPong) continue;
        // Backward half: the clip plays from its end back to its start. Events at either end were
        // passed by a forward half already.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->time <= 0 || it->time >= length) continue;
            // Mirrored time: with length 2, an event at 0.5 is passed at 0.5 going forward and at
            // 4 - 0.5 = 3.5 coming back.
            if (inRange(base + period - it->time) && !visit(*it)) return;
        }
    }
}

}  // namespace anim_detail

}  // namespace engine
