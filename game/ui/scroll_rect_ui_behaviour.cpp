/*
 * Scrolls a long list with a fixed pool of elements that are moved around the view and given new
 * item numbers. A position number fixes an element's place, a virtual number counts items along
 * the strip, and a real number is the virtual one wrapped into the loop. m_ContentOffsetX is the
 * scroll value, and m_TempK the number of steps the pool has followed it. Drags and the smoothed
 * motion in LateUpdate go through SetContentPositionX, which recycles on the way; button moves
 * recycle first and then slide in a coroutine. Initialize builds the pool and must precede
 * SetRealElementsCount, which numbers it.
 */
#include "game/ui/scroll_rect_ui_behaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/tutorial_face.h"
#include "game/ui/target_ui_behaviour.h"

namespace farm {

using engine::Vector2;

namespace {

bool TutorialRunning() {
    TutorialFace* t = TutorialFace::Singleton();
    return t != nullptr && t->m_IsTutorial;
}

// Accepts lo above hi, for which std::clamp is undefined: with lo 5 and hi 3, a value of 4 gives 5
// and a value of 6 gives 3.
float ClampTo(float x, float lo, float hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

// Rounds up, so a partly filled last group counts as a whole one: 11 items in groups of 5 give 3,
// and 0 items give 0. The divisor must not be 0.
int CeilDiv(int count, int per) {
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per)));
}

}  // namespace

// --- element ---------------------------------------------------------------------------------------

void ScrollRectElementUIBehaviour::Initialize(ScrollRectUIBehaviour* scrollRectUI) {
    m_ScrollRectUI = scrollRectUI;
    m_RectTransform = gameObject()->GetComponentInChildren<engine::RectTransform>(true);
}

// Gives the element its item, or switches it off when there is none. A looped list judges the
// wrapped number, the others the virtual one: with a loop of 10, number -1 wraps to 9, yet in a
// list that does not loop the element stays off. The hook runs only for an active element, after
// the numbers are stored.
void ScrollRectElementUIBehaviour::SetVirtualNumber(int v) {
    ScrollRectUIBehaviour* list = m_ScrollRectUI.Get();
    m_VirtualNumber = v;
    if (!list) return;
    m_RealNumber = list->GetRealNumber(v);
    const int number = list->clamp == ScrollRectUIBehaviour::Clamp::Looped ? m_RealNumber : v;
    const bool active = number >= 0 && number < list->realElementsCount();
    gameObject()->SetActive(active);
    if (active) OnVirtualNumberSet(v);
}

// Turns the position number and the list's current offset into a place on screen. m_PositionX
// keeps the coordinate along the scroll axis, or the angle in degrees for a radial list, for k()
// to compare with the list's start.
void ScrollRectElementUIBehaviour::UpdatePosition() {
    ScrollRectUIBehaviour* list = m_ScrollRectUI.Get();
    engine::RectTransform* rt = m_RectTransform.Get();
    if (!list || !rt) return;
    if (list->fill == ScrollRectUIBehaviour::Fill::Radial) {
        const float theta = list->GetAngle(m_PositionNumber);
        rt->SetAnchoredPosition(list->GetAnchoredPosition(theta));
        m_PositionX = std::fmod(theta * RadialLayoutUIEntity::DEG, 360.0f);
    } else {
        const Vector2 p = list->GetAnchoredPosition(m_PositionNumber);
        rt->SetAnchoredPosition(p);
        m_PositionX = list->fill == ScrollRectUIBehaviour::Fill::Horizontal ? p.x : p.y;
    }
    if (OnUpdatePosition) OnUpdatePosition();
}

// The distance from the list's start in units of half a pitch: with start 300, pitch 120 and
// position 345 it is 45 / 60 = 0.75. Up to 1 counts as selected. A pitch of 0 gives 0 rather than
// a division by zero.
float ScrollRectElementUIBehaviour::k() const {
    const ScrollRectUIBehaviour* list = m_ScrollRectUI.Get();
    if (!list || list->offsetX() == 0) return 0;
    return std::fabs(list->start - m_PositionX) / (list->offsetX() / 2);
}

bool ScrollRectElementUIBehaviour::isSelected() const {
    return k() <= 1 && gameObject()->activeSelf();
}

void PagesElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    targetUI = map.Remap(targetUI);
    nameText = map.Remap(nameText);
}

void PagesElementUIBehaviour::Initialize(ScrollRectUIBehaviour* scrollRectUI) {
    // The base call comes first because it stores the list that the click handler asks for later.
    ScrollRectElementUIBehaviour::Initialize(scrollRectUI);
    TargetUIBehaviour* target = targetUI.Get();
    // A target whose selectable is not a Button gets no click handler, and the element then only
    // shows its number.
    auto* button = target ? dynamic_cast<engine::Button*>(target->selectable.Get()) : nullptr;
    if (!button) return;
    engine::Ref<PagesElementUIBehaviour> self(this);
    button->onClick.AddListener([self] {
        PagesElementUIBehaviour* page = self.Get();
        ScrollRectUIBehaviour* list = page ? page->scrollRectUI() : nullptr;
        // The click turns the pages of the main list, not of the list that holds the page
        // elements.
        if (ScrollRectUIBehaviour* paged = list ? list->mainScrollRect.Get() : nullptr)
            paged->MoveToPage(page->pageNumber());
    });
}

