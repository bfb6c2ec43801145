/*
 * Turns each frame's touches into camera movement, clicks and work for the map tools. Update runs
 * in a fixed order: it refreshes the tracked touch, tests what lies under it, handles a new press,
 * then the pan or long press, then the release, and only after that moves or zooms the camera.
 * Size changes go through SetOrthographicSize, which rebuilds the bounds that ClampPosition uses,
 * so a size has to be set before a position can be limited by them. Scripted glides run beside
 * this as scheduled tasks, and raising OnCameraChanged stops them once Initialize has connected
 * the two.
 */
#include "game/map/camera_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/port.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_face.h"
#include "game/core/tween.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/farming_port.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/records/map_records.h"
#include "game/records/settings.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// Zoom limits: the smallest size follows the screen height, the largest is a multiple of it.
constexpr float MIN_SIZE_LOW = 8.01f, MIN_SIZE_HIGH = 9.1f;
constexpr float MAX_SIZE_LOW = 0.02f, MAX_SIZE_HIGH = 15;
constexpr float IGNORED_MAX_SIZE = 100;
// A glide shorter than this ends at once.
constexpr float MOVE_MIN_DISTANCE = 0.5f;
// A glide that brings an object into view takes at least this long.
constexpr float VIEW_GLIDE_MIN_DURATION = 0.5f;
// Inertia runs while the pan velocity is above this (world units per second).
constexpr float INERTIA_MIN_SPEED = 1;

// The rule of the zoom limits and the bounds: below the lower gives the lower, else above the
// upper gives the upper (so a lower bound above the upper wins only from below).
float ClampLowFirst(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool IsTutorial() {
    const TutorialFace* tutorial = TutorialFace::Singleton();
    return tutorial && tutorial->m_IsTutorial;
}

// The tags whose objects a long press never picks up.
bool IsUndraggableTag(const std::string& tag) {
    // The comparison is case-sensitive, so both spellings of the chest tag are listed.
    return tag == "Grass" || tag == "Hurdle" || tag == "chest" || tag == "Visitor" || tag == "Floor" ||
           tag == "Chest";
}

// The move toolbar's grab area; none without a toolbar.
RaycastBlockerUIBehaviour* ToolbarGrabArea() {
    const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const ToolsUIBehaviour* tools = hud ? hud->toolsUIBehaviour.Get() : nullptr;
    return tools ? tools->raycastBlockerUIBehaviour.Get() : nullptr;
}

// The HUD's item menu; none without one.
RadialUIBehaviour* RadialMenu() {
    const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    return hud ? hud->radialUIBehaviour.Get() : nullptr;
}

// The first placement component among the children of the object's parent, else of its
// grandparent.
MapObjectBehaviour* PlacementOf(engine::GameObject* object) {
    // The search starts at the parent because the collider and the placement component may sit on
    // sibling objects. An object without a parent can only offer its own component.
    engine::Transform* parent = object->transform()->parent();
    if (parent == nullptr) return object->GetComponent<MapObjectBehaviour>();
    const auto first = parent->gameObject()->GetComponentsInChildren<MapObjectBehaviour>(true);
    if (!first.empty()) return first.front();
    if (engine::Transform* grand = parent->parent()) {
        const auto second = grand->gameObject()->GetComponentsInChildren<MapObjectBehaviour>(true);
        if (!second.empty()) return second.front();
    }
    return nullptr;
}

}  // namespace

// --- camera, size and bounds ---------------------------------------------------------------------

engine::Camera* CameraManager::camera() {
    // The component found is cached. While the reference is empty the lookup runs again on each
    // call, so callers must still be ready for null.
    if (!m_CameraLooked || !m_Camera.Get()) {
        m_CameraLooked = true;
        engine::Camera* found = GetComponent<engine::Camera>();
        m_Camera = found;
    }
    return m_Camera.Get();
}

