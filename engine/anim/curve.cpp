/*
 * Keeps keys sorted by time and evaluates the curve between them. Each way of setting or adding
 * keys preserves that order, which the binary search in evaluation depends on. A time outside the
 * keys is first wrapped into their range, then the two surrounding keys are blended with their
 * tangents.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// x modulo m in [0, m).
float PositiveMod(float x, float m) {
    float r = std::fmod(x, m);
    if (r < 0) r += m;
    if (r >= m) r = 0;  // -tiny + m rounds to m
    return r;
}

// Needs end > start. For keys from 1 to 3 and t = 3.5, Loop gives 1 + 0.5 = 1.5 and PingPong gives
// 1 + 4 - 2.5 = 2.5.
float WrapTime(float t, float start, float end, WrapMode mode) {
    const float length = end - start;
    switch (mode) {
        case WrapMode::Loop:
            return start + PositiveMod(t - start, length);
        case WrapMode::PingPong: {
            const float u = PositiveMod(t - start, 2 * length);
            return u <= length ? start + u : start + 2 * length - u;
        }
        default:
            return std::clamp(t, start, end);
    }
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_Keys = std::move(keys);
    std::stable_sort(m_Keys.begin(), m_Keys.end(), ByTime);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A key added at an existing time goes behind the ones already there.
    const auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), key, ByTime);
    const auto inserted = m_Keys.insert(it, key);
    return static_cast<int>(inserted - m_Keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    m_Keys.erase(m_Keys.begin() + index);
}

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0;
    const Keyframe& first = m_Keys.front();
    const Keyframe& last = m_Keys.back();
    if (m_Keys.size() == 1) return first.value;
    if (std::isnan(t)) return first.value;
    // Infinity has to be handled before wrapping, where fmod would turn it into NaN.
    if (std::isinf(t)) return t < 0 ? first.value : last.value;

    if (t < first.time || t > last.time) {
        // When all keys share one time the range has no length to wrap by.
        if (last.time <= first.time) return t < first.time ? first.value : last.value;
        t = WrapTime(t, first.time, last.time, t < first.time ? preWrapMode : postWrapMode);
    }

    // First key later than t; t lies in [a.time, b.time).
    const auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), Keyframe(t, 0), ByTime);
    // Reached when t equals the last key's time.
    if (it == m_Keys.end()) return last.value;
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    // A non-finite tangent times a zero weight would give NaN, so the segment becomes a step.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    // b is strictly later than t, so dt is not zero. Tangents are slopes per second; dt scales
    // them to the segment.
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope; the single key holds valueStart, and valueEnd
    // is ignored.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value, 0, 0), Keyframe(timeEnd, value, 0, 0)});
}

}  // namespace engine
