#pragma once
// CameraManager: the one reader of touch input on the farm map. Every frame it tracks one finger
// and decides whether it taps, pans the camera, carries a map object (after a long press) or
// swipes an item over objects; it applies two-finger pinch zoom and pan inertia, keeps the camera
// inside the floor's bounds, runs scripted camera glides, and ends its frame with the HUD's tap
// dispatch. On the desktop the window turns a left click and drag into the finger and the wheel
// or a right-button drag into a pinch.
//
// Gestures (kept in the tracked finger, `drag` and `slice`):
//   Idle     no finger tracked; a touch that begins makes it Pressed.
//   Pressed  within the drag threshold: lifting is a tap (a click), more than 0.2 s shows the
//            move arrow over a movable object, more than 1.0 s picks it up (Carrying).
//   Panning  past the threshold: the map follows the finger; lifting leaves inertia running.
//   Carrying the hit point goes to the map tools every frame.
//   Swiping  `slice` set: a click every frame; lifting ends the swipe (OnSliceEnded).
// Only a release from Pressed clicks. Every release raises OnSliceEnded.

#include <optional>
#include <string>

#include "engine/anim/curve.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/render/collider.h"
#include "game/core/camera_port.h"
#include "game/map/move_arrow_animation_ui_behaviour.h"
#include "game/records/map_records.h"

namespace engine {
class Camera;
}

