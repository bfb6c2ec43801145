#include "game/core/moving_object_behaviour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/farming/storages_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

engine::Vector2 Bezier(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, float t) {
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

engine::Vector2 XY(engine::Vector3 v) {
    return {v.x, v.y};
}

void PlaceXY(engine::Transform* transform, engine::Vector2 p) {
    const engine::Vector3 now = transform->position();
    transform->SetPosition({p.x, p.y, now.z});
}

// Frame-stepped progress of one movement: calls `step` with the eased fraction each frame, the
// first time at 0 and the last time at 1.
engine::Task Animate(float duration, engine::AnimationCurve curve, std::function<void(float)> step) {
    step(curve.Evaluate(0));
    float elapsed = 0;
    while (elapsed < duration) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        step(curve.Evaluate(std::min(elapsed / duration, 1.0f)));
    }
    if (duration <= 0) step(curve.Evaluate(1));
}

bool PlaysNoArrivalSound(std::string_view name_id) {
    return name_id == MainManager::NAME_ID_XP || name_id == MainManager::NAME_ID_COIN;
}

void PlayArrivalSound() {
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play(AudioManager::ADD_TO_INVENTORY, 0.1f);
}

}  // namespace

// --- pickup -------------------------------------------------------------------------------------

void MovingObjectBehaviour::Set(std::string_view name_id, int count, engine::Vector2 start, int order, bool isQueue,
                                float startDelay, int /*randomStartRadius*/) {
    m_NameId = std::string(name_id);
    m_Count = count;
    m_Order = order;
    m_Start = start;
    m_LeftBurst = false;
    PlaceXY(transform(), start);

    const int sortingOrder = m_NameId.starts_with(MainManager::TYPE_MATERIAL) ? 1 : 0;
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
        renderer->SetEnabled(order == 0);
        renderer->SetSortingOrder(sortingOrder);
    }
    if (isEmpty()) transform()->SetLocalScale({scaleOfWithoutCount, scaleOfWithoutCount, 1});

    // Pickups alternate right and left; up or down at random.
    const float side = order % 2 == 0 ? 1.0f : -1.0f;
    const float sign = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
    if (isQueue) {
        const float r = engine::Random::Range(radiusMin, radiusMax);
        const float dx = side * engine::Random::Range(0.7f, 1.1f) * r;
        const float dy = sign * engine::Random::Range(0.0f, 0.2f) * r;
        m_End = start + engine::Vector2{dx, dy};
        m_StartDelay = startDelay + startOrderDelay * static_cast<float>(order);
        m_EndDelay = endDelay;
    } else {
        const float dx = side * engine::Random::Range(0.1f, 0.6f) * radiusMax;
        const float dy = sign * engine::Random::Range(-0.3f, 0.3f) * radiusMax;
        m_End = start + engine::Vector2{dx, dy};
        m_StartDelay = startDelay;
        m_EndDelay = endDelay + (isEmpty() ? 0.05f : 0.1f) * static_cast<float>(order);
    }

    if (engine::Text* label = countText.Get()) {
        const bool shown = m_Count > 0 && StoragesManager::GetSiloBarnNumber(m_NameId) == -1;
        label->SetText("+" + std::to_string(m_Count));
        label->gameObject()->SetActive(shown);
        if (engine::Canvas* canvas = label->GetComponentInParent<engine::Canvas>()) canvas->sortingOrder = sortingOrder;
    }

    if (m_NameId != MainManager::NAME_ID_COIN && m_NameId != MainManager::NAME_ID_AIR_BALLOON_POINT)
        StartCoroutine(ScaleUp(), "pickup scale");
    StartCoroutine(Burst(), "pickup burst");
    if (isEmpty()) StartCoroutine(Fade(alphaTime + alphaDelayOfWithoutCount * static_cast<float>(order)), "pickup fade");
}

engine::Task MovingObjectBehaviour::ScaleUp() {
    co_await Animate(time, easying, [this](float k) {
        const float s = engine::mathf::LerpUnclamped(0.05f, 1.2f, k);
        transform()->SetLocalScale({s, s, 1});
    });
}

engine::Task MovingObjectBehaviour::Fade(float duration) {
    co_await Animate(duration, engine::AnimationCurve::Linear(0, 0, 1, 1), [this](float k) {
        if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
            engine::Color color = renderer->color();
            color.a = easyingAlpha.Evaluate(k);
            renderer->SetColor(color);
        }
    });
    engine::Destroy(gameObject());
}

