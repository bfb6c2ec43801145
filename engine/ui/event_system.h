#pragma once
// Pointer events: the tap ray, the handlers and the dispatch of presses, clicks and drags.
//
// Every frame's pointer pass turns each touch into events. The ray finds the topmost graphic that
// takes taps at the pointer (canvases by descending sort order, then last drawn first); a
// canvas group that does not block taps lets them through, and a mask cuts taps outside its
// rectangle. Events go to the nearest object up the tree from the hit object that has an enabled
// handler for them:
//   press    pointer down (or, without a down handler, the click handler becomes the pressed
//            object); the drag handler gets "initialise potential drag"
//   move     once the pointer is `pixelDragThreshold` pixels from where it went down (unless the
//            drag handler turned the threshold off), begin drag; then drag every frame it moves,
//            with the movement since the last event. When the dragged object is not the pressed
//            one, the pressed object gets pointer up at once and will not be clicked.
//   release  pointer up to the pressed object; click when it is released over the object it was
//            pressed on and no drag took it over; end drag.
// A cancelled touch (the system took it) ends like a release but never clicks.
// Handlers run inside the frame's pointer phase; an exception from one is logged and the
// dispatch goes on.

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int sortingOrder = 0;
    int depth = 0;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // movement since the last event of this pointer
    Vector2 pressPosition;  // where it went down
    float clickTime = 0;    // real time of the last press
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    // A drag handler may clear this in "initialise potential drag" to drag from the first move.
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// --- handlers ----------------------------------------------------------------------------------

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};

// Finds and calls handlers. A handler counts when its component is an enabled Behaviour on an
// object active in the hierarchy.
class ExecuteEvents {
public:
    // Calls `fn` on every handler of type H on `target`; true when there was one.
    template <class H, class F>
    static bool Execute(GameObject* target, F&& fn) {
        if (!target) return false;
        std::vector<Ref<Component>> handlers;
        Collect<H>(target, handlers);
        for (const Ref<Component>& ref : handlers) {
            Component* c = ref.Get();
            if (!c || !Usable(c)) continue;
            try {
                fn(*dynamic_cast<H*>(c));
            } catch (const std::exception& ex) {
                Log::Error("UI event handler on ", target->name, " threw: ", ex.what());
            } catch (...) {
                Log::Error("UI event handler on ", target->name, " threw");
            }
        }
        return !handlers.empty();
    }
    // Runs the event on the nearest object up from `root` that handles it; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* root, F&& fn) {
        GameObject* target = GetEventHandler<H>(root);
        if (target) Execute<H>(target, std::forward<F>(fn));
        return target;
    }
    template <class H>
    static bool CanHandle(GameObject* go) {
        if (!go) return false;
        for (const auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && Usable(c.get())) return true;
        return false;
    }
    // The nearest object from `root` upwards with a usable handler of type H, or nullptr.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

private:
    static bool Usable(Component* c) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
        return c->gameObject() && c->gameObject()->activeInHierarchy();
    }
    template <class H>
    static void Collect(GameObject* go, std::vector<Ref<Component>>& out) {
        for (const auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && Usable(c.get())) out.emplace_back(c.get());
    }
};

// --- the event system ----------------------------------------------------------------------------

class EventSystem {
public:
    static constexpr int DEFAULT_DRAG_THRESHOLD = 10;

    // Pixels a pointer must move from its press before the press becomes a drag.
    static int pixelDragThreshold();
    static void SetPixelDragThreshold(int pixels);

    static GameObject* currentSelectedGameObject();
    // Deselects the old object and selects the new one (nullptr: nothing selected).
    static void SetSelectedGameObject(GameObject* go);

    // Every object that takes taps at the screen point, topmost first; false when none.
    static bool RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
    // Whether a tap at the screen point would land on the UI.
    static bool IsPointerOverUI(Vector2 screenPoint);
    // Whether the pointer (any pointer for -1) was over the UI at this frame's pointer pass.
    static bool IsPointerOverGameObject(int pointerId = -1);
    // A pointer went down / came up in this frame's pointer pass.
    static bool pointerPressedThisFrame() { return s_PressedThisFrame; }
    static bool pointerReleasedThisFrame() { return s_ReleasedThisFrame; }
    // The state of a held pointer, or nullptr.
    static const PointerEventData* GetPointerData(int pointerId);

    // The pointer pass (the UI system runs it in the frame's pointer phase).
    static void Process();
    // Forgets pointers, selection and settings (tests, scene teardown).
    static void Reset();

private:
    static inline bool s_PressedThisFrame = false;
    static inline bool s_ReleasedThisFrame = false;
};

}  // namespace engine
