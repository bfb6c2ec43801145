/*
 * Holds a string edited through a text-entry session and mirrors it in a label and a placeholder.
 * ActivateInputField opens the session with callbacks that append typed text, show the composition
 * or end the edit; End closes it, whichever route led there. Text from typing and from the setters
 * passes through Limited before it is stored. m_Focused guards both ends, so a repeated start or
 * stop does nothing.
 */
#include "engine/ui/input_field.h"

#include "engine/core/input.h"
#include "engine/ui/text_entry.h"

namespace engine {

// Listeners, focus, composition and session are not copied, so a copy starts out not being edited.
InputField::InputField(const InputField& other)
    : Selectable(other),
      IPointerClickHandler(other),
      m_Text(other.m_Text),
      m_CharacterLimit(other.m_CharacterLimit),
      m_TextComponent(other.m_TextComponent),
      m_Placeholder(other.m_Placeholder) {}

void InputField::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    // The copy constructor took over the source's references; the map exchanges them for the
    // clone's.
    m_TextComponent = map.Remap(m_TextComponent);
    m_Placeholder = map.Remap(m_Placeholder);
}

std::string InputField::Limited(std::string value) const {
    if (m_CharacterLimit > 0) {
        while (Utf8Length(value) > static_cast<size_t>(m_CharacterLimit)) PopUtf8(value);
    }
    return value;
}

void InputField::SetText(std::string value) {
    value = Limited(std::move(value));
    if (value == m_Text) return;
    m_Text = std::move(value);
    Changed(true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    value = Limited(std::move(value));
    if (value == m_Text) return;
    m_Text = std::move(value);
    Changed(false);
}

void InputField::SetCharacterLimit(int limit) {
    m_CharacterLimit = limit < 0 ? 0 : limit;
    // Trims the present text to the new limit, and notifies only if that shortened it.
    SetText(m_Text);
}

void InputField::SetTextComponent(Text* text) {
    m_TextComponent = text;
    // What the user types is shown as typed: markup in it is not interpreted.
    if (text) text->SetSupportRichText(false);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_Placeholder = placeholder;
    UpdateLabel();
}

void InputField::Changed(bool notify) {
    UpdateLabel();
    if (notify) onValueChanged.Invoke(m_Text);
}

void InputField::UpdateLabel() {
    // The composition counts as shown text, so the placeholder goes away before anything is
    // committed to m_Text.
    const std::string shown = m_Text + m_Composition;
    if (Text* t = m_TextComponent.Get()) t->SetText(shown);
    if (Graphic* p = m_Placeholder.Get()) p->SetEnabled(shown.empty());
}

void InputField::Append(const std::string& typed) {
    std::string clean;
    // The cast matters: bytes of multi-byte UTF-8 characters are 0x80 and above and, where char is
    // signed, would otherwise compare below 0x20 and be dropped.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            clean.push_back(c);  // one line: no control characters
    if (clean.empty()) return;
    std::string next = m_Text + clean;
    next = Limited(std::move(next));
    if (next == m_Text) return;
    m_Text = std::move(next);
    Changed(true);
}

void InputField::ActivateInputField() {
    if (m_Focused || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before the selection below, whose OnSelect may call back into this method.
    m_Focused = true;
    m_OriginalText = m_Text;
    m_Composition.clear();
    // The callbacks may outlive the field, so they hold a Ref and check it on each call.
    const Ref<InputField> self(this);
    TextEntry::Sink sink;
    sink.onText = [self](const std::string& t) {
        if (InputField* f = self.Get()) {
            f->m_Composition.clear();
            f->Append(t);
        }
    };
    sink.onComposition = [self](const std::string& t) {
        if (InputField* f = self.Get()) {
            f->m_Composition = t;
            f->UpdateLabel();
        }
    };
    sink.onKey = [self](TextEntryKey key) {
        InputField* f = self.Get();
        if (!f) return;
        if (key == TextEntryKey::Backspace) {
            // Committed text is left alone while a composition is open.
            if (!f->m_Composition.empty() || f->m_Text.empty()) return;
            PopUtf8(f->m_Text);
            f->Changed(true);
        } else {
            f->End(key == TextEntryKey::Escape);
        }
    };
    sink.onEnd = [self] {
        if (InputField* f = self.Get()) {
            f->m_Session = 0;
            f->End(false);
        }
    };
    Rect area{};
    if (const RectTransform* rt = rectTransform()) {
        const Rect b = rt->WorldBounds();
        // World y runs up, the area's y down from the top: on a screen 1000 high, a field with its
        // top edge at 850 gets y = 150.
        area = {b.x, static_cast<float>(Screen::height()) - b.yMax(), b.width, b.height};
    }
    m_Session = TextEntry::Begin(std::move(sink), area);
    if (EventSystem::currentSelectedGameObject() != gameObject())
        EventSystem::SetSelectedGameObject(gameObject());
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    End(false);
}

void InputField::End(bool canceled) {
    if (!m_Focused) return;
    // Cleared before TextEntry::End, so that if that call raises onEnd, the nested End returns at
    // once.
    m_Focused = false;
    const std::uint64_t session = m_Session;
    m_Session = 0;
    TextEntry::End(session);
    // An unfinished composition is discarded, not added to m_Text.
    m_Composition.clear();
    // A cancel that alters the text raises onValueChanged with the restored text, then onEndEdit.
    if (canceled && m_Text != m_OriginalText) {
        m_Text = m_OriginalText;
        Changed(true);
    } else {
        UpdateLabel();
    }
    onEndEdit.Invoke(m_Text);
}

void InputField::OnPointerClick(PointerEventData& e) {
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine
