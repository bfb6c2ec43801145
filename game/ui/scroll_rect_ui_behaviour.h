#pragma once
// ScrollRectUIBehaviour: the pooled list of every scrolling list of the windows.
//
// At Initialize it builds a fixed pool of elements from one row template: the visible lines plus
// one spare line (or one spare page) before and after. As the content scrolls, elements leaving
// one end are moved to the other and told which data item they now show, so a list of any length
// costs only the pool. The content position `contentOffsetX` is one float along the axis (pixels,
// degrees for an arc); 0 puts the first line at the container's start and scrolling towards later
// items makes it negative. The container never moves: every element is placed from its position
// number and the content position.
//
// Invariant of the pool: its elements hold consecutive position numbers in list order, and an
// element that was given a data index shows the index equal to its position number (before
// wrapping), so what is shown at a place does not depend on which pooled object sits there.
// Elements whose number falls outside the data are switched off and never asked to fill
// themselves.
//
// Motion states: None, InitDrag (pressed), Drag, Elastic (spring back), Inertia, Snap (to a whole
// line) and Move (MoveToElement; presses are ignored until it arrives). Button and page
// transitions run beside the states. A count change stops every motion and a running transition.
// Bad input never leaves the list broken: grid counts below one are logged and taken as one, an
// element index outside the pool is logged and answered with none, and a list without elements
// (a template without an element component) only logs.

#include <functional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/ui/event_system.h"
#include "game/ui/layouts.h"

namespace engine {
class Button;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

namespace farm {

class ScrollRectUIBehaviour;
class TargetUIBehaviour;

class ScrollRectElementUIBehaviour : public engine::Behaviour {
public:
    ScrollRectElementUIBehaviour() = default;
    ScrollRectElementUIBehaviour(const ScrollRectElementUIBehaviour& other) : engine::Behaviour(other) {}

    // Derived classes override both and call the base first.
    virtual void Initialize(ScrollRectUIBehaviour* scrollRectUI);
    virtual void OnVirtualNumberSet(int virtualNumber) {}

    int virtualNumber() const { return m_VirtualNumber; }
    // Stores the number, derives the data index and shows the element exactly when that index
    // lies in the data; an element left showing fills itself through OnVirtualNumberSet.
    void SetVirtualNumber(int v);
    int positionNumber() const { return m_PositionNumber; }
    void SetPositionNumber(int n) { m_PositionNumber = n; }
    int realNumber() const { return m_RealNumber; }
    engine::RectTransform* rectTransform() const { return m_RectTransform.Get(); }
    float positionX() const { return m_PositionX; }
    ScrollRectUIBehaviour* scrollRectUI() const { return m_ScrollRectUI.Get(); }
    void Refresh() { SetVirtualNumber(m_VirtualNumber); }
    void UpdatePosition();
    // Distance to the selection point in half pitches.
    float k() const;
    bool isSelected() const;