engine::Task MovingObjectBehaviour::Burst() {
    if (m_StartDelay > 0) co_await engine::WaitSeconds(m_StartDelay);
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) renderer->SetEnabled(true);
    const engine::Vector2 control{m_Start.x + (m_End.x - m_Start.x) / 2, std::max(m_Start.y, m_End.y) + offset};
    co_await Animate(time, easying, [this, control](float k) { PlaceXY(transform(), Bezier(m_Start, control, m_End, k)); });
    if (m_EndDelay > 0) co_await engine::WaitSeconds(m_EndDelay);
    if (!endMove) co_await engine::WaitUntil([this] { return endMove; });
    m_LeftBurst = true;
    if (isEmpty()) co_return;  // it only fades

    const StoragesManager* storages = StoragesManager::Singleton();
    engine::Transform* target = storages ? storages->TryGetTarget(m_NameId) : nullptr;
    if (target != nullptr) {
        co_await FlyToTarget(target);
    } else {
        HandOverToHud();
    }
}

engine::Task MovingObjectBehaviour::FlyToTarget(engine::Transform* target) {
    const engine::Vector3 goal3 = target->position() + engine::Vector3{0, 1, 0};
    const engine::Vector2 goal = XY(goal3);
    const engine::Vector2 control{m_End.x, goal.y};
    if (!PlaysNoArrivalSound(m_NameId)) PlayArrivalSound();
    co_await Animate(timeMove, easyingMove, [this, control, goal](float k) {
        PlaceXY(transform(), Bezier(m_End, control, goal, k));
    });
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->OnValuesChanged(m_NameId, true);
    engine::Destroy(gameObject());
}

void MovingObjectBehaviour::HandOverToHud() {
    MovingUIBehaviour::Data data;
    data.name_id = m_NameId;
    data.isAbove = false;
    data.hasSpread = false;
    data.withCountText = true;
    data.flyText = "+" + std::to_string(m_Count);
    const engine::Vector3 world{m_End.x, m_End.y, transform()->position().z};
    engine::Vector2 screen{world.x, world.y};
    if (const engine::Camera* camera = engine::Camera::main())
        screen = XY(camera->WorldToScreenPoint(world));
    else
        engine::Log::Warning("MovingObjectBehaviour: no main camera; the HUD icon starts at the world point");
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton())
        hud->InstateMovingBaseWithoutRectTransform(data, screen);
    else
        engine::Log::Warning("MovingObjectBehaviour: no HUD to hand ", m_NameId, " over to");
    engine::Destroy(gameObject());
}

// --- interface flight ---------------------------------------------------------------------------

void MovingUIBehaviour::Set(Data data) {
    m_Data = std::move(data);
    m_Arrived = false;
    m_LegTime = m_Data.flyTime > 0.0001f ? m_Data.flyTime : time;

    engine::RectTransform* self = GetComponent<engine::RectTransform>();
    engine::RectTransform* startRect = m_Data.startRectTransform.Get();
    engine::RectTransform* endRect = m_Data.endRectTransform.Get();
    engine::RectTransform* iconRect = image ? image->GetComponent<engine::RectTransform>() : nullptr;
    auto setSize = [](engine::RectTransform* rect, engine::Vector2 size) {
        if (rect == nullptr) return;
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
    };
    const engine::RectTransform* sizeFrom = m_Data.withSize ? startRect : endRect;
    if (sizeFrom != nullptr) setSize(iconRect, sizeFrom->size());

    const engine::Vector2 start = startRect ? XY(startRect->position()) : (self ? XY(self->position()) : engine::Vector2{});
    const engine::Vector2 end = endRect ? XY(endRect->position()) : start;
    engine::Vector2 spreadEnd = start;
    if (m_Data.hasSpread) spreadEnd = start + engine::Random::insideUnitCircle() * radius;

    if (m_Data.withCountText) {
        if (engine::Text* label = countText.Get()) label->SetText(m_Data.flyText);
    }
    if (m_Data.withCountText || !m_Data.hasSpread) {
        // A long flight keeps the speed of one that crosses half the canvas in one leg's time.
        const float d = engine::Vector2::Distance(start, end);
        const UIManager* ui = UIManager::Singleton();
        const engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
        const engine::RectTransform* canvasRect = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
        const float w = canvasRect ? canvasRect->size().x * canvas->scaleFactor() : 0.0f;
        if (w > 0 && d > w / 2) m_LegTime = 2 * d * m_LegTime / w;
    }
    if (m_Data.hasSpread && m_Data.withFlyText) {
        if (engine::Text* label = text.Get()) {
            label->SetText(m_Data.flyText);
            label->gameObject()->SetActive(true);
        }
        if (engine::Text* label = countText.Get()) label->SetText(m_Data.flyText);
        spreadEnd = start + m_Data.mediumPosition;
    }
    if (self != nullptr) self->SetPosition({start.x, start.y, self->position().z});
    StartCoroutine(Fly(start, spreadEnd), "interface flight");
}