namespace farm {

class BaseMapObjectBehaviour;
class MapObjectBehaviour;

class CameraManager : public engine::Behaviour,
                      public engine::SingletonAccess<CameraManager>,
                      public CameraPort {
public:
    // Camera tuning from the server settings.
    using Settings = records::CameraSettings;
    using Slice = records::Slice;
    // What a one-finger drag moves.
    enum class Drag { None = 0, Camera = 1, MapObject = 2 };

    static inline engine::Vector3 START_POSITION{-56, 0, 0};
    static constexpr float PIXELS_PER_UNIT = 32;
    static constexpr int DEFAULT_FINGER_ID = -9;
    // Seconds of a still press before a map object is picked up, and before the arrow shows.
    static constexpr float GAME_OBJECT_DRAG_DELAY = 1.0f;
    static constexpr float MOVE_ARROW_DELAY = 0.2f;
    // The arrow sits this many pixels below the object's badge point.
    static constexpr float MOVE_ARROW_OFFSET = 50;

    Drag drag = Drag::None;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;
    // Lifts the zoom-out limit to 100 (a tutorial step).
    bool isIgnoreMaxSize = false;
    float offsetZ = -10;
    // Zoom fraction 0..1 to the blend between the two pan sensitivities.
    engine::AnimationCurve easyingSensitivity = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Scripted glides: speed in world units per second, size units per second, and their easings.
    float speedMove = 40;
    engine::AnimationCurve easyingMove = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve easyingMoveInOut = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float speedSize = 10;
    engine::AnimationCurve easyingSize = engine::AnimationCurve::Linear(0, 0, 1, 1);

    // The collider under the tracked touch this frame.
    engine::RaycastHit2D hit;
    // The tracked touch is over the interface this frame.
    bool isPointerOverUI = false;
    // A click is registered this frame.
    bool m_IsClick = false;
    Slice m_Slice = Slice::None;
    // The tag of the first object a swipe acted on; cleared when the swipe ends.
    std::string sliceTag;
    bool isPointerDownFrame = false, isPointerUpFrame = false;
    // The object under the finger since it went down (its hover effect).
    engine::Ref<BaseMapObjectBehaviour> selectedBaseMapObjectBehaviour;
    float cameraSmoothDragTime = 0.05f;
    float sensitivityCorrector = 1;
    // Server time of the last finger down.
    double lastTouchTime = 0;

    engine::Event<> OnCameraChanged;
    engine::Event<> OnClick;
    engine::Event<> OnUp;
    engine::Event<> OnSliceEnded;

    // Puts the camera at its start position and smallest size; scripted glides stop at any pan,
    // pinch or window shown.
    void Initialize();

    float orthographicSize() const;
    // Clamped to the zoom limits (100 instead of the maximum while isIgnoreMaxSize); recomputes
    // the pan sensitivity and the bounds, and clamps the position to them.
    void SetOrthographicSize(float value);
    float minOrthographicSize() const;
    float maxOrthographicSize() const;

    bool isClick() const { return m_IsClick; }
    // Setting true raises OnClick when the touch is not over the interface and no tutorial runs.
    void SetIsClick(bool value);
    Slice slice() const { return m_Slice; }
    // Setting None raises OnSliceEnded and clears sliceTag.
    void SetSlice(Slice value);
    // The planting slice (CameraPort).
    void SetPlantSlice() override { SetSlice(Slice::Plant); }
    bool isMoving() const { return m_MoveTask.has_value(); }
    // The object under the touch that a long press may pick up; none for the ground, land
    // patches, hurdles, chests and visitors.
    engine::GameObject* dragObject() const;
    engine::Vector3 pointerPosition() const { return {m_Touch.position.x, m_Touch.position.y, 0}; }

    // Glides to the target (clamped), optionally zooming to endSize (0: no zoom), taking at least
    // minDuration seconds; the callback runs once at the end.
    void StartMove(engine::Vector3 target, std::function<void()> callback, float endSize, float minDuration,
                   float speedModifier, bool easeInOut);
    void StopMove();
    // Glides to the world point, as a half-second eased glide, unless its screen point already
    // lies inside the screen with `margin` of its width and height left free at every edge.
    void GlideToIfOutOfView(engine::Vector3 world, float margin);
    // A finger is down and tracked.
    bool isPointerHoldNow() const { return m_FingerId != DEFAULT_FINGER_ID; }
    // Ends the current gesture; also called from outside to cancel one.
    void PointerUpHandler() override;
    void SetToStartPosition() { SetPosition(START_POSITION); }

    engine::Vector3 position() const;
    // Clamped to the bounds, at depth offsetZ.
    void SetPosition(engine::Vector3 value);
    engine::Vector3 ClampPosition(engine::Vector3 value) const;
    float sensitivity() const { return m_Sensitivity; }
    engine::Vector2 velocity() const { return m_Velocity; }
    // The drag threshold in pixels (the settings' centimetres at the screen's dpi).
    int pixels_drag_threshold() const;

protected:
    void Update() override;

private:
    engine::Camera* camera();
    const Settings& settings() const;
    bool IsOverUI(engine::Vector2 screen) const;
    bool isPointerUpNow() const;
    void CheckPointerDownDrag();
    void SelectBaseMapObjectBehaviour();
    void DeselectBaseMapObjectBehaviour();
    void LongPress();
    void OnDragCamera(engine::Vector2 delta);
    void OnEndMove();
    void ResetVelocity();
    void ResetDragParams();
    void UpdateBounds(float size);
    void ShowMoveArrow(bool show, const MapObjectBehaviour* over = nullptr);

    engine::Ref<engine::Camera> m_Camera;
    bool m_CameraLooked = false;
    float m_Size = 0;  // without a camera component
    float m_Sensitivity = 0;
    engine::Vector3 m_DownPosition;
    float m_DownTime = 0;
    bool m_DownOverUI = false;
    engine::Ref<engine::GameObject> m_DownDragObject;
    int m_FingerId = DEFAULT_FINGER_ID;
    engine::Touch m_Touch;
    engine::Vector2 m_Velocity;
    engine::Vector3 m_PrevPosition;
    engine::Vector2 m_DragVelocity;
    engine::Vector3 m_DestPosition, m_CurrentPosition;
    std::optional<engine::TaskHandle> m_MoveTask, m_SizeTask;
    std::function<void()> m_Callback;
    bool m_HasBounds = false;
};

}  // namespace farm