const CameraManager::Settings& CameraManager::settings() const {
    // A static default record lets the method return a reference that stays valid when there is no
    // MainManager.
    static const Settings NONE;
    const MainManager* main = MainManager::Singleton();
    return main ? main->settings.camera : NONE;
}

float CameraManager::minOrthographicSize() const {
    // Half the screen height in world units, scaled by zoom_min. With a height of 1080 and a
    // zoom_min of 0.5: 1080 * 0.5 / 32 = 16.875, times 0.5 gives 8.44, which lies between 8.01 and
    // 9.1 and is kept.
    const float size =
        static_cast<float>(engine::Screen::height()) * 0.5f / PIXELS_PER_UNIT * settings().zoom_min;
    return std::min(std::max(size, MIN_SIZE_LOW), MIN_SIZE_HIGH);
}

float CameraManager::maxOrthographicSize() const {
    // With a smallest size of 8.44 and a zoom_max of 2 the product is 16.88, which is cut to 15.
    const float size = minOrthographicSize() * settings().zoom_max;
    return std::min(std::max(size, MAX_SIZE_LOW), MAX_SIZE_HIGH);
}

float CameraManager::orthographicSize() const {
    // camera() may fill its cache, hence the const_cast. Without a camera component the last size
    // set is reported from m_Size.
    const engine::Camera* cam = const_cast<CameraManager*>(this)->camera();
    return cam ? cam->orthographicSize() : m_Size;
}

void CameraManager::SetOrthographicSize(float value) {
    const float min = minOrthographicSize(), max = maxOrthographicSize();
    // Only the clamp is widened by isIgnoreMaxSize. The sensitivity fraction below still uses the
    // normal maximum, so it exceeds 1 for larger sizes: limits of 9 and 15 and a size of 21 give
    // (21 - 9) / (15 - 9) = 2.
    const float size = ClampLowFirst(value, min, isIgnoreMaxSize ? IGNORED_MAX_SIZE : max);
    m_Size = size;
    if (engine::Camera* cam = camera()) cam->SetOrthographicSize(size);

    // Equal limits leave no range to blend over: the sensitivity of the smallest size.
    const float fraction = max != min ? (size - min) / (max - min) : 0.0f;
    const Settings& s = settings();
    m_Sensitivity = engine::mathf::LerpUnclamped(s.sensitivity_min, s.sensitivity_max,
                                                 easyingSensitivity.Evaluate(fraction));
    // The bounds depend on the size, so they are rebuilt first. Setting the current position again
    // then pulls the camera back inside when zooming out has narrowed them.
    UpdateBounds(size);
    SetPosition(position());
}

void CameraManager::UpdateBounds(float size) {
    const TerrainManager* terrain = TerrainManager::Singleton();
    const engine::BoxCollider2D* floor = terrain ? terrain->floor.Get() : nullptr;
    // Without a floor collider the old limits stay in the fields, but ClampPosition ignores them
    // while this is false.
    m_HasBounds = floor != nullptr;
    if (!m_HasBounds) return;
    const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) /
                                                            static_cast<float>(engine::Screen::height())
                                                      : 1.0f;
    // The orthographic size is half the view's height, so this is half its width. The limits keep
    // the view's edges on the floor: a floor 100 wide centred at x = 0, a size of 9 and an aspect
    // of 2 give w = 18, minX = -32 and maxX = 32.
    const float w = size * aspect;
    const engine::Vector3 f = floor->transform()->position();
    const engine::Vector3 b = floor->bounds().size();
    minX = f.x + w - b.x / 2;
    maxX = f.x + b.x / 2 - w;
    minY = f.y + size - b.y / 2;
    maxY = f.y + b.y / 2 - size;
}

engine::Vector3 CameraManager::position() const {
    return transform()->position();
}

engine::Vector3 CameraManager::ClampPosition(engine::Vector3 value) const {
    if (m_HasBounds) {
        value.x = ClampLowFirst(value.x, minX, maxX);
        value.y = ClampLowFirst(value.y, minY, maxY);
    }
    // The depth is replaced even without bounds, so callers may pass any z.
    value.z = offsetZ;
    return value;
}

void CameraManager::SetPosition(engine::Vector3 value) {
    transform()->SetPosition(ClampPosition(value));
}

int CameraManager::pixels_drag_threshold() const {
    const UIManager* ui = UIManager::Singleton();
    const engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
    return settings().pixels_drag_threshold(canvas ? canvas->scaleFactor() : 1.0f);
}

// --- start, clicks and swipes --------------------------------------------------------------------

void CameraManager::Initialize() {
    // The size comes first because it computes the bounds that the start position is clamped to.
    SetOrthographicSize(minOrthographicSize());
    SetPosition(START_POSITION);
    if (UIManager* ui = UIManager::Singleton()) ui->OnShow.Add([this] { StopMove(); });
    // Update raises this event after a pan or pinch, so the player's hand takes over from a glide.
    // StartMove raises it too, which ends an earlier glide before a new one begins.
    OnCameraChanged.Add([this] { StopMove(); });
    engine::Log::Debug("CameraManager.Initialize");
}

void CameraManager::SetIsClick(bool value) {
    // The conditions hold back only the event; the flag below is set regardless. Handlers run
    // before the flag changes, so they still see its earlier value.
    if (value && !isPointerOverUI && !OnClick.Empty() && !IsTutorial()) OnClick.Invoke();
    m_IsClick = value;
}

void CameraManager::SetSlice(Slice value) {
    m_Slice = value;
    if (value == Slice::None) {
        // The event goes out before the tag is cleared, so its handlers can still read sliceTag.
        // It is raised for every None, even when no swipe was running.
        OnSliceEnded.Invoke();
        sliceTag.clear();
    }
}

engine::GameObject* CameraManager::dragObject() const {
    const engine::Collider2D* collider = hit.collider.Get();
    if (collider == nullptr) return nullptr;
    engine::GameObject* object = collider->gameObject();
    return IsUndraggableTag(object->tag) ? nullptr : object;
}

bool CameraManager::IsOverUI(engine::Vector2 screen) const {
    // While the move toolbar's grab area is pressed the finger carries the toolbar's object.
    if (const RaycastBlockerUIBehaviour* grab = ToolbarGrabArea(); grab && grab->isPointerDown) return false;
    // An item dragged out of the item menu keeps the touch on the interface until it drops.
    if (const RadialUIBehaviour* radial = RadialMenu(); radial && radial->isDraging()) return true;
    return engine::EventSystem::IsPointerOverUI(screen);
}

bool CameraManager::isPointerUpNow() const {
    // The phase alone is not enough: m_Touch keeps its last record after the release, so a tracked
    // finger is required as well.
    return isPointerHoldNow() &&
           (m_Touch.phase == engine::TouchPhase::Ended || m_Touch.phase == engine::TouchPhase::Canceled);
}

// --- the frame -------------------------------------------------------------------------------------

void CameraManager::Update() {
    isPointerUpFrame = false;
    m_IsClick = false;

    // The tracked touch of this frame; a finger that vanished leaves its last record in place.
    for (const engine::Touch& touch : engine::Input::touches())
        if (touch.fingerId == m_FingerId) {
            // The record is copied, so position and phase stay readable through pointerPosition()
            // after the touch has left the input list.
            m_Touch = touch;
            break;
        }
    const int touches = engine::Input::touchCount();
    // A press counts only while no finger is tracked, so a second finger never replaces the first.
    // This must be worked out before m_FingerId is set below, since that makes isPointerHoldNow()
    // true.
    isPointerDownFrame =
        !isPointerHoldNow() && touches > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    if (isPointerDownFrame) {
        m_Touch = engine::Input::GetTouch(0);
        m_FingerId = m_Touch.fingerId;
        m_DownPosition = {m_Touch.position.x, m_Touch.position.y, 0};
        m_DownTime = engine::Time::realtimeSinceStartup();
        if (const TimeManager* time = TimeManager::Singleton()) lastTouchTime = time->currentTime();
    }

    // Without a touch, a tracked finger or a swipe there is nothing to hit: both hit tests are left
    // out. Nothing reads their outcome in such a frame, and the frame a touch begins tests again.
    const bool pointer = touches > 0 || isPointerHoldNow() || m_Slice != Slice::None;
    isPointerOverUI = pointer && IsOverUI(m_Touch.position);
    // Cleared every frame, so a collider from an earlier frame cannot be taken for the current
    // one.
    hit = {};
    if (engine::Camera* cam = pointer ? camera() : nullptr) {
        const engine::Vector3 world = cam->ScreenToWorldPoint({m_Touch.position.x, m_Touch.position.y, 0});
        hit = engine::Physics2D::OverlapPoint({world.x, world.y});
    }

    if (isPointerDownFrame) {
        // Where the press began is remembered for the whole gesture: a finger that starts on the
        // interface and slides onto the map neither pans, picks up nor clicks.
        m_DownOverUI = isPointerOverUI;
        // This fills m_DownDragObject, which the selection on the next line reads first.
        CheckPointerDownDrag();
        SelectBaseMapObjectBehaviour();
    }

    // Tested before the release is handled, so a finger that crosses the threshold in the very
    // frame it lifts becomes a pan and gives no click.
    if (isPointerHoldNow() && !m_DownOverUI && m_Slice == Slice::None && drag == Drag::None) {
        const engine::Vector3 at{m_Touch.position.x, m_Touch.position.y, 0};
        // The distance is measured from the press point, not from the last frame. A press at (100,
        // 100) now at (103, 104) has moved 5 pixels: with a threshold of 10 it is still a press,
        // with 4 it starts a pan.
        if ((at - m_DownPosition).Magnitude() > static_cast<float>(pixels_drag_threshold())) {
            ShowMoveArrow(false);
            drag = Drag::Camera;
            DeselectBaseMapObjectBehaviour();
            // Drops inertia left from an earlier pan and takes the current position as the base
            // for the first velocity sample.
            ResetVelocity();
            ResetDragParams();
        } else {
            LongPress();
        }
    }

    // The release clears the finger, `drag` and the slice, so the pan code below is skipped and
    // inertia can start in this same frame. It also precedes the swipe's click, so lifting out of
    // a swipe does not add one.
    if (isPointerUpNow()) PointerUpHandler();
    if (m_Slice != Slice::None) SetIsClick(true);

    const float dt = engine::Time::deltaTime();
    bool moved = false;
    // Exactly one touch is required, so a second finger suspends panning and carrying while the
    // pinch is handled.
    if (isPointerHoldNow() && touches == 1 && !isPointerOverUI && !IsTutorial()) {
        if (drag == Drag::MapObject) {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton())
                registry->SetHitPoint({hit.point.x, hit.point.y, 0});
        } else if (drag == Drag::Camera) {
            OnDragCamera(m_Touch.deltaPosition);
            // A frame of zero length would divide by zero in the velocity.
            if (dt > 0) {
                const engine::Vector3 now = position();
                const engine::Vector2 frameVelocity{(now.x - m_PrevPosition.x) / dt,
                                                    (now.y - m_PrevPosition.y) / dt};
                // Blends towards this frame's velocity so that one uneven frame does not decide
                // the inertia. With dt = 0.02 the weight is 0.2: from 0, a frame at 10 units per
                // second gives 2. From dt = 0.1 upwards the new value replaces the old one.
                m_Velocity += (frameVelocity - m_Velocity) * engine::mathf::Clamp01(dt * 10);
            }
            m_PrevPosition = position();
            moved = true;
        }
    }

    if (touches == 2 && !isPointerOverUI && !IsTutorial()) {
        const engine::Touch& t0 = engine::Input::GetTouch(0);
        const engine::Touch& t1 = engine::Input::GetTouch(1);
        // Subtracting each finger's delta restores its place in the previous frame.
        const float before =
            engine::Vector2::Distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
        const float now = engine::Vector2::Distance(t0.position, t1.position);
        // Spreading the fingers makes the difference negative and so zooms in. From 200 to 260
        // pixels with a sensitivity of 0.01 the size changes by -0.6.
        SetOrthographicSize(orthographicSize() + (before - now) * settings().zoom_sensitivity);
        moved = true;
    }

    if (drag != Drag::Camera && m_Velocity.Magnitude() > INERTIA_MIN_SPEED) {
        // Raising to the power dt makes the decay independent of the frame rate: an inertia of 0.1
        // leaves a tenth of the velocity after one second, however many frames that took.
        m_Velocity = m_Velocity * std::pow(settings().inertia, dt);
        SetPosition(position() + engine::Vector3{m_Velocity.x * dt, m_Velocity.y * dt, 0});
    }

    // Raised for pans and pinches but not for inertia, which moves the camera without an event.
    if (moved) OnCameraChanged.Invoke();
    // Comes last so that the HUD sees this frame's final click, hit and camera position.
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->PostUpdate();
}