void PagesElementUIBehaviour::OnVirtualNumberSet(int virtualNumber) {
    ScrollRectElementUIBehaviour::OnVirtualNumberSet(virtualNumber);
    // Real numbers count from 0, the shown ones from 1.
    if (engine::Text* t = nameText.Get()) t->SetText(std::to_string(m_RealNumber + 1));
}

// --- list: set-up ------------------------------------------------------------------------------------

ScrollRectUIBehaviour::ScrollRectUIBehaviour(const ScrollRectUIBehaviour& other)
    : engine::Behaviour(other),
      start(other.start),
      offStart(other.offStart),
      offEnd(other.offEnd),
      visibleDec(other.visibleDec),
      correctBySize(other.correctBySize),
      contentRectTransform(other.contentRectTransform),
      mainScrollRect(other.mainScrollRect),
      pages(other.pages),
      verticalOrder(other.verticalOrder),
      fill(other.fill),
      scrollBackground(other.scrollBackground),
      sensitivity(other.sensitivity),
      outboundsSensitivityAnimationCurve(other.outboundsSensitivityAnimationCurve),
      inertia(other.inertia),
      clamp(other.clamp),
      elasticityTime(other.elasticityTime),
      snap(other.snap),
      snapVelocity(other.snapVelocity),
      snapTime(other.snapTime),
      moveTime(other.moveTime),
      rotated(other.rotated),
      maxAngle(other.maxAngle),
      radialBackgroundUI(other.radialBackgroundUI),
      backwardButton(other.backwardButton),
      forwardButton(other.forwardButton),
      elementsCount(other.elementsCount),
      elementTemplate(other.elementTemplate),
      time(other.time),
      easying(other.easying),
      noResetElements(other.noResetElements),
      dontScrollToStartOnReset(other.dontScrollToStartOnReset) {}

// A copy still refers to its source's objects until they are remapped here. The pool and the other
// run-time members are not copied, so the clone builds its own in Initialize.
void ScrollRectUIBehaviour::OnCloned(const engine::CloneMap& map) {
    contentRectTransform = map.Remap(contentRectTransform);
    mainScrollRect = map.Remap(mainScrollRect);
    scrollBackground = map.Remap(scrollBackground);
    radialBackgroundUI = map.Remap(radialBackgroundUI);
    backwardButton = map.Remap(backwardButton);
    forwardButton = map.Remap(forwardButton);
    elementTemplate = map.Remap(elementTemplate);
}

void ScrollRectUIBehaviour::Initialize() {
    // A second run would build another pool and hook the buttons twice, making one tap move two
    // steps.
    if (m_Initialized) return;
    m_Initialized = true;
    if (elementsCount.x < 1 || elementsCount.y < 1) {
        engine::Log::Error("ScrollRectUIBehaviour ", gameObject()->name, ": element counts ", elementsCount.x,
                           "x", elementsCount.y, " are taken as at least 1");
        // Later code divides by values made from these counts, so zero must not get through.
        elementsCount = {std::max(elementsCount.x, 1), std::max(elementsCount.y, 1)};
    }
    engine::RectTransform* content = contentRectTransform.Get();
    if (!content) content = GetComponent<engine::RectTransform>();
    const Vector2 size = content ? content->rect().size() : Vector2{};
    engine::RectTransform* templateRect =
        elementTemplate ? elementTemplate->GetComponentInChildren<engine::RectTransform>(true) : nullptr;
    const Vector2 elem = templateRect ? templateRect->rect().size() : Vector2{};
    if (fill == Fill::Radial) {
        // A radial list has one element per line, which also lets LineOf return the item number
        // unchanged.
        elementsCount.y = 1;
        m_RadialLayoutUIEntity = RadialLayoutUIEntity(rotated, elem, {size.x / 2, size.y}, maxAngle,
                                                      elementsCount.x, radialBackgroundUI.Get());
    } else {
        m_LayoutUIEntity = LayoutUIEntity(elem, 0);
        m_LayoutUIEntity.SetValues(size, elementsCount);
    }
    // The number of elements moved per step. It is also the size of the margin before the view, so
    // the pool index equal to it holds the first element in view. It has to be set before
    // numbering, which divides by it.
    m_StepElementsCount = step() * elementsCountY();
    InitializeElements();
    engine::Ref<ScrollRectUIBehaviour> self(this);
    if (engine::Button* b = backwardButton.Get())
        b->onClick.AddListener([self] {
            if (ScrollRectUIBehaviour* s = self.Get()) s->Move(-1);
        });
    if (engine::Button* b = forwardButton.Get())
        b->onClick.AddListener([self] {
            if (ScrollRectUIBehaviour* s = self.Get()) s->Move(+1);
        });
}

void ScrollRectUIBehaviour::InitializeElements() {
    m_Elements.clear();
    engine::RectTransform* content = contentRectTransform.Get();
    engine::GameObject* source = elementTemplate.Get();
    if (!source || !content) {
        engine::Log::Error("ScrollRectUIBehaviour ", gameObject()->name,
                           ": no row template or container; the list stays empty");
        return;
    }
    // The view plus a margin on both sides: 5 lines in view need 7 lines normally and 15 with
    // pages, where a whole page must wait on each side.
    const int lines = elementsCountX() + (pages ? 2 * elementsCountX() : 2);
    // Both anchors get the same point, so the anchored positions of all elements are counted from
    // one origin whatever the template had.
    const Vector2 anchor = fill == Fill::Radial ? Vector2(0.5f, 0) : Vector2(0, 1);
    for (int line = 0; line < lines; ++line)
        for (int j = 0; j < elementsCountY(); ++j) {
            engine::GameObject* copy = engine::Instantiate(*source, content->transform());
            auto* element = copy ? copy->GetComponentInChildren<ScrollRectElementUIBehaviour>(true) : nullptr;
            if (!element) {
                engine::Log::Error("ScrollRectUIBehaviour ", gameObject()->name,
                                   ": the row template carries no list element; the list stays empty");
                if (copy) engine::Destroy(copy);
                // A template without a list element ends the set-up; the elements made so far are
                // removed, so the pool is either complete or empty.
                for (auto& e : m_Elements)
                    if (e) engine::Destroy(e->gameObject());
                m_Elements.clear();
                return;
            }
            element->Initialize(this);
            if (engine::RectTransform* rt = element->rectTransform()) {
                rt->SetAnchorMin(anchor);
                rt->SetAnchorMax(anchor);
            }
            m_Elements.emplace_back(element);
        }
}

// --- numbers and geometry ------------------------------------------------------------------------------

int ScrollRectUIBehaviour::loopElementsCount() const {
    // The loop length is rounded up to whole steps and is at least one step: 7 items in steps of 5
    // loop over 10 numbers, and the places of numbers 7 to 9 stay blank.
    return m_StepElementsCount * std::max(CeilDiv(m_RealElementsCount, m_StepElementsCount), 1);
}

// In C++ the remainder of a negative number is not positive, so it is moved up by one loop: with a
// loop of 10, -1 becomes 9. The value -10 has remainder 0, which would become 10, and is therefore
// returned as 0.
int ScrollRectUIBehaviour::GetRealNumber(int v) const {
    const int L = loopElementsCount();
    const int r = v % L;
    if (v >= 0) return r;
    const int w = r + L;
    return w == L ? 0 : w;
}

// Pages count from 1: item 7 in steps of 5 is on page 2.
int ScrollRectUIBehaviour::GetPageNumber(int realNumber) const {
    return static_cast<int>(
               std::floor(static_cast<float>(realNumber) / static_cast<float>(m_StepElementsCount))) +
           1;
}

Vector2 ScrollRectUIBehaviour::GetAnchoredPosition(int positionNumber) const {
    return m_LayoutUIEntity.GetAnchoredPosition(positionNumber, fill == Fill::Vertical, verticalOrder,
                                                m_ContentOffsetX);
}

float ScrollRectUIBehaviour::GetAngle(int positionNumber) const {
    return m_RadialLayoutUIEntity.GetAngle(positionNumber, m_ContentOffsetX, false);
}

int ScrollRectUIBehaviour::visibleElementsCount() const {
    if (fill == Fill::Radial) return m_RadialLayoutUIEntity.visibleElementsCount();
    return elementsCount.x * elementsCount.y;
}

// The pitch from one line to the next along the scroll axis; for a radial list this is an angle.
// The offset, the bounds and the targets of all motion are in the same unit.
float ScrollRectUIBehaviour::offsetX() const {
    switch (fill) {
        case Fill::Horizontal:
            return m_LayoutUIEntity.offsetX();
        case Fill::Vertical:
            return m_LayoutUIEntity.offsetY();
        case Fill::Radial:
            return m_RadialLayoutUIEntity.offsetAngle();
    }
    return 0;
}

float ScrollRectUIBehaviour::spaceX() const {
    switch (fill) {
        case Fill::Horizontal:
            return m_LayoutUIEntity.spaceX();
        case Fill::Vertical:
            return m_LayoutUIEntity.spaceY();
        case Fill::Radial:
            return m_RadialLayoutUIEntity.space();
    }
    return 0;
}

float ScrollRectUIBehaviour::viewSizeX() const {
    if (fill == Fill::Radial) return m_RadialLayoutUIEntity.maxAngle();
    const engine::RectTransform* content = contentRectTransform.Get();
    const Vector2 size = content ? content->rect().size() : Vector2{};
    return fill == Fill::Vertical ? size.y : size.x;
}

