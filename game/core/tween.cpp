/*
 * Animates one property at a time by handing a small step closure to a shared coroutine, Base,
 * which owns the timing, easing, delays and completion callback. The factories are plain functions
 * that return Base's task, so whatever they read or capture is fixed when they are called, not
 * when the first step runs. Each step looks its target up again through a weak reference, since
 * the object may be destroyed between frames.
 */
#include "game/core/tween.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace farm {

using engine::Ref;
using engine::Task;
using engine::Vector2;
using engine::Vector3;

Vector3 Tween::Line::Calculate(float t) const {
    // The clamp stops an overshooting easing at the ends: t = 1.2 gives p1.
    return p0 + (p1 - p0) * std::clamp(t, 0.0f, 1.0f);
}

Vector3 Tween::CalculateQuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    // The three weights add up to 1 for every t: 0.25, 0.5 and 0.25 at t = 0.5, and 0.04, -0.48
    // and 1.44 at t = 1.2, which runs past p2.
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

Vector3 Tween::Calculate(const IPath& path, const Easing& easing, float t) {
    return path.Calculate(easing ? easing->Evaluate(t) : t);
}

// The parameters are taken by value because the coroutine outlives the caller's arguments; a
// reference could dangle after the first suspension.
Task Tween::Base(float time, std::function<void(float)> iteration, Easing easing, Callback callback,
                 float endDelay, Condition endCondition, float startDelay) {
    if (startDelay > 0) co_await engine::WaitSeconds(startDelay);
    float t = 0;
    for (;;) {
        // The min makes t land exactly on 1, so the last step gets the curve's end value. With
        // time 0.5 and frames of 0.25 s, t is 0.5, then 1. The first step already includes a
        // frame's time, so k for t = 0 is not applied.
        t = time > 0 ? std::min(t + engine::Time::deltaTime() / time, 1.0f) : 1.0f;
        const float k = easing ? easing->Evaluate(t) : t;
        if (iteration) iteration(k);
        // Leaving before the frame wait lets the end delay or callback follow the last step
        // without losing a frame.
        if (t >= 1) break;
        co_await engine::NextFrame();
    }
    if (endDelay > 0) co_await engine::WaitSeconds(endDelay);
    if (endCondition) {
        while (!endCondition()) co_await engine::NextFrame();
    }
    if (callback) callback();
}

Task Tween::Move(float time, engine::Transform* transform, std::shared_ptr<const IPath> path, Easing easing,
                 Callback callback, float endDelay, bool local, Condition endCondition, float startDelay,
                 engine::SpriteRenderer* spriteRenderer) {
    Ref<engine::Transform> target(transform);
    Ref<engine::SpriteRenderer> sprite(spriteRenderer);
    // The closure shares ownership of the path, so the caller may drop its own pointer once the
    // task is made.
    auto step = [target, sprite, path = std::move(path), local](float k) {
        // This comes before the target check, so the renderer is switched on even without a
        // transform or path. During startDelay it keeps its state, which lets a hidden sprite
        // appear with its first movement.
        if (engine::SpriteRenderer* s = sprite.Get()) s->SetEnabled(true);
        engine::Transform* tr = target.Get();
        if (!tr || !path) return;
        const Vector3 p = path->Calculate(k);
        if (local)
            tr->SetLocalPosition(p);
        else
            tr->SetPosition(p);
    };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay,
                std::move(endCondition), startDelay);
}

Task Tween::Size(float time, engine::RectTransform* rect, Vector2 endSize, Easing easing, Callback callback,
                 float endDelay) {
    Ref<engine::RectTransform> target(rect);
    // The zero size for a null rect is only a placeholder, as the step then finds no target.
    const Vector2 start = rect ? rect->sizeDelta() : Vector2{};
    auto step = [target, start, endSize](float k) {
        // k is not clamped, so a width going from 100 to 200 reaches 210 at k = 1.1.
        if (engine::RectTransform* r = target.Get()) r->SetSizeDelta(start + (endSize - start) * k);
    };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay);
}

Task Tween::Scale(float time, engine::Transform* transform, Vector3 endScale, Easing easing,
                  Callback callback, float endDelay) {
    Ref<engine::Transform> target(transform);
    // The starting scale is read once, so changes made to it while the task runs are overwritten
    // by the next step.
    const Vector3 start = transform ? transform->localScale() : Vector3::One();
    auto step = [target, start, endScale](float k) {
        if (engine::Transform* tr = target.Get()) tr->SetLocalScale(start + (endScale - start) * k);
    };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay);
}

Task Tween::Alpha(float time, engine::Graphic* graphic, Easing easing, Callback callback, float endDelay,
                  float startDelay) {
    Ref<engine::Graphic> target(graphic);
    // The two arguments select the immediate setter declared further down, not one of the
    // factories of the same name.
    auto step = [target](float k) { Alpha(target.Get(), k); };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay, {}, startDelay);
}

Task Tween::Alpha(float time, engine::Graphic* graphic, float startAlpha, float endAlpha, Easing easing,
                  Callback callback, float endDelay, float startDelay) {
    Ref<engine::Graphic> target(graphic);
    auto step = [target, startAlpha, endAlpha](float k) {
        // Fading from 1 to 0 gives 0.75 at k = 0.25. startAlpha is not applied during startDelay,
        // so the graphic keeps its earlier alpha until then.
        Alpha(target.Get(), startAlpha + (endAlpha - startAlpha) * k);
    };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay, {}, startDelay);
}

Task Tween::AlphaSprite(float time, engine::SpriteRenderer* renderer, Easing easing, Callback callback,
                        float endDelay, float startDelay) {
    Ref<engine::SpriteRenderer> target(renderer);
    auto step = [target](float k) { AlphaSprite(target.Get(), k); };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay, {}, startDelay);
}

Task Tween::AlphaText(float time, engine::Text* text, Easing easing, Callback callback, float endDelay,
                      float startDelay) {
    Ref<engine::Text> target(text);
    auto step = [target](float k) { AlphaText(target.Get(), k); };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay, {}, startDelay);
}

Task Tween::Rotate(float time, engine::Transform* transform, Vector3 startRotation, Vector3 endRotation,
                   Easing easing, Callback callback, float endDelay, Condition endCondition, float startDelay,
                   Callback tickCallback) {
    Ref<engine::Transform> target(transform);
    // Angles are interpolated as plain numbers, not along the shortest turn: 350 to 10 goes
    // backwards through 180.
    auto step = [target, startRotation, endRotation, tick = std::move(tickCallback)](float k) {
        if (engine::Transform* tr = target.Get())
            tr->SetLocalEulerAngles(startRotation + (endRotation - startRotation) * k);
        // The tick runs on every step, even after the transform is gone, so it must not rely on
        // the target existing.
        if (tick) tick();
    };
    return Base(time, std::move(step), std::move(easing), std::move(callback), endDelay,
                std::move(endCondition), startDelay);
}

void Tween::Alpha(engine::Graphic* graphic, float value) {
    if (!graphic) return;
    // The colour is read afresh at each step, so red, green and blue changes made elsewhere during
    // a fade are kept.
    engine::Color c = graphic->color();
    c.a = value;
    graphic->SetColor(c);
}

void Tween::AlphaSprite(engine::SpriteRenderer* renderer, float value) {
    if (!renderer) return;
    engine::Color c = renderer->color();
    c.a = value;
    renderer->SetColor(c);
}

void Tween::AlphaText(engine::Text* text, float value) {
    Alpha(text, value);
}

}  // namespace farm