engine::Task MovingUIBehaviour::Fly(engine::Vector2 start, engine::Vector2 spreadEnd) {
    engine::RectTransform* self = GetComponent<engine::RectTransform>();
    engine::RectTransform* endRect = m_Data.endRectTransform.Get();
    engine::RectTransform* iconRect = image ? image->GetComponent<engine::RectTransform>() : nullptr;
    const float legTime = m_LegTime;

    if (m_Data.hasSpread) {
        if (m_Data.withFlyText && iconRect != nullptr) {
            const engine::Vector2 from = m_Data.startScale;
            StartCoroutine(Animate(legTime, easyingSize, [iconRect, from](float k) {
                iconRect->SetLocalScale({engine::mathf::LerpUnclamped(from.x, 1, k), engine::mathf::LerpUnclamped(from.y, 1, k), 1});
            }));
        }
        if (m_Data.withMediumSize && iconRect != nullptr) {
            const engine::Vector2 from = iconRect->size();
            const float to = m_Data.mediumIconWidth;
            StartCoroutine(Animate(legTime, easyingSize, [iconRect, from, to](float k) {
                iconRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                    engine::mathf::LerpUnclamped(from.x, to, k));
                iconRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                    engine::mathf::LerpUnclamped(from.y, to, k));
            }));
        }
        const engine::Vector2 control{start.x + (spreadEnd.x - start.x) / 2, std::max(start.y, spreadEnd.y) + offset};
        co_await Animate(legTime, easying, [self, start, control, spreadEnd](float k) {
            if (self != nullptr) PlaceXY(self->transform(), Bezier(start, control, spreadEnd, k));
        });
        if (delay > 0) co_await engine::WaitSeconds(delay);
    }

    // Second leg: the icon flies on to the end rectangle.
    if (m_Data.withSize && iconRect != nullptr && endRect != nullptr) {
        const engine::Vector2 from = iconRect->size();
        const engine::Vector2 to = endRect->size();
        StartCoroutine(Animate(legTime, easyingSize, [iconRect, from, to](float k) {
            iconRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, engine::mathf::LerpUnclamped(from.x, to.x, k));
            iconRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, engine::mathf::LerpUnclamped(from.y, to.y, k));
        }));
    }
    if (!PlaysNoArrivalSound(m_Data.name_id) && !m_Data.mute) PlayArrivalSound();
    if (m_Data.withFlyText) {
        if (engine::Text* label = text.Get()) label->gameObject()->SetActive(false);
    }
    if (m_Data.withFlyText || m_Data.withCountText) {
        if (engine::Text* label = countText.Get()) label->gameObject()->SetActive(true);
    }
    engine::Transform* mover = iconRect ? iconRect->transform() : (self ? self->transform() : transform());
    const engine::Vector2 from = XY(mover->position());
    const engine::Vector2 end = endRect ? XY(endRect->position()) : from;
    const engine::Vector2 control{end.x, from.y};
    // The arrival comes 0.15 s before a flight longer than 0.2 s ends.
    const float arriveAfter = legTime > 0.2f ? legTime - 0.15f : legTime;
    float elapsed = 0;
    PlaceXY(mover, from);
    while (elapsed < legTime) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        PlaceXY(mover, Bezier(from, control, end, easyingMove.Evaluate(std::min(elapsed / legTime, 1.0f))));
        if (elapsed >= arriveAfter) break;
    }
    Arrive();
}

void MovingUIBehaviour::Arrive() {
    if (m_Arrived) return;
    m_Arrived = true;
    if (m_Data.callback) m_Data.callback();
    engine::Destroy(gameObject());
}

}  // namespace farm