float ScrollRectUIBehaviour::offStartX() const {
    return offStart - (fill == Fill::Radial ? m_RadialLayoutUIEntity.startAngle() : 0);
}
float ScrollRectUIBehaviour::offEndX() const {
    return offEnd + (fill == Fill::Radial ? m_RadialLayoutUIEntity.startAngle() : 0);
}

// visibleDec lowers the number of lines that count as visible: with 5 items and 5 single-element
// lines, the list cannot be navigated at 0 but can at 1.
bool ScrollRectUIBehaviour::canNavigate() const {
    return m_RealElementsCount > visibleElementsCount() - visibleDec * elementsCountY();
}

int ScrollRectUIBehaviour::stepsMax() const {
    return CeilDiv(m_RealElementsCount, m_StepElementsCount);
}

// The largest allowed offset, at which the list stands at its beginning. With a start inside the
// view the first item may come further in: start 300 and pitch 120 give 240 when offStart is 0.
float ScrollRectUIBehaviour::boundsMaxX() const {
    return start == 0 ? offStartX() : offStartX() + start - offsetX() / 2;
}

// The smallest allowed offset, at which the end of the list is reached. With 10 single-element
// steps, 5 lines in view, pitch 120 and no end offset, it is -5 * 120 = -600. When start is 0 and
// nothing can be navigated, both bounds are equal and the list stands still.
float ScrollRectUIBehaviour::boundsMinX() const {
    if (start == 0 && !canNavigate()) return boundsMaxX();
    int b = stepsMax() - elementsCountX();
    // Only a list that starts at 0 is limited here. With another start a short list may still
    // travel: 3 items in a view of 600, start 300 and pitch 120 give a lower bound of 0 against an
    // upper one of 240, two pitches for three items.
    if (start == 0) b = std::max(b, 0);
    const float d = start == 0 ? 0 : viewSizeX() - start - offsetX() / 2;
    return -static_cast<float>(b) * offsetX() - d - offEndX();
}

// The signed overshoot, 0 inside the bounds. Between -600 and 0 an offset of 30 gives 30 and one
// of -650 gives -50; subtracting the result brings the offset back to the nearer bound.
float ScrollRectUIBehaviour::OffsetBoundsX(float x) const {
    return x - ClampTo(x, boundsMinX(), boundsMaxX());
}

int ScrollRectUIBehaviour::loopPagesCount() const {
    return std::max(CeilDiv(m_RealElementsCount, m_StepElementsCount), 1);
}

int ScrollRectUIBehaviour::pagesCount() const {
    if (clamp == Clamp::Looped) return loopPagesCount();
    // Counts the resting places of a list that ends: 10 items with a step of 1 and 5 lines in view
    // give 10 + 1 - 5 = 6, because the last 5 items share the final view.
    return std::max(loopPagesCount() + step() - elementsCountX(), 1);
}

// Read from the first element in view, so it is right only after the pool has been numbered. An
// empty or too small pool answers 1.
int ScrollRectUIBehaviour::pageNumber() const {
    const ScrollRectElementUIBehaviour* first =
        m_StepElementsCount < elementCount() ? m_Elements[static_cast<size_t>(m_StepElementsCount)].Get()
                                             : nullptr;
    return first ? GetPageNumber(first->realNumber()) : 1;
}

ScrollRectElementUIBehaviour* ScrollRectUIBehaviour::GetElement(int innerNumber) const {
    if (innerNumber < 0 || innerNumber >= elementCount()) {
        engine::Log::Error("ScrollRectUIBehaviour ", gameObject()->name, ": element index ", innerNumber,
                           " is outside the pool of ", elementCount());
        return nullptr;
    }
    return m_Elements[static_cast<size_t>(innerNumber)].Get();
}

// Searches only the part of the pool in view, so an item that is scrolled away gives null even
// though it exists.
ScrollRectElementUIBehaviour* ScrollRectUIBehaviour::GetElementByRealNumber(int value) const {
    const int last = std::min(m_StepElementsCount + visibleElementsCount(), elementCount());
    for (int i = m_StepElementsCount; i < last; ++i)
        if (ScrollRectElementUIBehaviour* e = m_Elements[static_cast<size_t>(i)].Get();
            e && e->realNumber() == value)
            return e;
    return nullptr;
}

int ScrollRectUIBehaviour::GetElementIndex(const ScrollRectElementUIBehaviour* element) const {
    for (int i = 0; i < elementCount(); ++i)
        if (m_Elements[static_cast<size_t>(i)].Get() == element) return i;
    return -1;
}

// --- placement and recycling ---------------------------------------------------------------------------

void ScrollRectUIBehaviour::SetContentOffsetX(float v) {
    // Places the elements without recycling or numbering them. Code that moves further than the
    // margins cover has to move the pool as well, as SetContentPositionX and Transition do.
    m_ContentOffsetX = v;
    for (const auto& ref : m_Elements)
        if (ScrollRectElementUIBehaviour* e = ref.Get()) e->UpdatePosition();
    if (engine::RawImage* bg = scrollBackground.Get()) {
        engine::Rect uv = bg->uvRect();
        const float height = bg->GetComponent<engine::RectTransform>()->rect().height;
        if (height != 0 && uv.height != 0) {
            // Scrolls the texture with the content: at height 400 and uv height 2 one tile covers
            // 200 units, so an offset of 100 gives 0.5.
            uv.y = v / (height / uv.height);
            bg->SetUvRect(uv);
        }
    }
}

