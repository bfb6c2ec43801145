/*
 * Animates item icons that fly to where the item is counted. A world pickup bursts out of its
 * start point, then flies to a storage target if there is one, or is replaced by an interface icon
 * through the HUD port; an empty one just fades away. The interface icon flies in one or two legs:
 * an optional spread, then the way to its end rectangle, where the callback runs. Each stage
 * starts the next from its tween's completion callback, and both Set methods first stop the
 * coroutines of an earlier flight. Both objects destroy themselves when they are done.
 */
#include "game/core/moving_object_behaviour.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/audio_manager.h"
#include "game/core/hud_port.h"
#include "game/core/interface_port.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/storage_port.h"
#include "game/core/tween.h"

namespace farm {

namespace {

// Flights are planned in two dimensions; the depth is passed separately so that the object keeps
// its own.
engine::Vector3 At(engine::Vector2 p, float z) {
    return {p.x, p.y, z};
}

engine::Vector2 XY(engine::Vector3 v) {
    return {v.x, v.y};
}

// From p0 through the point above the middle (at the higher end plus `height`) to p2.
std::shared_ptr<const Tween::IPath> Arc(engine::Vector3 p0, engine::Vector3 p2, float height) {
    // The middle point is a control point that pulls the curve upwards. From (0, 0) to (4, 2) with
    // height 1 it is (2, 3), and the curve passes (2, 2) halfway.
    const engine::Vector3 control{p0.x + (p2.x - p0.x) / 2, std::max(p0.y, p2.y) + height, p0.z};
    return std::make_shared<Tween::QuadraticBezier>(p0, control, p2);
}

// Shared by both flights, so experience and coins skip this sound in the world and in the
// interface alike.
bool PlaysNoArrivalSound(std::string_view name_id) {
    return name_id == MainManager::NAME_ID_XP || name_id == MainManager::NAME_ID_COIN;
}

void PlayArrivalSound() {
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play(AudioManager::ADD_TO_INVENTORY, 0.1f);
}

void SetActive(const engine::Ref<engine::Text>& text, bool active) {
    if (engine::Text* t = text.Get()) t->gameObject()->SetActive(active);
}

}  // namespace

// --- pickup -------------------------------------------------------------------------------------

void MovingObjectBehaviour::Set(std::string_view name_id, int count, engine::Vector2 start, int order,
                                bool isQueue, float startDelay, int /*randomStartRadius*/) {
    // Stopped first, so that no tween of an earlier use moves this object or calls back with the
    // new item's fields.
    StopAllCoroutines();
    m_NameId = std::string(name_id);
    m_Count = count;
    m_Order = order;
    m_Start = start;
    m_LeftBurst = false;
    const float z = transform()->position().z;
    transform()->SetPosition(At(start, z));

    // Materials are drawn one step above other pickups; the label's canvas below gets the same
    // order, so icon and count stay together.
    const int sortingOrder = m_NameId.starts_with(MainManager::TYPE_MATERIAL) ? 1 : 0;
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (renderer != nullptr) {
        renderer->SetSprite(MainManager::LoadSpriteIcon(m_NameId));
        // Only the first pickup of a group shows at once. The others start with the renderer off,
        // and it is handed to the burst tween along with the start delay.
        renderer->SetEnabled(order == 0);
        renderer->SetSortingOrder(sortingOrder);
    }
    if (isEmpty()) transform()->SetLocalScale({scaleOfWithoutCount, scaleOfWithoutCount, 1});

    // Pickups alternate right and left; up or down at random.
    const float side = order % 2 == 0 ? 1.0f : -1.0f;
    const float sign = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
    // A queue staggers the starts by order and gives all the same end delay. Otherwise all start
    // together and the end delay grows: order 3 adds 0.3 s, or 0.15 s when empty.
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
        label->SetText("+" + std::to_string(m_Count));
        // The count stays hidden for a count of zero and for items that the storage port places in
        // the silo or barn.
        label->gameObject()->SetActive(m_Count > 0 &&
                                       !engine::Port<StoragePort>::Get().InSiloOrBarn(m_NameId));
        if (engine::Canvas* canvas = label->GetComponentInParent<engine::Canvas>())
            canvas->sortingOrder = sortingOrder;
    }

    // Coins and balloon points keep their scale; everything else grows from a twentieth of its
    // size to 1.2 during the burst.
    if (m_NameId != MainManager::NAME_ID_COIN && m_NameId != MainManager::NAME_ID_AIR_BALLOON_POINT) {
        transform()->SetLocalScale({0.05f, 0.05f, 1});
        StartCoroutine(Tween::Scale(time, transform(), {1.2f, 1.2f, 1}, easying), "pickup scale");
    }
    StartCoroutine(
        Tween::Move(
            time, transform(), Arc(At(start, z), At(m_End, z), offset), easying, [this] { OnBurstEnded(); },
            m_EndDelay, false, [this] { return endMove; }, m_StartDelay, renderer),
        "pickup burst");
    // The fade runs beside the burst and owns the end of an empty pickup: its callback destroys
    // the object. Later orders fade more slowly.
    if (isEmpty()) {
        const float fade = alphaTime + alphaDelayOfWithoutCount * static_cast<float>(order);
        StartCoroutine(
            Tween::AlphaSprite(fade, renderer, easyingAlpha, [this] { engine::Destroy(gameObject()); }),
            "pickup fade");
    }
}

