#pragma once
// A one-line text input. Tapping it (or selecting it) starts editing: the window's text input
// (with the IME's composition shown in place) feeds it until Return ends the edit, Escape cancels
// it (the text returns to what it was) or another object is selected. Every change raises
// onValueChanged; the end of an edit raises onEndEdit with the final text. The label shows the
// text as typed, never as markup; the placeholder shows while there is no text.

#include <cstdint>
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
public:
    InputField() = default;
    InputField(const InputField& other);
    void OnCloned(const CloneMap& map) override;

    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return m_Text; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Code points allowed; 0 for no limit.
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);

    Text* textComponent() const { return m_TextComponent.Get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return m_Placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    // Editing now (the "in edit" state).
    bool isFocused() const { return m_Focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Append(const std::string& typed);
    void Changed(bool notify);
    void UpdateLabel();
    void End(bool canceled);
    std::string Limited(std::string value) const;

    std::string m_Text;
    std::string m_Composition;
    std::string m_OriginalText;
    int m_CharacterLimit = 0;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    bool m_Focused = false;
    std::uint64_t m_Session = 0;
};

}  // namespace engine