// Moves the content and lets the pool follow whenever a line boundary is passed. A negative offset
// means scrolling forward and gives a positive line count.
void ScrollRectUIBehaviour::SetContentPositionX(float v) {
    SetContentOffsetX(v);
    const float a = std::fabs(v), half = spaceX() / 2, pitch = offsetX();
    int n = 0;
    // The count changes in the middle of the gap between lines. With space 20 and pitch 120 it
    // becomes 1 at a distance of 10 and 2 at 130.
    if (pitch > 0) n = static_cast<int>(std::floor(std::max(a - half, 0.0f) / pitch)) + (a >= half ? 1 : 0);
    int c = v > 0 ? -n : n;
    // While an elastic list is pulled past its ends the pool stays at the last valid step, so no
    // elements are recycled for places beyond the list.
    if (clamp == Clamp::Elastic) c = std::clamp(c, 0, std::max(pagesCount() - 1, 0));
    // Runs on every movement and before the pool follows, so a listener still finds the previous
    // numbering here. TransitionCallback below runs only when the line count has changed.
    if (OnChangePositionAction) OnChangePositionAction();
    if (c == m_TempK) return;
    // The pool moves towards the new line count. (The direction of the content's motion gives the
    // same answer, except when the content is set to where it already is while the line count
    // differs, which would move the pool the wrong way.)
    const int times = std::abs(c - m_TempK);
    for (int i = 0; i < times; ++i) Replace(c > m_TempK);
    SetTempK(c);
    DeactivateHiden(v);
    if (TransitionCallback) TransitionCallback();
}

void ScrollRectUIBehaviour::Replace(bool forward) {
    for (int i = 0; i < step() * elementsCountY(); ++i) Shift(forward);
}

// The moved element is switched off: it shows nothing at its new place until a data index is
// given to it, so no place ever shows the item of another place.
void ScrollRectUIBehaviour::Shift(bool forward) {
    if (m_Elements.size() < 2) return;
    if (forward) {
        auto first = m_Elements.front();
        m_Elements.erase(m_Elements.begin());
        // The new place follows directly after the last element. The pool thus stays sorted by
        // position without gaps, which index-based code such as SetTempK and pageNumber depends
        // on.
        if (first && m_Elements.back()) first->SetPositionNumber(m_Elements.back()->positionNumber() + 1);
        if (first) first->gameObject()->SetActive(false);
        m_Elements.push_back(first);
    } else {
        auto last = m_Elements.back();
        m_Elements.pop_back();
        if (last && m_Elements.front()) last->SetPositionNumber(m_Elements.front()->positionNumber() - 1);
        if (last) last->gameObject()->SetActive(false);
        m_Elements.insert(m_Elements.begin(), last);
    }
}

// Numbers the part of the pool that matters for step t; the elements must already have been
// shifted. m_TempK still holds the old step while this runs, which tells the direction.
void ScrollRectUIBehaviour::SetTempK(int t) {
    int i0 = m_StepElementsCount;
    int i1 = visibleElementsCount() + m_StepElementsCount;
    int a = t * m_StepElementsCount;
    if (pages) i1 -= 1;
    // Going back, the line that comes in lies before the view, so the numbered window moves one
    // line towards the front. With 5 single-element lines and a step of 1, moving forward to step
    // 3 numbers pool indices 1 to 6 with 3 to 8, and moving back to step 3 numbers indices 0 to 5
    // with 2 to 7.
    if (!pages && t < m_TempK) {
        i0 -= elementsCountY();
        i1 -= elementsCountY();
        a -= elementsCountY();
    }
    for (int i = std::max(i0, 0); i <= i1 && i < elementCount(); ++i)
        if (ScrollRectElementUIBehaviour* e = m_Elements[static_cast<size_t>(i)].Get())
            e->SetVirtualNumber(a + (i - i0));
    m_TempK = t;
}

void ScrollRectUIBehaviour::DeactivateHiden(float x) {
    // Picks the margin before the view for a positive argument and the one after it otherwise.
    // SetContentPositionX passes the offset, FinishTransition the direction of the move.
    const int from = x > 0 ? 0 : visibleElementsCount() + m_StepElementsCount;
    for (int i = from; i < from + m_StepElementsCount && i < elementCount(); ++i)
        if (ScrollRectElementUIBehaviour* e = m_Elements[static_cast<size_t>(i)].Get())
            e->gameObject()->SetActive(false);
}

void ScrollRectUIBehaviour::RefreshVisible() {
    for (int i = m_StepElementsCount; i < m_StepElementsCount + visibleElementsCount() && i < elementCount();
         ++i)
        if (ScrollRectElementUIBehaviour* e = m_Elements[static_cast<size_t>(i)].Get()) e->Refresh();
}