void CameraManager::OnDragCamera(engine::Vector2 delta) {
    // Pixels become world units here, and the subtraction moves the camera against the finger so
    // the map appears to follow it. With a factor of 0.02, 50 pixels to the right shift the
    // destination 1 unit to the left.
    const float a = m_Sensitivity * sensitivityCorrector;
    m_DestPosition.x -= delta.x * a;
    m_DestPosition.y -= delta.y * a;
    const float dt = engine::Time::deltaTime();
    // The smoothed position and its velocity live in members because SmoothDamp continues from
    // them each frame. ResetDragParams must run when a pan starts, or the camera would head for
    // the destination of the previous pan.
    m_CurrentPosition.x = engine::mathf::SmoothDamp(m_CurrentPosition.x, m_DestPosition.x, m_DragVelocity.x,
                                                    cameraSmoothDragTime, dt);
    m_CurrentPosition.y = engine::mathf::SmoothDamp(m_CurrentPosition.y, m_DestPosition.y, m_DragVelocity.y,
                                                    cameraSmoothDragTime, dt);
    SetPosition(m_CurrentPosition);
}

void CameraManager::ResetVelocity() {
    m_Velocity = {};
    m_PrevPosition = position();
}

void CameraManager::ResetDragParams() {
    m_DragVelocity = {};
    m_DestPosition = m_CurrentPosition = position();
}

void CameraManager::CheckPointerDownDrag() {
    // A press on the toolbar's grab area while an object is placed or moved carries it at once.
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    const bool handling =
        registry && (registry->newMapObjectBehaviour() || registry->movingMapObjectBehaviour());
    const RaycastBlockerUIBehaviour* grab = ToolbarGrabArea();
    if (handling && grab && grab->isPointerDown) {
        drag = Drag::MapObject;
        // A grab area was found through this same HUD and toolbar, so neither needs another null
        // check.
        const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
        const MapObjectBehaviour* object = hud->toolsUIBehaviour->mapObjectBehaviour();
        m_DownDragObject = object ? object->gameObject() : nullptr;
        return;
    }
    // Null for undraggable tags or an empty hit, which LongPress takes as nothing to pick up.
    m_DownDragObject = dragObject();
}

void CameraManager::SelectBaseMapObjectBehaviour() {
    if (m_DownOverUI) return;
    engine::GameObject* object = m_DownDragObject.Get();
    // Objects that cannot be dragged, such as grass or a chest, still get the touch effect, so the
    // raw hit is used when there is no drag object.
    if (object == nullptr && hit.collider.Get()) object = hit.collider.Get()->gameObject();
    if (object == nullptr || object->tag == "Floor") return;
    engine::Transform* parent = object->transform()->parent();
    engine::GameObject* root = parent ? parent->gameObject() : object;
    const auto found = root->GetComponentsInChildren<BaseMapObjectBehaviour>(true);
    if (found.empty()) return;
    selectedBaseMapObjectBehaviour = found.front();
    found.front()->OnTouchEnter();
}

