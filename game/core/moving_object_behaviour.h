#pragma once
// Flying pickups.
//
// MovingObjectBehaviour: an icon that bursts out of a map object, waits until the request that
// reported the action has its reply (`endMove`), then flies on: silo and barn goods on the own
// farm into their building, the salesman currency to the salesman, everything else changes over
// to an interface icon flying to its HUD counter. A pickup with a count of 0 or less is empty: it
// only decorates and fades away without waiting for the reply.
//
// MovingUIBehaviour: an icon on the interface canvas flying from one rectangle (or screen point)
// to another in one or two legs.
//
// Every movement is a tween (game/core/tween.h) on the flying object itself: a move waits its start
// delay, runs for its time along a quadratic curve with its easing, waits its end delay, then
// waits until its end condition holds, then calls its callback.

#include <functional>
#include <string>
#include <string_view>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace farm {

class MovingObjectBehaviour : public engine::Behaviour {
public:
    // Set on the template.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Text> countText;  // "+" and the count
    float timeMove = 0.6f;                // flight into a storage building, seconds
    engine::AnimationCurve easyingMove = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float radiusMin = 0.6f;  // burst distance range, world units
    float radiusMax = 1.2f;
    float offset = 0.6f;            // height of the burst arc above its higher end
    float time = 0.4f;              // burst and scale-up duration
    float endDelay = 0.2f;          // pause after the burst
    float startOrderDelay = 0.08f;  // start delay per order step in queue mode
    engine::AnimationCurve easying = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve easyingAlpha = engine::AnimationCurve::Linear(0, 1, 1, 0);
    float alphaTime = 0.5f;  // fade of an empty pickup
    float scaleOfWithoutCount = 0.7f;
    float alphaDelayOfWithoutCount = 0.05f;
    // False until the request that reported the action has its reply (set by
    // WWWManager.CallbackMoving).
    bool endMove = false;

    // Starts the pickup at `start` (world units). `randomStartRadius` is not used.
    void Set(std::string_view name_id, int count, engine::Vector2 start, int order, bool isQueue,
             float startDelay, int randomStartRadius = 0);

    const std::string& nameId() const { return m_NameId; }
    int count() const { return m_Count; }
    int order() const { return m_Order; }
    bool isEmpty() const { return m_Count <= 0; }
    // Where the burst ends.
    engine::Vector2 burstEnd() const { return m_End; }
    // The burst's start and end delays.
    float burstStartDelay() const { return m_StartDelay; }
    float burstEndDelay() const { return m_EndDelay; }
    // The burst has run, its end delay has passed and the reply has arrived.
    bool hasLeftBurst() const { return m_LeftBurst; }

private:
    // After the burst, its end delay and the reply.
    void OnBurstEnded();
    void FlyToTarget(engine::Transform* target);
    void HandOverToHud();

    std::string m_NameId;
    int m_Count = 0;
    int m_Order = 0;
    engine::Vector2 m_Start{};
    engine::Vector2 m_End{};
    float m_StartDelay = 0;
    float m_EndDelay = 0;
    bool m_LeftBurst = false;
};

class MovingUIBehaviour : public engine::Behaviour {
public:
    // One interface flight.
    struct Data {
        std::string name_id;
        engine::Ref<engine::RectTransform> startRectTransform;
        engine::Ref<engine::RectTransform> endRectTransform;
        std::function<void()> callback;  // on arrival
        bool isAbove = true;             // the HUD's upper container, else the lower
        bool hasSpread = false;          // first fly out to a nearby point
        bool withSize = false;           // from the start rect's size to the end rect's size
        bool mute = false;               // no arrival sound
        float flyTime = 0;               // each leg's duration when above 0.0001
        bool withMediumSize = false;     // size the icon to mediumIconWidth in the first leg
        float mediumIconWidth = 0;
        bool withFlyText = false;    // flyText beside the icon during the first leg
        bool withCountText = false;  // flyText in the count label
        std::string flyText;
        engine::Vector2 mediumPosition{0, 0};
        engine::Vector2 startScale{1, 1};
        // Carried for callers; the flight does not read them.
        int resourceCount = 0;
        engine::Vector2 flyTextOffset{0, 0};
        engine::Ref<engine::GameObject> flyTextObject;
        int level = 0;
        bool equalSpread = false;
        engine::AnimationCurve spreadEasying;
    };

    // Set on the template.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;  // the fly text
    engine::Ref<engine::Text> countText;
    float radius = 60;   // spread radius, canvas units
    float offset = 60;   // height of the first arc
    float time = 0.5f;   // each leg, seconds
    float delay = 0.1f;  // pause between the legs
    engine::AnimationCurve easying = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve easyingMove = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve easyingSize = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // A copy made from a template leads to its own icon and labels.
    void OnCloned(const engine::CloneMap& map) override;

    // Starts the flight.
    void Set(Data data);

    // Each leg's duration after the flight's own rules (flyTime, long flights).
    float legTime() const { return m_LegTime; }
    bool arrived() const { return m_Arrived; }

private:
    void SecondLeg(engine::Vector2 spreadEnd);
    void Arrive();

    Data m_Data;
    float m_LegTime = 0;
    bool m_Arrived = false;
};

}  // namespace farm