// --- count changes -----------------------------------------------------------------------------------

void ScrollRectUIBehaviour::SetRealElementsCount(int n) {
    if (n < 0) {
        engine::Log::Error("ScrollRectUIBehaviour ", gameObject()->name, ": element count ", n,
                           " taken as 0");
        n = 0;
    }
    // Motion under way aims at a target computed for the old count, so it is dropped first.
    m_Velocity = 0;
    m_State = State::None;
    m_RealElementsCount = n;
    // The radial geometry must know the new count before ResetElements places the elements with
    // it.
    if (fill == Fill::Radial) m_RadialLayoutUIEntity.SetElementsCount(n);
    ResetElements();
    // Comes last because it reads the page number from the freshly numbered elements.
    UpdateButtons();
}

// Rebuilds the numbering after a count change. A running transition is cancelled rather than
// finished, so its TransitionCallback does not run. All elements are switched off first, since
// SetTempK touches only part of the pool and the rest would go on showing old items.
void ScrollRectUIBehaviour::ResetElements() {
    if (noResetElements || m_Elements.empty()) return;
    if (m_TransitionTask) StopCoroutine(m_TransitionTask);
    m_TransitionTask = {};
    for (const auto& ref : m_Elements)
        if (ScrollRectElementUIBehaviour* e = ref.Get()) e->gameObject()->SetActive(false);
    // Normally the first margin lies before place 0: with a step of 1 the front element gets place
    // -1 and the next one place 0. A list that keeps its position goes on from the place its front
    // element already has.
    const int b = dontScrollToStartOnReset && m_Elements.front() ? m_Elements.front()->positionNumber()
                                                                 : -m_StepElementsCount;
    for (int i = 0; i < elementCount(); ++i)
        if (ScrollRectElementUIBehaviour* e = m_Elements[static_cast<size_t>(i)].Get())
            e->SetPositionNumber(b + i);
    if (dontScrollToStartOnReset) {
        // SetTempK below starts at the first line in view, so the line just before it, which may
        // still be partly visible, has its first element numbered here: at step 4 with
        // single-element lines it gets number 3.
        const int d = m_StepElementsCount - elementsCountY();
        if (d >= 0 && d < elementCount())
            if (ScrollRectElementUIBehaviour* e = m_Elements[static_cast<size_t>(d)].Get())
                e->SetVirtualNumber(m_TempK * m_StepElementsCount - elementsCountY());
        const float p = m_ContentOffsetX;
        // A shorter list may have moved its bounds past the current offset, so the offset is
        // pulled back inside.
        SetContentOffsetX(p - OffsetBoundsX(p));
        SetTempK(m_TempK);
        return;
    }
    m_TempK = 0;
    SetTempK(0);
    const RadialBackgroundUIBehaviour* bg = radialBackgroundUI.Get();
    // A radial list with a background starts at the angle the background is turned to, so that
    // both agree.
    SetContentOffsetX(fill == Fill::Radial && bg ? -bg->localEulerAnglesZ : offStartX());
}

void ScrollRectUIBehaviour::UpdateButtons() {
    const bool nav = canNavigate();
    bool back = nav, forward = nav;
    // A looped list has no ends, so its buttons depend only on whether there is anything to
    // navigate.
    if (clamp != Clamp::Looped) {
        back = nav && pageNumber() > 1;
        forward = nav && pageNumber() < pagesCount();
    }
    if (engine::Button* b = backwardButton.Get()) b->gameObject()->SetActive(back);
    if (engine::Button* f = forwardButton.Get()) f->gameObject()->SetActive(forward);
}

// --- input -------------------------------------------------------------------------------------------

bool ScrollRectUIBehaviour::sensitivityIsZero() const {
    return sensitivity.x * sensitivity.x + sensitivity.y * sensitivity.y < 1e-10f;
}

void ScrollRectUIBehaviour::OnInitializePotentialDrag(engine::PointerEventData&) {
    // A press stops inertia, snapping and elastic return but not a State::Move motion, which runs
    // to its end. During the tutorial the list cannot be dragged.
    if (TutorialRunning() || m_State == State::Move || sensitivityIsZero() || !isInteractable()) return;
    MoveFinish();  // a drag never runs beside a button transition
    m_Velocity = 0;
    // Taken after MoveFinish, which may jump the content; otherwise the first velocity sample
    // would include that jump.
    m_PrevOffsetX = m_ContentOffsetX;
    m_State = State::InitDrag;
}

void ScrollRectUIBehaviour::OnBeginDrag(engine::PointerEventData&) {
    if (m_State == State::InitDrag) m_State = State::Drag;
}

