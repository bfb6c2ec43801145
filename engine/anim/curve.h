#pragma once
// Keyframed float curves: cubic Hermite segments between keys, each key with its own in and out
// tangent, and a wrap mode on each side for times outside the keys.
//
// Evaluation between key a and key b (dt = b.time - a.time, s = (t - a.time) / dt):
//   v = h00(s) a.value + h10(s) dt a.outTangent + h01(s) b.value + h11(s) dt b.inTangent
// A segment whose a.outTangent or b.inTangent is infinite is constant: it holds a.value until b.
// Values are never clamped, so a curve may overshoot (an easing that rises to 1.2 gives 1.2).
//
// Outside the keys: Clamp (and ClampForever, Once, Default) hold the first or last value, Loop
// repeats the key range, PingPong plays it forwards and backwards alternately. An empty curve
// evaluates to 0 and a curve of one key to that key's value. A time that is not a finite number
// reads as the nearest end (NaN as the start).

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

enum class WrapMode {
    Default = 0,  // the clip's or curve's own choice (Once for clips, Clamp for curves)
    Once = 1,     // clips: play to the end, then stop and rewind; curves: like Clamp
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,  // clips: play to the end and hold the last frame; curves: like Clamp
};

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    float Evaluate(float time) const;

    // Inserts a key in time order and returns its index.
    int AddKey(const Keyframe& key);
    // Removes the key at `index`; an index out of range is ignored.
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return m_Keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(m_Keys.size()); }
    const Keyframe& operator[](int index) const { return m_Keys[static_cast<std::size_t>(index)]; }

    // Time of the first and the last key (0 for an empty curve).
    float startTime() const { return m_Keys.empty() ? 0.0f : m_Keys.front().time; }
    float endTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    bool operator==(const AnimationCurve& other) const {
        return m_Keys == other.m_Keys && preWrapMode == other.preWrapMode &&
               postWrapMode == other.postWrapMode;
    }

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-shaped ease: flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The same value from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    std::vector<Keyframe> m_Keys;
};

}  // namespace engine
