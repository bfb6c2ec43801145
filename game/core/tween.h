#pragma once
// Tween: small frame-stepped animations of one property each.
//
// Every factory returns a task that the caller starts on a behaviour of its choosing
// (`behaviour->StartCoroutine(Tween::Scale(...))`), stops like any other task, or awaits from
// another task. A task advances its progress t from 0 to 1 by the frame's game time divided by
// `time` (a time of 0 or less finishes in the first step), shapes it with the easing curve when
// one is given and applies the result k to its property. At t = 1 it waits `endDelay` seconds of
// game time, then until `endCondition` holds (tested once per frame), then calls `callback`.
// The last value applied is easing(1), so a curve that does not end at 1 leaves the property
// short of, or beyond, its end value.
//
// Tasks hold only weak references to their targets and copies of their curves. A target that is
// gone is skipped for the rest of the task.

#include <functional>
#include <memory>
#include <optional>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/task.h"

namespace engine {
class Graphic;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace farm {

class Tween {
public:
    using Easing = std::optional<engine::AnimationCurve>;
    using Callback = std::function<void()>;
    using Condition = std::function<bool()>;

    class IPath {
    public:
        virtual ~IPath() = default;
        virtual engine::Vector3 Calculate(float t) const = 0;
    };
    // A straight segment; progress outside 0..1 is clamped.
    class Line final : public IPath {
    public:
        Line(engine::Vector3 p0_, engine::Vector3 p1_) : p0(p0_), p1(p1_) {}
        engine::Vector3 Calculate(float t) const override;
        float distance() const { return (p1 - p0).Magnitude(); }
        engine::Vector3 p0, p1;
    };
    // A quadratic Bezier curve with control point p1; progress is not clamped (it extrapolates).
    class QuadraticBezier final : public IPath {
    public:
        QuadraticBezier(engine::Vector3 p0_, engine::Vector3 p1_, engine::Vector3 p2_)
            : p0(p0_), p1(p1_), p2(p2_) {}
        engine::Vector3 Calculate(float t) const override { return CalculateQuadraticBezier(p0, p1, p2, t); }
        engine::Vector3 p0, p1, p2;
    };
    static engine::Vector3 CalculateQuadraticBezier(engine::Vector3 p0, engine::Vector3 p1,
                                                    engine::Vector3 p2, float t);

    // The core: iteration(k) every step.
    static engine::Task Base(float time, std::function<void(float)> iteration, Easing easing = {},
                             Callback callback = {}, float endDelay = 0, Condition endCondition = {},
                             float startDelay = 0);

    // The position (local when `local`, else world) follows the path; a given sprite renderer is
    // switched on at every step.
    static engine::Task Move(float time, engine::Transform* transform, std::shared_ptr<const IPath> path,
                             Easing easing = {}, Callback callback = {}, float endDelay = 0,
                             bool local = false, Condition endCondition = {}, float startDelay = 0,
                             engine::SpriteRenderer* spriteRenderer = nullptr);
    // The rectangle's size from its size at this call to endSize.
    static engine::Task Size(float time, engine::RectTransform* rect, engine::Vector2 endSize,
                             Easing easing = {}, Callback callback = {}, float endDelay = 0);
    // The local scale from the scale at this call to endScale.
    static engine::Task Scale(float time, engine::Transform* transform, engine::Vector3 endScale,
                              Easing easing = {}, Callback callback = {}, float endDelay = 0);
    // The graphic's alpha = k.
    static engine::Task Alpha(float time, engine::Graphic* graphic, Easing easing = {},
                              Callback callback = {}, float endDelay = 0, float startDelay = 0);
    // The graphic's alpha from startAlpha to endAlpha (not clamped).
    static engine::Task Alpha(float time, engine::Graphic* graphic, float startAlpha, float endAlpha,
                              Easing easing = {}, Callback callback = {}, float endDelay = 0,
                              float startDelay = 0);
    static engine::Task AlphaSprite(float time, engine::SpriteRenderer* renderer, Easing easing = {},
                                    Callback callback = {}, float endDelay = 0, float startDelay = 0);
    static engine::Task AlphaText(float time, engine::Text* text, Easing easing = {}, Callback callback = {},
                                  float endDelay = 0, float startDelay = 0);
    // The local Euler angles from startRotation to endRotation, component by component; then
    // tickCallback.
    static engine::Task Rotate(float time, engine::Transform* transform, engine::Vector3 startRotation,
                               engine::Vector3 endRotation, Easing easing = {}, Callback callback = {},
                               float endDelay = 0, Condition endCondition = {}, float startDelay = 0,
                               Callback tickCallback = {});

    // Change only the alpha of the colour.
    static void Alpha(engine::Graphic* graphic, float value);
    static void AlphaSprite(engine::SpriteRenderer* renderer, float value);

private:
    static void AlphaText(engine::Text* text, float value);
    static engine::Vector3 Calculate(const IPath& path, const Easing& easing, float t);
};

}  // namespace farm