void MovingObjectBehaviour::OnBurstEnded() {
    m_LeftBurst = true;
    if (isEmpty()) return;  // it only fades
    // The target is looked up only now, when the burst is over, not when the pickup was set.
    if (engine::Transform* target = engine::Port<StoragePort>::Get().TryGetTarget(m_NameId))
        FlyToTarget(target);
    else
        HandOverToHud();
}

void MovingObjectBehaviour::FlyToTarget(engine::Transform* target) {
    const engine::Vector3 from = transform()->position();
    // The goal lies one unit above the target. The control point has the start's x and the goal's
    // y, so the icon first moves vertically and then swings sideways.
    const engine::Vector3 goal = target->position() + engine::Vector3{0, 1, 0};
    auto path = std::make_shared<Tween::QuadraticBezier>(from, engine::Vector3{from.x, goal.y, from.z},
                                                         engine::Vector3{goal.x, goal.y, from.z});
    // The sound plays as this flight begins, not when it lands.
    if (!PlaysNoArrivalSound(m_NameId)) PlayArrivalSound();
    StartCoroutine(Tween::Move(timeMove, transform(), path, easyingMove,
                               [this] {
                                   // Listeners are told before the object is destroyed, while
                                   // m_NameId is still there to pass on.
                                   if (ProfileManager* profile = ProfileManager::Singleton())
                                       profile->OnPickupLanded.Invoke(m_NameId);
                                   engine::Destroy(gameObject());
                               }),
                   "pickup to storage");
}

// The world pickup ends here and its item goes on as interface flight data, without a spread since
// the burst has already played.
void MovingObjectBehaviour::HandOverToHud() {
    MovingUIBehaviour::Data data;
    data.name_id = m_NameId;
    data.isAbove = false;
    data.hasSpread = false;
    data.withCountText = true;
    data.flyText = "+" + std::to_string(m_Count);
    // Uses the planned end of the burst, converted to screen coordinates because the interface
    // flight starts there.
    const engine::Vector3 world = At(m_End, transform()->position().z);
    engine::Vector2 screen = XY(world);
    if (const engine::Camera* camera = engine::Camera::main())
        screen = XY(camera->WorldToScreenPoint(world));
    else
        engine::Log::Warning("MovingObjectBehaviour: no main camera; the HUD icon starts at the world point");
    if (!engine::Port<HudPort>::Get().HandOverPickup(data, screen))
        engine::Log::Warning("MovingObjectBehaviour: no HUD to hand ", m_NameId, " over to");
    // The pickup is destroyed even when no HUD took it, so it cannot stay behind in the world.
    engine::Destroy(gameObject());
}

// --- interface flight ---------------------------------------------------------------------------

void MovingUIBehaviour::OnCloned(const engine::CloneMap& map) {
    // The widget references are translated through the clone map, so that a clone works with its
    // own icon and texts.
    image = map.Remap(image);
    text = map.Remap(text);
    countText = map.Remap(countText);
}

