#pragma once
// Input widgets: the number chooser with - and + buttons, the draggable cells of a group, and the
// placeholder of an input field.
//
// InputRangeUIBehaviour keeps a value inside [min, max], shows it as a number, a localized label
// or an icon, and with a hold delay repeats its step while a button is held, faster the longer it
// is held (one repeat never moves more than `limitK` steps).
//
// DragDropElementUIBehaviour: the dragged element follows the pointer and the other members of
// its group trail behind it against the direction of the movement; a release inside the drop area
// succeeds and every member jumps home, otherwise every member glides home with a critically
// damped spring.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/event_system.h"
#include "game/records/records.h"

namespace engine {
class Animation;
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

namespace engine {
class OnScreenKeyboard;
}

namespace farm {

class ItemCountElementUIBehaviour;
class ItemProgressElementUIBehaviour;
class TargetUIBehaviour;

// A thin wrapper over the on-screen keyboard for the co-op chat, which polls it every frame.
class ScreenKeyboard {
public:
    // Opens the keyboard with empty text.
    void Open();
    static bool visible();
    bool isDone() const;
    const std::string& text() const;
    static bool isOnGUIEnabled() { return s_IsOnGUIEnabled; }
    // Also switches the window manager's debug curtain image on or off.
    static void SetOnGUIEnabled(bool value);

private:
    std::shared_ptr<engine::OnScreenKeyboard> m_Keyboard;
    static inline bool s_IsOnGUIEnabled = false;
};

class InputRangeUIBehaviour : public engine::Behaviour {
public:
    enum class DefaultValue { Min = 0, Start = 1, Middle = 2, Max = 3 };

    InputRangeUIBehaviour() = default;
    InputRangeUIBehaviour(const InputRangeUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    int start = 0;
    int step = 2;
    DefaultValue defaultValue = DefaultValue::Min;
    bool hasX = false;
    bool hasGrayscale = false;
    bool onlyValue = false;
    engine::Ref<engine::Image> itemImage;
    // Repeat interval of press-and-hold in seconds; 0: plain clicks.
    float delay = 0;
    // Cap of one repeat step as a multiple of `step`.
    float limitK = 5;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> itemText;
    engine::Ref<engine::Button> decButton;
    engine::Ref<engine::Button> incButton;
    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Button> itemImageButton;
    // The item cell that shows the chosen item and value.
    engine::Ref<ItemCountElementUIBehaviour> itemCountElementUIBehaviour;
    std::function<void(int)> OnValueChanged;

    void Initialize();
    void Set(int min, int max);
    void SetKeys(const std::vector<std::string>& keys);
    void SetIcons(const std::vector<std::string>& icons);
    const std::optional<std::string>& nameId() const { return m_NameId; }
    void SetNameId(std::optional<std::string> id);
    const std::optional<std::string>& prevNameId() const { return m_PrevNameId; }
    int inputValue() const { return m_InputValue; }
    void SetInputValue(int v);
    int prevValue() const { return m_PrevValue; }
    // The chosen item: the name id (empty when none is set) and the value.
    records::Item item() const { return records::Item(m_NameId.value_or(std::string()), m_InputValue); }
    int min() const { return m_Min; }
    int max() const { return m_Max; }
    // One step at hold time t; `up` for the + button.
    void StepAt(float t, bool up);

private:
    void OnHold(float t, bool up);
    // New bounds and the value by `defaultValue`, with the lists as they stand.
    void ApplyRange(int min, int max);

    int m_Step = 0;
    std::optional<std::string> m_PrevNameId;
    std::optional<std::string> m_NameId;
    int m_PrevValue = 0;
    int m_InputValue = 0;
    int m_Min = 0;
    int m_Max = 0;
    float m_ClickTS = 0;
    std::vector<std::string> m_Keys;
    std::vector<std::string> m_Icons;
};

class DragDropElementUIBehaviour : public engine::Behaviour,
                                   public engine::IPointerDownHandler,
                                   public engine::IPointerUpHandler,
                                   public engine::IBeginDragHandler,
                                   public engine::IDragHandler,
                                   public engine::IEndDragHandler {
public:
    enum class State { None = 0, Drag = 1, Move = 2, Auto = 3 };

    DragDropElementUIBehaviour() = default;
    DragDropElementUIBehaviour(const DragDropElementUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    float offset = 60;
    float time = 0.1f;
    float flyTime = 0.5f;
    engine::Ref<engine::RectTransform> dropArea;
    engine::Ref<engine::RectTransform> moveArea;
    // The requirement cell it belongs to; its item's icon flies to `moveArea` after a drop.
    engine::Ref<ItemProgressElementUIBehaviour> itemProgressElementUIBehaviour;
    bool isLastDrop = false;

    std::function<void()> OnHintShow;
    std::function<bool()> IsInteractableCheckMethod;
    std::function<void(DragDropElementUIBehaviour*)> BeginCallback;
    std::function<void(DragDropElementUIBehaviour*)> DragCallback;
    std::function<bool(DragDropElementUIBehaviour*)> EndActionCheckMethod;
    std::function<void()> MoveCallback;

    // Joins the group (a group of itself when none is given) under its number.
    void Initialize(int number,
                    std::shared_ptr<std::vector<engine::Ref<DragDropElementUIBehaviour>>> group = nullptr);
    void ResetDefaultPosition(bool resetMove);
    void TryReset();
    int number() const { return m_Number; }
    bool canDrop() const { return m_CanDrop; }
    bool isDraging() const { return m_State == State::Drag; }
    bool isIdle() const { return m_State == State::None; }
    State state() const { return m_State; }
    engine::Vector2 goal() const { return m_MovePosition; }
    engine::Vector2 home() const { return m_DefaultPosition; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void LateUpdate() override;

private:
    engine::Vector2 worldPosition() const;
    void SetWorldPosition(engine::Vector2 p);
    void RewindAnimation();

    State m_State = State::None;
    int m_Number = 0;
    bool m_CanDrop = false;
    engine::Vector2 m_MovePosition{};
    engine::Vector2 m_DefaultPosition{};
    engine::Vector2 m_Velocity{};
    std::shared_ptr<std::vector<engine::Ref<DragDropElementUIBehaviour>>> m_Array;
    int m_ActiveCount = 0;
    engine::Ref<engine::Animation> m_Animation;
};

// Shows the input field's placeholder only while the field is empty and not being edited.
class PlaceholderUIBehaviour : public engine::Behaviour {
public:
    PlaceholderUIBehaviour() = default;
    PlaceholderUIBehaviour(const PlaceholderUIBehaviour& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::GameObject> placeholder;

    void Update() override;
};

}  // namespace farm