void CameraManager::DeselectBaseMapObjectBehaviour() {
    // Balances the OnTouchEnter of the selection. Clearing the reference afterwards makes repeated
    // calls harmless, and both a starting pan and the release make this call.
    if (BaseMapObjectBehaviour* selected = selectedBaseMapObjectBehaviour.Get()) selected->OnTouchExit();
    selectedBaseMapObjectBehaviour = nullptr;
}

void CameraManager::LongPress() {
    engine::GameObject* down = m_DownDragObject.Get();
    // The finger must still be over the object it went down on; sliding onto a neighbour within
    // the threshold picks up neither.
    const bool current = down != nullptr && down == dragObject();
    MapObjectBehaviour* candidate = current ? PlacementOf(down) : nullptr;
    if ((candidate && candidate->isUnmovable) || IsVisiting() || !current || IsTutorial()) return;

    const float held = engine::Time::realtimeSinceStartup() - m_DownTime;
    // Runs every frame between the two delays, so the arrow keeps its place over the object. A
    // press held 0.5 s shows the arrow, and one held 1.1 s goes on to the pickup below.
    if (held > MOVE_ARROW_DELAY && candidate && !candidate->m_Moving) ShowMoveArrow(true, candidate);
    if (held > GAME_OBJECT_DRAG_DELAY) {
        // An object still on the toolbar is put back first, as its cancel button would.
        const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
        ToolsUIBehaviour* tools = hud ? hud->toolsUIBehaviour.Get() : nullptr;
        if (tools && tools->mapObjectBehaviour() && tools->cancelButton)
            tools->cancelButton->onClick.Invoke();
        if (RadialUIBehaviour* radial = RadialMenu()) radial->SetClick(nullptr);
        engine::Port<FarmingPort>::Get().ClearConstructionSelection();
        // Ends the calls to LongPress for this gesture, since Update makes them only while `drag`
        // is None, so the pickup happens once.
        drag = Drag::MapObject;
        ShowMoveArrow(false);
        if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->SelectMoving(down);
        DeselectBaseMapObjectBehaviour();
    }
}

void CameraManager::ShowMoveArrow(bool show, const MapObjectBehaviour* over) {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    MoveArrowAnimationUIBehaviour* arrow = hud ? hud->moveobjectArrowAnimation.Get() : nullptr;
    if (arrow == nullptr) return;
    if (show && over != nullptr) {
        // The object's badge point, then the arrow's offset below it.
        const BaseMapObjectBehaviour* base = over->baseMapObjectBehaviour.Get();
        const engine::Vector3 world = base ? base->transform()->position() : over->transform()->position();
        if (engine::Camera* cam = camera()) {
            const engine::Vector3 screen = cam->WorldToScreenPoint(world);
            arrow->transform()->SetPosition(
                {screen.x, screen.y + BaseMapObjectBehaviour::SHIELD_OFFSET - MOVE_ARROW_OFFSET, 0});
        }
    }
    arrow->SetActive(show);
}

void CameraManager::PointerUpHandler() {
    ShowMoveArrow(false);
    // The click is decided from the gesture's state, so this has to come before the resets below.
    // A canceled touch, a pan, a carried object and a swipe all end without one.
    if (!m_DownOverUI && m_Slice == Slice::None && m_Touch.phase != engine::TouchPhase::Canceled &&
        drag == Drag::None)
        SetIsClick(true);
    drag = Drag::None;
    SetSlice(Slice::None);
    m_DownOverUI = false;
    m_FingerId = DEFAULT_FINGER_ID;
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    // While a new object is being placed the item selected in the HUD is kept; otherwise the
    // release clears it.
    if (registry == nullptr || !registry->m_NewMapObjectBehaviour.Get()) {
        if (HudUIBehaviour* hud = HudUIBehaviour::Singleton(); hud && hud->selectedNameId())
            hud->SetSelectedNameId(std::nullopt);
    }
    DeselectBaseMapObjectBehaviour();
    isPointerUpFrame = true;
    if (RaycastBlockerUIBehaviour* grab = ToolbarGrabArea()) grab->isPointerDown = false;
    // Raised last, so handlers find no finger tracked, no drag and no slice, and may start
    // something new.
    OnUp.Invoke();
}

// --- scripted glides ---------------------------------------------------------------------------------

void CameraManager::StartMove(engine::Vector3 target, std::function<void()> callback, float endSize,
                              float minDuration, float speedModifier, bool easeInOut) {
    // Leftover inertia would otherwise keep shifting the camera during the glide.
    ResetVelocity();
    OnCameraChanged.Invoke();
    m_Callback = std::move(callback);

    const engine::Vector3 from = position();
    // The tween is handed the transform itself, so the target is clamped here, with the bounds of
    // the size at the start.
    auto line = std::make_shared<Tween::Line>(from, ClampPosition(target));
    const float length = line->distance();
    // A distance of 60 at speed 40 and modifier 1 takes 1.5 s. A size change from 8 to 14 at 10
    // per second needs 0.6 s, so the longer 1.5 s serves both and they finish together. Speeds
    // that are not positive count as 0 s instead of dividing.
    float duration = speedMove > 0 && speedModifier > 0 ? length / speedMove / speedModifier : 0;
    const float startSize = orthographicSize();
    if (endSize != 0 && speedSize > 0)
        duration = std::max(duration, std::fabs(startSize - endSize) / speedSize);
    duration = std::max(duration, minDuration);

    if (length > MOVE_MIN_DISTANCE) {
        m_MoveTask =
            StartCoroutine(Tween::Move(duration, transform(), line,
                                       easeInOut ? easyingMoveInOut : easyingMove, [this] { OnEndMove(); }),
                           "CameraManager.move");
    } else {
        OnEndMove();
    }
    // The zoom runs as its own task, so it also works when the target is too near for a move.
    if (endSize != 0) {
        m_SizeTask =
            StartCoroutine(Tween::Base(
                               duration,
                               [this, startSize, endSize](float k) {
                                   SetOrthographicSize(engine::mathf::LerpUnclamped(startSize, endSize, k));
                               },
                               easyingSize),
                           "CameraManager.size");
    }
}

void CameraManager::GlideToIfOutOfView(engine::Vector3 world, float margin) {
    engine::Camera* cam = camera();
    if (cam == nullptr) return;
    const engine::Vector3 screen = cam->WorldToScreenPoint(world);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // With a width of 1000 and a margin of 0.1, x from 100 to 900 counts as in view. Both axes
    // must pass for the glide to be skipped.
    if (screen.x >= w * margin && screen.x <= w * (1 - margin) && screen.y >= h * margin &&
        screen.y <= h * (1 - margin))
        return;
    StartMove(world, {}, 0, VIEW_GLIDE_MIN_DURATION, 1, true);
}

void CameraManager::StopMove() {
    // Stopping does not run the callback: a glide that is cut short never reports its end through
    // this path.
    if (m_MoveTask) engine::TaskScheduler::Stop(*m_MoveTask);
    if (m_SizeTask) engine::TaskScheduler::Stop(*m_SizeTask);
    m_MoveTask.reset();
    m_SizeTask.reset();
}

void CameraManager::OnEndMove() {
    StopMove();
    // The callback is moved out and the member cleared before the call, so a callback that starts
    // another glide can store its own without it being wiped here.
    if (std::function<void()> callback = std::move(m_Callback)) {
        m_Callback = {};
        callback();
    }
}

}  // namespace farm