void ScrollRectUIBehaviour::OnDrag(engine::PointerEventData& e) {
    if (m_State != State::Drag) return;
    if (DragAction) DragAction(e);
    // The vertical part is subtracted, since the offset grows in the opposite direction to the
    // pointer's y.
    const float d = sensitivity.x * e.delta.x - sensitivity.y * e.delta.y;
    if (d == 0) return;
    const float p = m_ContentOffsetX;
    float x = p + d;
    const float o = OffsetBoundsX(x);
    switch (clamp) {
        case Clamp::Elastic: {
            const float view = viewSizeX();
            // The further the content is past its bound, the further along the curve the drag is
            // scaled: 60 units over in a view of 600 reads the curve at 0.1. Inside the bounds it
            // is read at 0, so the curve's first value scales ordinary drags too.
            x = p + d * outboundsSensitivityAnimationCurve.Evaluate(view != 0 ? std::fabs(o) / view : 0);
            break;
        }
        case Clamp::Default:
            x -= o;
            break;
        case Clamp::Looped:
            break;
    }
    if (x != p) SetContentPositionX(x);
}

void ScrollRectUIBehaviour::OnEndDrag(engine::PointerEventData&) {
    if (m_State == State::Drag) OnEndBase();
}

void ScrollRectUIBehaviour::OnPointerUp(engine::PointerEventData&) {
    if (m_State == State::Move) return;
    // Covers a press that never became a drag: it may have stopped a motion halfway, and the list
    // must still settle. After a real drag OnEndDrag does this, so that case is left out here.
    if (!sensitivityIsZero() && m_State != State::Drag && isInteractable()) OnEndBase();
}

// Chooses how the list settles. Returning from beyond the bounds goes before inertia, and inertia
// before snapping, because the inertia state itself leads on to the snap when it has slowed down.
void ScrollRectUIBehaviour::OnEndBase() {
    if (EndAction) EndAction();
    const float p = m_ContentOffsetX;
    const float o = OffsetBoundsX(p);
    if (o != 0 && clamp == Clamp::Elastic)
        StartSmooth(p - o, elasticityTime, State::Elastic);
    else if (inertia != 0)
        m_State = State::Inertia;
    else if (snap != Snap::None)
        StartSmooth(SnapPositionX(), snapTime, State::Snap);
    else
        m_State = State::None;
}

void ScrollRectUIBehaviour::StartSmooth(float target, float smoothTime, State state) {
    // m_Velocity is left as it is, so the smoothed motion continues at the current speed instead
    // of starting from rest.
    m_MovePosition = target;
    m_MoveTime = smoothTime;
    m_State = state;
}

// --- motion ------------------------------------------------------------------------------------------

void ScrollRectUIBehaviour::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    const float p = m_ContentOffsetX;
    switch (m_State) {
        case State::None:
        case State::InitDrag:
            break;
        case State::Drag:
            // Smooths the speed over several frames, so one uneven frame does not decide the
            // throw: at 0.02 seconds per frame a new sample weighs 0.2. The speed cannot be
            // measured when no time has passed.
            if (dt > 0) m_Velocity = engine::mathf::Lerp(m_Velocity, (p - m_PrevOffsetX) / dt, 10 * dt);
            m_PrevOffsetX = p;
            break;
        case State::Inertia: {
            // Raising to the power of the frame time makes the slowdown independent of the frame
            // rate: an inertia of 0.1 leaves a tenth of the speed after one second.
            m_Velocity *= std::pow(inertia, dt);
            float x = p + m_Velocity * dt;
            if (clamp != Clamp::Looped) x -= OffsetBoundsX(x);
            SetContentPositionX(x);
            if (snap != Snap::None) {
                // The snap takes over while the list is still moving slowly, and Snap::Direction
                // needs the sign of that remaining speed.
                if (std::fabs(m_Velocity) < snapVelocity) StartSmooth(SnapPositionX(), snapTime, State::Snap);
            } else if (std::fabs(m_Velocity) < precision()) {
                m_Velocity = 0;
                m_State = State::None;
            }
            break;
        }
        case State::Elastic:
        case State::Snap:
        case State::Move: {
            SetContentPositionX(engine::mathf::SmoothDamp(p, m_MovePosition, m_Velocity, m_MoveTime, dt));
            // Damping only closes in on the target, so the motion ends when the rest is smaller
            // than the precision.
            if (std::fabs(m_ContentOffsetX - m_MovePosition) < precision()) {
                m_Velocity = 0;
                m_State = State::None;
            }
            break;
        }
    }
}

// Finds the resting place on the grid of whole pitches, counted from the start angle in a radial
// list. At pitch 120 an offset of -130 lies between -120 and -240 and goes to -120 as the nearer
// one; a tie takes the upper value.
float ScrollRectUIBehaviour::SnapPositionX() const {
    const float startAngle = fill == Fill::Radial ? m_RadialLayoutUIEntity.startAngle() : 0;
    const float pitch = offsetX();
    const float x = m_ContentOffsetX - startAngle;
    float r = x;
    if (pitch > 0) {
        const float up = std::ceil(x / pitch) * pitch;
        const float down = std::floor(x / pitch) * pitch;
        if (snap == Snap::Direction)
            r = m_Velocity > 0 ? up : down;
        else
            r = std::fabs(x - up) > std::fabs(x - down) ? down : up;
    }
    r += startAngle;
    if (clamp != Clamp::Looped) r -= OffsetBoundsX(r);
    return r;
}