    std::function<void()> OnUpdatePosition;

protected:
    engine::Ref<ScrollRectUIBehaviour> m_ScrollRectUI;
    int m_PositionNumber = 0;
    int m_VirtualNumber = 0;
    int m_RealNumber = 0;
    engine::Ref<engine::RectTransform> m_RectTransform;
    float m_PositionX = 0;
};

// The element of a page-button list: shows a page number and moves the paged list there.
class PagesElementUIBehaviour : public ScrollRectElementUIBehaviour {
public:
    PagesElementUIBehaviour() = default;
    PagesElementUIBehaviour(const PagesElementUIBehaviour& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<TargetUIBehaviour> targetUI;
    engine::Ref<engine::Text> nameText;

    void Initialize(ScrollRectUIBehaviour* scrollRectUI) override;
    void OnVirtualNumberSet(int virtualNumber) override;
    int pageNumber() const { return m_RealNumber + 1; }
};

class ScrollRectUIBehaviour : public engine::Behaviour,
                              public engine::IPointerDownHandler,
                              public engine::IInitializePotentialDragHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler,
                              public engine::IPointerUpHandler {
public:
    enum class Fill { Horizontal = 0, Vertical = 1, Radial = 2 };
    enum class Clamp { Default = 0, Elastic = 1, Looped = 2 };
    enum class Snap { None = 0, Distance = 1, Direction = 2 };
    enum class State { None = 0, InitDrag = 1, Drag = 2, Elastic = 3, Inertia = 4, Snap = 5, Move = 6 };

    static constexpr float ANGLE_PRECISION = 0.1f;
    static constexpr float LENGTH_PRECISION = 1.0f;

    ScrollRectUIBehaviour() = default;
    ScrollRectUIBehaviour(const ScrollRectUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    // --- template settings ---------------------------------------------------------------------
    float start = 0;
    float offStart = 0;
    float offEnd = 0;
    int visibleDec = 0;
    bool correctBySize = false;
    engine::Ref<engine::RectTransform> contentRectTransform;
    engine::Ref<ScrollRectUIBehaviour> mainScrollRect;
    bool pages = false;
    bool verticalOrder = false;
    Fill fill = Fill::Horizontal;
    engine::Ref<engine::RawImage> scrollBackground;
    engine::Vector2 sensitivity{1, 1};
    engine::AnimationCurve outboundsSensitivityAnimationCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    float inertia = 0;
    Clamp clamp = Clamp::Default;
    float elasticityTime = 0.1f;
    Snap snap = Snap::None;
    float snapVelocity = 0;
    float snapTime = 0.1f;
    float moveTime = 0.1f;
    bool rotated = false;
    float maxAngle = 150;
    engine::Ref<RadialBackgroundUIBehaviour> radialBackgroundUI;
    engine::Ref<engine::Button> backwardButton;
    engine::Ref<engine::Button> forwardButton;
    engine::Vector2Int elementsCount{1, 1};
    engine::Ref<engine::GameObject> elementTemplate;
    float time = 0.3f;
    engine::AnimationCurve easying = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool noResetElements = false;
    bool dontScrollToStartOnReset = false;

    // --- hooks ---------------------------------------------------------------------------------
    std::function<void()> TransitionAction;
    std::function<void()> TransitionCallback;
    std::function<void()> OnChangePositionAction;
    std::function<void(engine::PointerEventData&)> DragAction;
    std::function<void()> EndAction;
    std::function<bool()> IsInteractableCheckMethod;

    // --- operations ----------------------------------------------------------------------------
    void Initialize();
    bool isInitialized() const { return m_Initialized; }
    int realElementsCount() const { return m_RealElementsCount; }
    void SetRealElementsCount(int n);
    void RefreshAll() { SetRealElementsCount(m_RealElementsCount); }
    void RefreshVisible();
    void MoveToElement(int value, bool instant = false, bool ignoreMoveState = false);
    void InstantSetItemPosition(int value);
    void MoveToPage(int value);
    void Move(int k);
    void MoveFinish();

    // The element at that pool index; none (logged) outside the pool.
    ScrollRectElementUIBehaviour* GetElement(int innerNumber) const;
    ScrollRectElementUIBehaviour* GetElementByRealNumber(int value) const;
    int GetElementIndex(const ScrollRectElementUIBehaviour* element) const;
    ScrollRectElementUIBehaviour* firstElementOnPage() const { return GetElement(m_StepElementsCount); }
    int elementCount() const { return static_cast<int>(m_Elements.size()); }

    int GetRealNumber(int virtualNumber) const;
    int GetPageNumber(int realNumber) const;
    engine::Vector2 GetAnchoredPosition(int positionNumber) const;
    float GetAngle(int positionNumber) const;
    engine::Vector2 GetAnchoredPosition(float angle) const {
        return m_RadialLayoutUIEntity.GetAnchoredPosition(angle);
    }

    State state() const { return m_State; }
    bool isMoving() const { return m_State == State::Move; }
    bool isIdle() const { return m_State == State::None; }
    bool isInTransition() const { return engine::TaskScheduler::IsRunning(m_TransitionTask); }
    bool isInteractable() const { return !IsInteractableCheckMethod || IsInteractableCheckMethod(); }
    bool canNavigate() const;
    int pageNumber() const;
    int pagesCount() const;
    int loopPagesCount() const;
    int stepsMax() const;
    int loopElementsCount() const;
    float boundsMinX() const;
    float boundsMaxX() const;
    float OffsetBoundsX(float x) const;
    int visibleElementsCount() const;
    int elementsCountX() const { return fill == Fill::Vertical ? elementsCount.y : elementsCount.x; }
    int elementsCountY() const { return fill == Fill::Vertical ? elementsCount.x : elementsCount.y; }
    int step() const { return pages ? elementsCountX() : 1; }
    float offsetX() const;
    float spaceX() const;
    float viewSizeX() const;
    float offStartX() const;
    float offEndX() const;
    float precision() const { return fill == Fill::Radial ? ANGLE_PRECISION : LENGTH_PRECISION; }
    float velocity() const { return m_Velocity; }
    float contentOffsetX() const { return m_ContentOffsetX; }
    // Places the content without recycling.
    void SetContentOffsetX(float v);
    // Places the content and recycles the elements that crossed a line boundary.
    void SetContentPositionX(float v);
    int tempK() const { return m_TempK; }
    // Gives the visible elements their data indices for `t` navigation steps scrolled past.
    void SetTempK(int t);
    float SnapPositionX() const;
    const LayoutUIEntity& layout() const { return m_LayoutUIEntity; }
    const RadialLayoutUIEntity& radialLayout() const { return m_RadialLayoutUIEntity; }

    // --- input and the motion step ---------------------------------------------------------------
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void LateUpdate() override;

private:
    void InitializeElements();
    void UpdateButtons();
    void ResetElements();
    void Replace(bool forward);
    void Shift(bool forward);
    void DeactivateHiden(float x);
    void OnEndBase();
    void StartSmooth(float target, float smoothTime, State state);
    void FinishTransition();
    engine::Task Transition(int k);
    bool sensitivityIsZero() const;
    int LineOf(int item) const;

    bool m_Initialized = false;
    State m_State = State::None;
    std::vector<engine::Ref<ScrollRectElementUIBehaviour>> m_Elements;
    float m_ContentOffsetX = 0;
    int m_StepElementsCount = 1;
    int m_RealElementsCount = 0;
    float m_End = 0;
    int m_TempK = 0;
    LayoutUIEntity m_LayoutUIEntity;
    RadialLayoutUIEntity m_RadialLayoutUIEntity;
    int m_TransitionDir = 1;
    int m_TransitionSteps = 1;
    float m_Velocity = 0;
    float m_PrevOffsetX = 0;
    float m_MovePosition = 0;
    float m_MoveTime = 0;
    engine::TaskHandle m_TransitionTask;
};

}  // namespace farm
