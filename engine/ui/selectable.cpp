/*
 * Tracks pointer, selection and interactable state for a control and shows the result as a tint on
 * a target graphic. The event handlers set flags and call EvaluateAndTransition, which derives a
 * single state from them and passes it to DoStateTransition for the colour fade. Button adds a
 * click action behind the same interactable test.
 */
#include "engine/ui/selectable.h"

namespace engine {

// Pointer and selection flags are not copied, so a copy starts untouched.
Selectable::Selectable(const Selectable& other)
    : UIBehaviour(other),
      m_Interactable(other.m_Interactable),
      m_Transition(other.m_Transition),
      m_Colors(other.m_Colors),
      m_TargetGraphic(other.m_TargetGraphic) {}

// Points the copied reference at the clone's own graphic where the map has one.
void Selectable::OnCloned(const CloneMap& map) {
    m_TargetGraphic = map.Remap(m_TargetGraphic);
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetInteractable(bool value) {
    if (m_Interactable == value) return;
    m_Interactable = value;
    // A control that can't be used gives up the selection before its new state is evaluated.
    if (!value && EventSystem::currentSelectedGameObject() == gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
    EvaluateAndTransition();
}

void Selectable::SetTransition(Transition t) {
    m_Transition = t;
    EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_Colors = colors;
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_TargetGraphic = graphic;
    EvaluateAndTransition(true);
}

// The order of the tests is the priority. A press held while the pointer slides off is no longer
// Pressed and shows Selected if the control has the selection, else Normal.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_PointerDown && m_PointerInside) return SelectionState::Pressed;
    if (m_HasSelection) return SelectionState::Selected;
    if (m_PointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (m_Transition != Transition::ColorTint) return;
    Graphic* g = m_TargetGraphic.Get();
    if (!g) return;
    Color tint;
    switch (state) {
        case SelectionState::Normal:
            tint = m_Colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = m_Colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = m_Colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = m_Colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = m_Colors.disabledColor;
            break;
    }
    const float k = m_Colors.colorMultiplier;
    // The multiplier scales alpha too: 0.5 with a multiplier of 2 becomes 1.
    g->CrossFadeColor({tint.r * k, tint.g * k, tint.b * k, tint.a * k}, instant ? 0 : m_Colors.fadeDuration,
                      true, true);
}

void Selectable::Select() {
    if (gameObject()) EventSystem::SetSelectedGameObject(gameObject());
}

void Selectable::OnEnable() {
    // OnDisable cleared the flag, so it is read again from the event system.
    m_HasSelection = EventSystem::currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    m_PointerInside = m_PointerDown = m_HasSelection = false;
    // Calls DoStateTransition directly because EvaluateAndTransition ignores an inactive control,
    // and the graphic should not keep a pressed or highlighted tint.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::OnCanvasGroupChanged() {
    EvaluateAndTransition();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    EventSystem::SetSelectedGameObject(gameObject());
    m_PointerDown = true;
    EvaluateAndTransition();
}

// Unlike OnPointerDown this has no interactable test, so a control disabled during a press still
// drops its pressed flag.
void Selectable::OnPointerUp(PointerEventData& e) {
    m_PointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData& e) {
    m_PointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData& e) {
    m_PointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData& e) {
    m_HasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData& e) {
    m_HasSelection = false;
    EvaluateAndTransition();
}

// --- Button ------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& e) {
    Press();
}

// Clicks and direct calls from code pass the same test here, so onClick stays silent on a disabled
// control.
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