void MovingUIBehaviour::Set(Data data) {
    StopAllCoroutines();
    m_Data = std::move(data);
    // Cleared so that a reused object can report its arrival again.
    m_Arrived = false;
    // A flight time of practically zero means none was given, and the component's own time is
    // used.
    m_LegTime = m_Data.flyTime > 0.0001f ? m_Data.flyTime : time;

    engine::RectTransform* self = GetComponent<engine::RectTransform>();
    engine::RectTransform* startRect = m_Data.startRectTransform.Get();
    engine::RectTransform* endRect = m_Data.endRectTransform.Get();
    engine::RectTransform* iconRect = image ? image->GetComponent<engine::RectTransform>() : nullptr;
    if (engine::Image* icon = image.Get()) icon->SetSprite(MainManager::LoadSpriteIcon(m_Data.name_id));
    // With withSize the icon begins at the start rectangle's size and SecondLeg resizes it to the
    // end's; otherwise it has the end's size from the beginning.
    const engine::RectTransform* sizeFrom = m_Data.withSize ? startRect : endRect;
    if (iconRect != nullptr && sizeFrom != nullptr) {
        const engine::Vector2 size = sizeFrom->size();
        iconRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
        iconRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
    }

    // Without a start rectangle the flight begins where the object already is; without an end
    // rectangle the end equals the start and the distance below is zero.
    const engine::Vector2 start =
        startRect ? XY(startRect->position()) : (self ? XY(self->position()) : XY(transform()->position()));
    const engine::Vector2 end = endRect ? XY(endRect->position()) : start;
    engine::Vector2 spreadEnd = start;
    if (m_Data.hasSpread) spreadEnd = start + engine::Random::insideUnitCircle() * radius;

    if (m_Data.withCountText) {
        if (engine::Text* label = countText.Get()) label->SetText(m_Data.flyText);
    }
    if (m_Data.withCountText || !m_Data.hasSpread) {
        // A long flight keeps the speed of one that crosses half the canvas in one leg's time.
        const float d = engine::Vector2::Distance(start, end);
        const engine::Canvas* canvas = engine::Port<InterfacePort>::Get().UICanvas();
        const engine::RectTransform* canvasRect =
            canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
        // The scale factor brings the canvas width into the units of the positions. Without a
        // canvas the width is 0, which also keeps the division below from running.
        const float w = canvasRect ? canvasRect->size().x * canvas->scaleFactor() : 0.0f;
        // On a canvas 1000 wide, a distance of 800 stretches a 0.5 s leg to 0.8 s. At exactly half
        // the width the formula gives the unchanged time, so there is no jump.
        if (w > 0 && d > w / 2) m_LegTime = 2 * d * m_LegTime / w;
    }

    const float z = transform()->position().z;
    transform()->SetPosition(At(start, z));
    // Without a spread the start serves as the spread's end, and the only leg begins at once,
    // without the delay.
    if (!m_Data.hasSpread) {
        SecondLeg(start);
        return;
    }
    if (m_Data.withFlyText) {
        if (engine::Text* label = text.Get()) label->SetText(m_Data.flyText);
        if (engine::Text* label = countText.Get()) label->SetText(m_Data.flyText);
        SetActive(text, true);
        // A fly text replaces the random spread with the fixed offset from the data, and the icon
        // grows or shrinks to its normal scale on the way.
        spreadEnd = start + m_Data.mediumPosition;
        if (iconRect != nullptr) {
            iconRect->SetLocalScale({m_Data.startScale.x, m_Data.startScale.y, 1});
            StartCoroutine(Tween::Scale(m_LegTime, iconRect->transform(), {1, 1, 1}, easyingSize));
        }
    }
    if (m_Data.withMediumSize && iconRect != nullptr) {
        const float w = m_Data.mediumIconWidth;
        StartCoroutine(Tween::Size(m_LegTime, iconRect, {w, w}, easyingSize));
    }
    // The lambda copies spreadEnd because it runs long after this method has returned.
    StartCoroutine(Tween::Move(
                       m_LegTime, transform(), Arc(At(start, z), At(spreadEnd, z), offset), easying,
                       [this, spreadEnd] { SecondLeg(spreadEnd); }, delay),
                   "interface flight");
}

void MovingUIBehaviour::SecondLeg(engine::Vector2 spreadEnd) {
    engine::RectTransform* endRect = m_Data.endRectTransform.Get();
    engine::RectTransform* iconRect = image ? image->GetComponent<engine::RectTransform>() : nullptr;
    if (m_Data.withSize && iconRect != nullptr && endRect != nullptr)
        StartCoroutine(Tween::Size(m_LegTime, iconRect, endRect->size(), easyingSize));

    // This leg moves the icon alone when there is one, and the whole object otherwise; the depth
    // is read from whichever moves.
    engine::Transform* mover = iconRect ? iconRect->transform() : transform();
    const float z = mover->position().z;
    const engine::Vector2 end = endRect ? XY(endRect->position()) : spreadEnd;
    // The control point has the end's x and the start's y, so the path leaves sideways and then
    // bends up or down: from (0, 0) to (4, 2) it is (4, 0).
    auto path =
        std::make_shared<Tween::QuadraticBezier>(At(spreadEnd, z), At({end.x, spreadEnd.y}, z), At(end, z));
    // The arrival comes 0.15 s before a flight longer than 0.2 s ends.
    if (m_LegTime > 0.2f) {
        StartCoroutine(Tween::Move(m_LegTime, mover, path, easyingMove));
        // A 0.5 s leg arrives after 0.35 s, and since Arrive destroys the object, the rest of the
        // movement is not shown. Short legs instead arrive from the tween's own end.
        StartCoroutine(MainManager::DelayedInvoke([this] { Arrive(); }, m_LegTime - 0.15f),
                       "interface arrival");
    } else {
        StartCoroutine(Tween::Move(m_LegTime, mover, path, easyingMove, [this] { Arrive(); }));
    }
    if (!PlaysNoArrivalSound(m_Data.name_id) && !m_Data.mute) PlayArrivalSound();
    if (m_Data.withFlyText) {
        // The fly text belongs to the first leg; from here on the count label takes its place.
        SetActive(text, false);
        SetActive(countText, true);
    }
    if (m_Data.withCountText) SetActive(countText, true);
}

void MovingUIBehaviour::Arrive() {
    if (m_Arrived) return;
    // Set before the callback runs, so a second call, even one made from inside it, does nothing
    // and the callback runs once per flight.
    m_Arrived = true;
    if (m_Data.callback) m_Data.callback();
    engine::Destroy(gameObject());
}

}  // namespace farm
