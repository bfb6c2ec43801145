/*
 * Turns the touches of each frame into pointer, drag and selection events for UI objects. Process
 * finds the front hit under each finger, stores it in that finger's PointerEventData and hands the
 * data to ProcessPress, ProcessRelease, HandleEnterExit and ProcessDrag, which rely on what
 * earlier passes left there. Pointer data lives from the press to the release, while the selection
 * is a single one shared by all fingers. The query methods report what the last pass of Process
 * recorded, except the raycasts, which test the UI anew.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <map>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct EventState {
    int dragThreshold = EventSystem::DEFAULT_DRAG_THRESHOLD;
    Ref<GameObject> selected;
    bool selecting = false;
    std::map<int, PointerEventData> pointers;
    std::map<int, bool> overUi;  // pointer id -> over the UI at the last pass
};

EventState& State() {
    static EventState s;
    return s;
}

// Takes the front of the list in the order UISystem delivers it, so that order decides which
// object receives the events.
RaycastResult FirstHit(Vector2 p) {
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(p, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

// Sends exit to the objects the pointer left and enter to those it reached, up to their common
// ancestor.
void HandleEnterExit(PointerEventData& data, GameObject* target) {
    // Without an old or a new target there is no common ancestor to stop at, so everything still
    // marked as hovered gets its exit first.
    if (!target || !data.pointerEnter) {
        for (const Ref<GameObject>& h : data.hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(
                h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!target) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter == target && data.pointerEnter) return;
    GameObject* common = nullptr;
    if (GameObject* old = data.pointerEnter.Get()) {
        // Moving from A/B/C to A/B/D finds B as the common ancestor: C gets an exit, D an enter,
        // and A and B hear nothing. If the two share no ancestor, common stays null and both loops
        // run up to the root.
        for (Transform* t = old->transform(); t && !common; t = t->parent())
            if (target->transform()->IsChildOf(t)) common = t->gameObject();
        for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent()) {
            GameObject* go = t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(
                go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return h.Get() == go || !h; });
        }
    }
    data.pointerEnter = target;
    for (Transform* t = target->transform(); t && t->gameObject() != common; t = t->parent()) {
        GameObject* go = t->gameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(go);
    }
}

void DeselectIfSelectionChanged(GameObject* currentOver) {
    // Compares the object that handles selection, not the one hit, so pressing a child of the
    // selected object keeps the selection. Pressing empty space gives null and clears it.
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    if (handler != EventSystem::currentSelectedGameObject()) EventSystem::SetSelectedGameObject(nullptr);
}

void ProcessPress(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Runs before the down event, so an object that selects itself in OnPointerDown is not
    // deselected again by the same press.
    DeselectIfSelectionChanged(over);
    if (data.pointerEnter != over || !over) HandleEnterExit(data, over);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles only clicks is still remembered as pressed, since ProcessRelease
    // compares it with the click handler under the finger.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    if (pressed && data.pointerPress == pressed && now - data.clickTime < 0.3f) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;

    // The drag target is fixed here for the whole gesture, wherever the finger goes later. The
    // early call lets it clear useDragThreshold, which was set back to true above, before any
    // movement is measured.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    data.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void ProcessRelease(PointerEventData& data, bool canceled) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    GameObject* pressed = data.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // The click needs the same handler under the finger at press and at release: sliding off a
    // button and lifting sends it an up but no click.
    if (!canceled && pressed && pressed == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // The end of a drag comes after up and click, so dragging is still true while those two
    // handlers run.
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.Reset();
    // A lifted finger hovers over nothing, so the exits go out last.
    HandleEnterExit(data, nullptr);
}

void ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(State().dragThreshold);
        const Vector2 d = data.pressPosition - data.position;
        // Squares are compared to spare a root: with a threshold of 10, a move by (6, 8) gives 100
        // >= 100 and starts the drag.
        if (!data.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // A button inside a dragged list gets its up event now and loses its click. When the pressed
    // object is itself the drag target, this is skipped and the click remains possible at release.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

}  // namespace

int EventSystem::pixelDragThreshold() {
    return State().dragThreshold;
}
void EventSystem::SetPixelDragThreshold(int pixels) {
    // A negative threshold would act like a positive one once squared, so it is raised to 0, where
    // the first movement starts a drag.
    State().dragThreshold = std::max(pixels, 0);
}

GameObject* EventSystem::currentSelectedGameObject() {
    return State().selected.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    EventState& s = State();
    // Handlers run below may try to select something themselves; such a nested change is dropped,
    // which keeps the deselect and select calls paired.
    if (s.selecting) {
        Log::Warning("EventSystem: selection changed while a selection change runs; ignored");
        return;
    }
    if (s.selected == go) return;
    s.selecting = true;
    BaseEventData e;
    GameObject* old = s.selected.Get();
    // Stored before the handlers run, so OnDeselect already sees the new selection.
    s.selected = go;
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
    s.selecting = false;
}

bool EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& results) {
    results.clear();
    std::vector<UISystem::Hit> hits;
    UISystem::RaycastAll(p, hits);
    for (const UISystem::Hit& h : hits) {
        RaycastResult r;
        r.gameObject = h.graphic->gameObject();
        r.graphic = h.graphic;
        r.screenPosition = p;
        r.sortingOrder = h.sortingOrder;
        r.depth = h.depth;
        results.push_back(r);
    }
    return !results.empty();
}

bool EventSystem::IsPointerOverUI(Vector2 p) {
    std::vector<UISystem::Hit> hits;
    UISystem::RaycastAll(p, hits);
    return !hits.empty();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    const EventState& s = State();
    // A negative id asks about any pointer. A finger lifted in the last pass still counts, because
    // overUi is cleared only when the next pass begins.
    if (pointerId >= 0) {
        auto it = s.overUi.find(pointerId);
        return it != s.overUi.end() && it->second;
    }
    for (const auto& [id, over] : s.overUi)
        if (over) return true;
    return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) {
    const EventState& s = State();
    auto it = s.pointers.find(pointerId);
    // The address points into the map and stays valid until that finger's entry is erased, by its
    // release or by Reset, so it must not be kept across frames.
    return it == s.pointers.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    EventState& s = State();
    s_PressedThisFrame = s_ReleasedThisFrame = false;
    s.overUi.clear();
    const std::vector<Touch> touches = Input::touches();

    // Pointers that vanished without an end (input reset) end without a click.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == it->first; });
        if (present) {
            ++it;
            continue;
        }
        ProcessRelease(it->second, true);
        it = s.pointers.erase(it);
    }

    for (const Touch& t : touches) {
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        auto found = s.pointers.find(t.fingerId);
        if (found == s.pointers.end()) {
            // Only pointers seen going down are dispatched; one held from before is only looked at.
            if (!pressed) {
                s.overUi[t.fingerId] = FirstHit(t.position).isValid();
                continue;
            }
            found = s.pointers.emplace(t.fingerId, PointerEventData{}).first;
            found->second.pointerId = t.fingerId;
        }
        PointerEventData& data = found->second;
        // Must come before the position is overwritten. A press starts at zero, as there is no
        // earlier position of this gesture to measure from.
        data.delta = pressed ? Vector2{} : t.position - data.position;
        data.position = t.position;
        data.pointerCurrentRaycast = FirstHit(t.position);
        s.overUi[t.fingerId] = data.pointerCurrentRaycast.isValid();
        if (pressed) {
            s_PressedThisFrame = true;
            ProcessPress(data);
        }
        if (released) {
            s_ReleasedThisFrame = true;
            ProcessRelease(data, t.phase == TouchPhase::Canceled);
            s.pointers.erase(t.fingerId);
            // A finger that lifts skips the hover and drag steps, so its last movement sends no
            // OnDrag.
            continue;
        }
        if (data.pointerEnter != data.pointerCurrentRaycast.gameObject || !data.pointerEnter)
            HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
        ProcessDrag(data);
    }
}

// Drops all state without sending up, exit, end-drag or deselect events. A finger still down
// afterwards has no entry, so Process only records whether it is over the UI until it is pressed
// again.
void EventSystem::Reset() {
    EventState& s = State();
    s.pointers.clear();
    s.overUi.clear();
    s.selected.Reset();
    s.selecting = false;
    s.dragThreshold = DEFAULT_DRAG_THRESHOLD;
    s_PressedThisFrame = s_ReleasedThisFrame = false;
}

}  // namespace engine