int ScrollRectUIBehaviour::LineOf(int item) const {
    const int perLine = elementsCountY();
    if (perLine <= 1) return item;
    const bool pageWise = (fill == Fill::Vertical) == verticalOrder;
    if (!pageWise)
        return static_cast<int>(std::floor(static_cast<float>(item) / static_cast<float>(perLine)));
    // Page-wise orders: pages of visibleElementsCount items, each elementsCountX lines long.
    const int lines = elementsCountX(), perPage = visibleElementsCount();
    const int page = item / perPage, within = item % perPage;
    return page * lines + within % lines;
}

void ScrollRectUIBehaviour::MoveToElement(int value, bool instant, bool ignoreMoveState) {
    MoveFinish();  // the smoothed move never runs beside a button transition
    const float L = static_cast<float>(LineOf(value));
    float target;
    if (fill == Fill::Radial) {
        target = start - offsetX() * L - (m_RadialLayoutUIEntity.startAngle() + offsetX() / 2);
    } else {
        target = start - offsetX() * L;
        // Rounds the target to whole pitches: with start 300 and pitch 120 the first item's target
        // is 300 - 60 = 240.
        if (start > 0 && correctBySize && offsetX() > 0) target -= std::fmod(start, offsetX());
    }
    // Items near the ends therefore stop at the bound and may not reach the start point.
    if (clamp != Clamp::Looped) target -= OffsetBoundsX(target);
    // Even an instant move is a short damped motion over some frames, so the pool is recycled on
    // the way. State::Move shuts out the player's input until it ends, while State::Snap lets a
    // press interrupt it.
    StartSmooth(target, instant ? 0.05f : moveTime, ignoreMoveState ? State::Snap : State::Move);
}

// Sets the offset directly: no bounds are applied, the pool is neither recycled nor renumbered,
// and the value is used as a line number.
void ScrollRectUIBehaviour::InstantSetItemPosition(int value) {
    SetContentOffsetX(start - offsetX() * static_cast<float>(value));
}

// --- transitions -------------------------------------------------------------------------------------

void ScrollRectUIBehaviour::Move(int k) {
    // A tap during a running transition is ignored, not queued.
    if (isInTransition() || k == 0 || m_Elements.empty() || !isActiveAndEnabled()) return;
    // The transition takes over from any drag or smoothed motion, which would otherwise move the
    // content beside it and leave the pool numbered for another position.
    m_Velocity = 0;
    m_State = State::None;
    m_TransitionTask = StartCoroutine(Transition(k), "list transition");
}

// Recycles and renumbers the pool before the slide, so the incoming elements already show their
// items when they come into view. The buttons can be updated at once too, since the page number is
// already the new one.
engine::Task ScrollRectUIBehaviour::Transition(int k) {
    const int dir = k >= 0 ? 1 : -1;
    m_TransitionDir = dir;
    m_TransitionSteps = std::abs(k);
    for (int i = 0; i < m_TransitionSteps; ++i) Replace(dir > 0);
    SetTempK(m_TempK + k);
    UpdateButtons();
    const float s = m_ContentOffsetX;
    // A move by several steps slides by all of them.
    m_End = s - offsetX() * static_cast<float>(k) * static_cast<float>(step());
    if (TransitionAction) TransitionAction();
    float t = 0;
    for (;;) {
        // Progress is the share of the duration: with 0.5 seconds and frames of 0.02 it grows by
        // 0.04. A duration of 0 finishes in the first pass.
        t = time > 0 ? std::min(t + engine::Time::deltaTime() / time, 1.0f) : 1.0f;
        // Left unclamped so that an easing curve may swing past the target.
        SetContentOffsetX(engine::mathf::LerpUnclamped(s, m_End, easying.Evaluate(t)));
        if (t >= 1) {
            FinishTransition();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void ScrollRectUIBehaviour::FinishTransition() {
    // Lands exactly on the target, whatever the last value of the curve was and also when
    // MoveFinish cuts the slide short.
    SetContentOffsetX(m_End);
    m_TransitionTask = {};
    // After a forward move this switches off the margin before the view, which has just slid out;
    // after a backward move, the one behind it.
    DeactivateHiden(static_cast<float>(m_TransitionDir));
    if (m_TransitionSteps > 1) DeactivateHiden(static_cast<float>(-m_TransitionDir));
    if (TransitionCallback) TransitionCallback();
}

// Jumps a running transition to its end, including TransitionCallback. Stopping the coroutine
// alone would leave the content between two lines while the pool is already numbered for the new
// step.
void ScrollRectUIBehaviour::MoveFinish() {
    if (!isInTransition()) return;
    StopCoroutine(m_TransitionTask);
    FinishTransition();
}

void ScrollRectUIBehaviour::MoveToPage(int value) {
    // Moves by the plain difference of page numbers. A looped list does not take the shorter way
    // round: from page 10 to page 1 it goes back nine steps.
    if (value != pageNumber()) Move(value - pageNumber());
}

}  // namespace farm
