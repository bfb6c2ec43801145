/*
 * Switches toggles on and off and keeps a group's toggles exclusive. Clicks and setters end in
 * Toggle::Set, which flips the flag, lets the group switch the others off, fades the graphic and
 * then calls the listeners. Enabling a toggle registers it with its group and disabling removes
 * it, while m_Group remembers the group in between. The group calls back into Set for its other
 * toggles, so the flag has to change before the group is told.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

// onValueChanged is not carried over, so a copy needs its own listeners. The graphic and group are
// still the original's until OnCloned remaps them.
Toggle::Toggle(const Toggle& other)
    : Selectable(other),
      IPointerClickHandler(other),
      toggleTransition(other.toggleTransition),
      m_IsOn(other.m_IsOn),
      m_Graphic(other.m_Graphic),
      m_Group(other.m_Group) {}

void Toggle::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    m_Graphic = map.Remap(m_Graphic);
    m_Group = map.Remap(m_Group);
}

void Toggle::SetGraphic(Graphic* g) {
    m_Graphic = g;
    PlayEffect(true);
}

ToggleGroup* Toggle::group() const {
    return m_Group.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    // A toggle is in at most one group.
    if (ToggleGroup* old = m_Group.Get(); old && old != group) old->UnregisterToggle(this);
    m_Group = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        // Joining while on switches the group's other toggles off: the newcomer wins.
        if (m_IsOn && group->isActiveAndEnabled()) group->NotifyToggleOn(this);
    }
    PlayEffect(true);
}

void Toggle::Set(bool value, bool sendCallback) {
    if (m_IsOn == value) return;
    m_IsOn = value;
    ToggleGroup* g = m_Group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Turning off the last toggle that is on is undone when switch-off is not allowed:
        // AnyTogglesOn finds none, m_IsOn goes back to true, and as value then differs from m_IsOn
        // no callback is sent.
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            m_IsOn = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback && value == m_IsOn) onValueChanged.Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = m_Graphic.Get()) g->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_IsOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_Group.Get()) g->RegisterToggle(this);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

// --- ToggleGroup -------------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const auto& t : m_Toggles)
        if (t.Get() == toggle) return;
    m_Toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Entries whose toggle is gone are dropped as well.
    std::erase_if(m_Toggles, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Loops over a copy, since a listener called through SetIsOn may register or unregister
    // toggles and so change m_Toggles.
    const std::vector<Ref<Toggle>> toggles = m_Toggles;
    for (const auto& ref : toggles) {
        Toggle* t = ref.Get();
        if (!t || t == toggle) continue;
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_Toggles.begin(), m_Toggles.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : m_Toggles)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Without this, Set would turn the last toggle straight back on.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = m_Toggles;
    for (const auto& ref : toggles) {
        if (Toggle* t = ref.Get()) {
            if (sendCallback) {
                t->SetIsOn(false);
            } else {
                t->SetIsOnWithoutNotify(false);
            }
        }
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn() || m_Toggles.empty()) return;
    if (Toggle* first = m_Toggles.front().Get()) first->SetIsOn(true);
}

}  // namespace engine
