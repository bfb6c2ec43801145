/*
 * Turns button, pointer and keyboard input into values and movement. In the number chooser, new
 * ranges, lists and steps all end in SetInputValue, which clamps the value, refreshes the widgets
 * and then informs the listener. The members of a drag group share one vector: the dragged member
 * writes states and goals into the others, and each member's LateUpdate moves it toward its own
 * goal. A member needs Initialize before its first drag, because that call supplies the vector.
 * The keyboard wrapper and the placeholder switch stand on their own.
 */
#include "game/ui/input_range_ui_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_entry.h"
#include "game/core/asset_lookup.h"
#include "game/core/audio_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/tutorial_face.h"
#include "game/records/statics.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/hud_face.h"
#include "game/ui/item_elements.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

using engine::Vector2;

namespace {

// Falls back to the key itself when there is no LocalizationManager, and to the manager's
// missing-text form when the key has no translation.
std::string Localized(const std::string& key) {
    LocalizationManager* loc = LocalizationManager::Singleton();
    return loc ? loc->GetText(key).value_or(LocalizationManager::MissingText(key)) : key;
}

}  // namespace

// --- ScreenKeyboard ---------------------------------------------------------------------------------

void ScreenKeyboard::Open() {
    m_Keyboard = engine::OnScreenKeyboard::Open();
}
bool ScreenKeyboard::visible() {
    return engine::OnScreenKeyboard::visible();
}
bool ScreenKeyboard::isDone() const {
    // False before Open as well, so a caller that polls needs no separate test for a keyboard that
    // was not opened.
    return m_Keyboard && m_Keyboard->status() == engine::OnScreenKeyboard::Status::Done;
}
void ScreenKeyboard::SetOnGUIEnabled(bool value) {
    // The flag is stored even if there is no UIManager or curtain, so isOnGUIEnabled answers the
    // same either way.
    s_IsOnGUIEnabled = value;
    if (UIManager* ui = UIManager::Singleton())
        if (engine::Image* curtain = ui->curtainDebug.Get()) curtain->SetEnabled(value);
}

const std::string& ScreenKeyboard::text() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string empty;
    return m_Keyboard ? m_Keyboard->text() : empty;
}

// --- InputRangeUIBehaviour ---------------------------------------------------------------------------

InputRangeUIBehaviour::InputRangeUIBehaviour(const InputRangeUIBehaviour& other)
    : engine::Behaviour(other),
      start(other.start),
      step(other.step),
      defaultValue(other.defaultValue),
      hasX(other.hasX),
      hasGrayscale(other.hasGrayscale),
      onlyValue(other.onlyValue),
      itemImage(other.itemImage),
      delay(other.delay),
      limitK(other.limitK),
      text(other.text),
      itemText(other.itemText),
      decButton(other.decButton),
      incButton(other.incButton),
      actionButton(other.actionButton),
      itemImageButton(other.itemImageButton),
      itemCountElementUIBehaviour(other.itemCountElementUIBehaviour) {}

// The copy constructor carries over the configuration but not the range, value, item, lists or
// OnValueChanged, so a clone starts with those at their defaults. The copied references still name
// the source's widgets until they are remapped here; a reference added to the class belongs in
// both places.
void InputRangeUIBehaviour::OnCloned(const engine::CloneMap& map) {
    itemImage = map.Remap(itemImage);
    text = map.Remap(text);
    itemText = map.Remap(itemText);
    decButton = map.Remap(decButton);
    incButton = map.Remap(incButton);
    actionButton = map.Remap(actionButton);
    itemImageButton = map.Remap(itemImageButton);
    itemCountElementUIBehaviour = map.Remap(itemCountElementUIBehaviour);
}

void InputRangeUIBehaviour::Initialize() {
    engine::Ref<InputRangeUIBehaviour> self(this);
    for (bool up : {false, true}) {
        engine::Button* button = (up ? incButton : decButton).Get();
        if (!button) continue;
        // The wiring is chosen once, from the delay at this moment. Switching the delay between
        // zero and non-zero afterwards does not change how the buttons react.
        if (delay == 0) {
            button->onClick.AddListener([self, up] {
                if (InputRangeUIBehaviour* r = self.Get()) r->StepAt(0, up);
            });
            continue;
        }
        // Holding is reported by the button's target graphic, not by its click event, so a graphic
        // of another type leaves this button without any action; the loop goes on to the other
        // one.
        auto* target = dynamic_cast<TargetUIBehaviour*>(button->targetGraphic());
        if (!target) {
            engine::Log::Error("InputRangeUIBehaviour ", gameObject()->name,
                               ": a held button needs a TargetUIBehaviour as its target graphic");
            continue;
        }
        target->OnHoldAction = [self, up](float t) {
            if (InputRangeUIBehaviour* r = self.Get()) r->OnHold(t, up);
        };
    }
    // With a hold delay the item's picture is a door to where the item comes from.
    if (delay != 0)
        if (engine::Button* picture = itemImageButton.Get())
            picture->onClick.AddListener([self] {
                // The item is read at the click, so the help shown is for the latest SetNameId,
                // with an empty name when no item is set.
                InputRangeUIBehaviour* r = self.Get();
                if (r == nullptr) return;
                if (UIManager* ui = UIManager::Singleton()) ui->Hide(UIManager::QUE_DEFAULT);
                if (TutorialFace* tutorial = TutorialFace::Singleton())
                    tutorial->ShowHelp(r->m_NameId.value_or(std::string()));
            });
}

void InputRangeUIBehaviour::OnHold(float t, bool up) {
    // Time 0 is the press itself and steps at once. After that a step is due when a full delay has
    // passed since the last one: with a delay of 0.5 and a step at 1.0, the next comes at the
    // first report from 1.5 on.
    if (t == 0 || t >= m_ClickTS + delay) StepAt(t, up);
}

// The step grows by one `step` for each further delay held. With step 2, delay 0.5 and limitK 5, t
// = 0 and t = 0.5 move by 2, t = 1.0 by 4 and t = 1.5 by 6; t = 3.0 would give 12 but is capped at
// 10.
void InputRangeUIBehaviour::StepAt(float t, bool up) {
    m_ClickTS = t;
    // With plain clicks (no delay) every step is one `step`.
    const float extra = delay > 0 ? std::max(t - delay, 0.0f) / delay * static_cast<float>(step) : 0.0f;
    // m_Step keeps the uncapped size; the cap applies to `change` alone. The cast drops fractions,
    // so a step grows in whole units.
    m_Step = step + static_cast<int>(extra);
    const int change = std::min(m_Step, static_cast<int>(limitK * static_cast<float>(step)));
    SetInputValue(m_InputValue + (up ? change : -change));
}

// Dropping both lists returns the display to plain numbers; a list left over from SetKeys or
// SetIcons would otherwise still be indexed by the new value.
void InputRangeUIBehaviour::Set(int min, int max) {
    m_Keys.clear();
    m_Icons.clear();
    ApplyRange(min, max);
}

// The bounds must be set before the value, because SetInputValue clamps against them. Each call
// reports the value through OnValueChanged, even if it comes out the same as before.
void InputRangeUIBehaviour::ApplyRange(int min, int max) {
    m_Min = min;
    m_Max = max;
    switch (defaultValue) {
        case DefaultValue::Min:
            SetInputValue(min);
            break;
        case DefaultValue::Start:
            // Only the upper bound is applied here; a start below min is raised by SetInputValue.
            SetInputValue(std::min(start, max));
            break;
        case DefaultValue::Middle:
            // The cast rounds toward zero: for 1 to 10 the middle is 5.5 and the value becomes 5.
            SetInputValue(static_cast<int>((max - min) * 0.5 + min));
            break;
        case DefaultValue::Max:
            SetInputValue(max);
            break;
    }
}

// The list is in place before the value is first shown, so no number is ever shown for it.
void InputRangeUIBehaviour::SetKeys(const std::vector<std::string>& keys) {
    m_Icons.clear();
    m_Keys = keys;
    // The value is an index into the list, so three keys give the range 0 to 2. An empty list
    // gives 0 to -1, which SetInputValue holds at 0.
    ApplyRange(0, static_cast<int>(keys.size()) - 1);
}

// Icons replace the sprite of itemImage, while the text keeps showing the number, since no keys
// are left to take its place.
void InputRangeUIBehaviour::SetIcons(const std::vector<std::string>& icons) {
    m_Keys.clear();
    m_Icons = icons;
    ApplyRange(0, static_cast<int>(icons.size()) - 1);
}

// Updates the picture and the name but not the item cell, which is refilled in SetInputValue.
// Setting the item before the range therefore lets the cell show the new item at once.
void InputRangeUIBehaviour::SetNameId(std::optional<std::string> id) {
    m_PrevNameId = m_NameId;
    m_NameId = std::move(id);
    if (engine::Image* image = itemImage.Get()) {
        image->gameObject()->SetActive(m_NameId.has_value());
        if (m_NameId) image->SetSprite(AssetLookup::LoadSpriteIcon(*m_NameId));
    }
    if (engine::Text* t = itemText.Get()) {
        t->gameObject()->SetActive(m_NameId.has_value());
        if (m_NameId) t->SetText(Localized(*m_NameId));
    }
}

void InputRangeUIBehaviour::SetInputValue(int v) {
    // Recorded on every call, also when the value stays the same, so after a repeated value
    // prevValue equals inputValue.
    m_PrevValue = m_InputValue;
    // An empty range (max below min) holds the minimum.
    m_InputValue = v > m_Max ? m_Max : v;
    // The minimum is tested last and so wins: with a range of 0 to -1, a value of 0 first drops to
    // -1 and then returns to 0.
    if (m_InputValue < m_Min) m_InputValue = m_Min;
    const auto index = static_cast<size_t>(m_InputValue);
    // A negative value would turn into a huge index in the cast above, so the sign is tested on
    // the int itself.
    const bool inList = m_InputValue >= 0;
    if (engine::Image* image = itemImage.Get(); image && !m_Icons.empty() && inList && index < m_Icons.size())
        image->SetSprite(AssetLookup::LoadSpriteIcon(m_Icons[index]));
    if (engine::Text* t = text.Get()) {
        // Keys take precedence over the number formats, then onlyValue over hasX. For value 3 of
        // 10 the formats give "3", "x3" and "3/10".
        if (!m_Keys.empty()) {
            t->SetText(m_InputValue >= 0 && index < m_Keys.size() ? Localized(m_Keys[index]) : std::string());
        } else if (onlyValue) {
            t->SetText(std::to_string(m_InputValue));
        } else if (hasX) {
            t->SetText("x" + std::to_string(m_InputValue));
        } else {
            t->SetText(std::to_string(m_InputValue) + "/" + std::to_string(m_Max));
        }
    }
    if (m_NameId)
        if (ItemCountElementUIBehaviour* cell = itemCountElementUIBehaviour.Get())
            cell->SetItem(records::Item(*m_NameId, m_InputValue));
    if (hasGrayscale) {
        if (engine::Button* b = decButton.Get()) b->SetInteractable(m_InputValue > m_Min);
        if (engine::Button* b = incButton.Get()) b->SetInteractable(m_InputValue < m_Max);
        // The action button is off at the minimum, so the lowest value counts as nothing chosen.
        if (engine::Button* b = actionButton.Get()) b->SetInteractable(m_InputValue > m_Min);
    }
    // Comes last, so a listener already sees the clamped value and refreshed widgets.
    if (OnValueChanged) OnValueChanged(m_InputValue);
}

// --- DragDropElementUIBehaviour ----------------------------------------------------------------------

DragDropElementUIBehaviour::DragDropElementUIBehaviour(const DragDropElementUIBehaviour& other)
    : engine::Behaviour(other),
      offset(other.offset),
      time(other.time),
      flyTime(other.flyTime),
      dropArea(other.dropArea),
      moveArea(other.moveArea),
      itemProgressElementUIBehaviour(other.itemProgressElementUIBehaviour) {}

// Number, group, animation and callbacks are not copied to a clone, so it has to be given its own
// Initialize and callbacks before it can be dragged.
void DragDropElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    dropArea = map.Remap(dropArea);
    moveArea = map.Remap(moveArea);
    itemProgressElementUIBehaviour = map.Remap(itemProgressElementUIBehaviour);
}

void DragDropElementUIBehaviour::Initialize(
    int number, std::shared_ptr<std::vector<engine::Ref<DragDropElementUIBehaviour>>> group) {
    m_Array =
        group ? std::move(group) : std::make_shared<std::vector<engine::Ref<DragDropElementUIBehaviour>>>();
    // A second Initialize with the same group does not enter the element twice, which would have
    // it counted twice in m_ActiveCount.
    if (std::find(m_Array->begin(), m_Array->end(), engine::Ref<DragDropElementUIBehaviour>(this)) ==
        m_Array->end())
        m_Array->emplace_back(this);
    m_Number = number;
    m_Animation = gameObject()->GetComponentInChildren<engine::Animation>(true);
}

Vector2 DragDropElementUIBehaviour::worldPosition() const {
    const engine::Vector3 p = transform()->position();
    return {p.x, p.y};
}

void DragDropElementUIBehaviour::SetWorldPosition(Vector2 p) {
    // Keeps the depth, as dragging works in two dimensions.
    const float z = transform()->position().z;
    transform()->SetPosition({p.x, p.y, z});
}

// Home is the place where the anchored position is zero. The element is put there for a moment to
// read the world position and then put back, so with resetMove false it does not move. Without a
// RectTransform, home is simply where it stands.
void DragDropElementUIBehaviour::ResetDefaultPosition(bool resetMove) {
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        const Vector2 saved = rt->anchoredPosition();
        rt->SetAnchoredPosition({0, 0});
        m_DefaultPosition = worldPosition();
        rt->SetAnchoredPosition(saved);
    } else {
        m_DefaultPosition = worldPosition();
    }
    if (!resetMove) return;
    SetWorldPosition(m_DefaultPosition);
    m_MovePosition = m_DefaultPosition;
    m_Velocity = {};
    // Only a glide home is ended here; a member in Drag or Auto keeps its state and goes on
    // following its goal.
    if (m_State == State::Move) m_State = State::None;
}

// Sends this one element home at once from any active state. Later OnDrag and OnEndDrag calls of
// the same gesture then return early, because the state is no longer Drag.
void DragDropElementUIBehaviour::TryReset() {
    if (isIdle()) return;
    SetWorldPosition(m_DefaultPosition);
    m_MovePosition = m_DefaultPosition;
    m_Velocity = {};
    m_State = State::None;
}

void DragDropElementUIBehaviour::RewindAnimation() {
    if (engine::Animation* a = m_Animation.Get()) {
        a->Rewind();
        // Sampling applies the rewound pose before the animation stops, so the element is not left
        // in the middle of its press animation.
        a->Sample();
        a->Stop();
    }
}

void DragDropElementUIBehaviour::OnPointerDown(engine::PointerEventData&) {
    if (OnHintShow) OnHintShow();
    if (AudioManager* audio = AudioManager::Singleton(); audio && audio->isInitialized())
        audio->Play("ui_click", 0);
    if (engine::Animation* a = m_Animation.Get()) a->Play();
}

void DragDropElementUIBehaviour::OnPointerUp(engine::PointerEventData&) {
    if (HintUIBehaviour* hint = HintUIBehaviour::Singleton()) hint->Deactivate();
    RewindAnimation();
}

void DragDropElementUIBehaviour::OnBeginDrag(engine::PointerEventData&) {
    // A refused drag leaves the state at None, and that is what makes OnDrag and OnEndDrag ignore
    // the rest of the gesture.
    if (!isIdle() || (IsInteractableCheckMethod && !IsInteractableCheckMethod())) return;
    if (HintUIBehaviour* hint = HintUIBehaviour::Singleton()) hint->Deactivate();
    RewindAnimation();
    m_MovePosition = worldPosition();
    // Cleared so that a release without any OnDrag in between does not reuse the result of an
    // earlier drag.
    m_CanDrop = false;
    m_ActiveCount = 0;
    isLastDrop = false;
    for (const auto& ref : *m_Array) {
        DragDropElementUIBehaviour* member = ref.Get();
        if (!member) continue;
        if (member->gameObject()->activeInHierarchy()) ++m_ActiveCount;
        // Home is taken afresh from where each member stands now, so a layout change since the
        // last drag is respected. This relies on the members being at rest.
        member->m_DefaultPosition = member->worldPosition();
        member->m_MovePosition = member->worldPosition();
        member->m_Velocity = {};
        member->m_State = member->m_Number == m_Number ? State::Drag : State::Auto;
    }
    if (BeginCallback) BeginCallback(this);
}

void DragDropElementUIBehaviour::OnDrag(engine::PointerEventData& e) {
    if (m_State != State::Drag) return;
    // Moves the goal, not the element; LateUpdate brings the element after it. The drop test below
    // also uses the goal, so it does not lag behind the pointer.
    m_MovePosition += e.delta;
    const engine::RectTransform* area = dropArea.Get();
    m_CanDrop = area && area->ContainsScreenPoint(m_MovePosition);
    const float length = e.delta.Magnitude();
    const Vector2 dir = length > 0 ? e.delta / length : Vector2{};
    float scale = 1;
    if (engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        scale = canvas->rootCanvas()->scaleFactor();
    for (const auto& ref : *m_Array) {
        DragDropElementUIBehaviour* member = ref.Get();
        if (!member || member == this) continue;
        // Gives the followers their places in the trail, wrapping around the dragged number. With
        // four active members and number 1 dragged, number 2 gets place 1, number 3 place 2 and
        // number 0 place 3. This assumes numbers that run from 0 without gaps.
        const int k =
            member->m_Number > m_Number ? member->m_Number - m_Number : m_ActiveCount - 1 - member->m_Number;
        // The offset is scaled by the root canvas: offset 60, place 2 and scale 1.5 put the
        // follower 180 behind. With a zero delta the direction is zero and the followers share the
        // dragged element's goal.
        member->m_MovePosition = m_MovePosition - dir * (offset * static_cast<float>(k) * scale);
    }
    if (DragCallback) DragCallback(this);
}

void DragDropElementUIBehaviour::OnEndDrag(engine::PointerEventData&) {
    if (m_State != State::Drag) return;
    // A set EndActionCheckMethod decides alone and can accept a release outside the drop area. It
    // runs before the states change, so it still sees the drag in progress.
    const bool success = EndActionCheckMethod ? EndActionCheckMethod(this) : m_CanDrop;
    for (const auto& ref : *m_Array)
        if (DragDropElementUIBehaviour* member = ref.Get()) {
            // Every member gets home as its goal whatever the outcome; after a failed drop
            // LateUpdate carries out the glide.
            member->m_State = State::Move;
            member->m_MovePosition = member->m_DefaultPosition;
        }
    if (!success) return;
    isLastDrop = true;
    HudFace* hud = HudFace::Singleton();
    engine::Ref<DragDropElementUIBehaviour> self(this);
    for (const auto& ref : *m_Array) {
        DragDropElementUIBehaviour* member = ref.Get();
        if (member == nullptr) continue;
        const ItemProgressElementUIBehaviour* cell = member->itemProgressElementUIBehaviour.Get();
        engine::RectTransform* target = member->moveArea.Get();
        if (moveArea && cell != nullptr && cell->item() && target != nullptr && hud != nullptr) {
            std::function<void()> arrived;
            // Just the member with number 0 carries the callback, so a group drop does not report
            // once per member. It is MoveCallback of the dragged element that runs, on arrival.
            if (member->m_Number == 0)
                arrived = [self] {
                    DragDropElementUIBehaviour* d = self.Get();
                    if (d != nullptr && d->MoveCallback) d->MoveCallback();
                };
            const engine::Image* icon = cell->itemImage.Get();
            hud->InstateMovingBase(cell->item()->name_id,
                                   icon ? icon->GetComponent<engine::RectTransform>() : nullptr, target, true,
                                   false, true, std::move(arrived), true, flyTime);
        }
        // Comes after the icon's flight has been requested, so that request is made with the icon
        // still where it was released. The state stays Move until the next LateUpdate finds the
        // distance to be zero.
        member->SetWorldPosition(member->m_DefaultPosition);
        member->m_Velocity = {};
    }
}

void DragDropElementUIBehaviour::LateUpdate() {
    if (m_State == State::None) return;
    const float dt = engine::Time::deltaTime();
    Vector2 p = worldPosition();
    // A critically damped spring on each axis, without a speed limit.
    const float T = std::max(0.0001f, time);
    // The floor on T above keeps this division valid for a time of 0. With time 0.1 omega is 20.
    const float omega = 2.0f / T;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 change = p - m_MovePosition;
    const Vector2 q = (m_Velocity + change * omega) * dt;
    m_Velocity = (m_Velocity - q * omega) * e;
    p = m_MovePosition + (change + q) * e;
    // The spring approaches its goal without quite reaching it, so the last unit is skipped. Only
    // Move ends here; Drag and Auto must stay active to follow the next goal.
    if (Vector2::Distance(p, m_MovePosition) < 1) {
        p = m_MovePosition;
        m_Velocity = {};
        if (m_State == State::Move) m_State = State::None;
    }
    SetWorldPosition(p);
}

// --- PlaceholderUIBehaviour --------------------------------------------------------------------------

void PlaceholderUIBehaviour::OnCloned(const engine::CloneMap& map) {
    // The defaulted copy constructor leaves both references on the source's objects, so a clone
    // would otherwise switch the source's placeholder.
    inputField = map.Remap(inputField);
    placeholder = map.Remap(placeholder);
}

void PlaceholderUIBehaviour::Update() {
    engine::InputField* field = inputField.Get();
    engine::GameObject* shown = placeholder.Get();
    // Evaluated every frame from the field's current state, so text set by code is noticed as well
    // as typing.
    if (field && shown) shown->SetActive(!field->isFocused() && field->text().empty());
}

namespace {
// The flag is static and outlives any single keyboard object, so the reset of the game's statics
// switches it and the curtain off again.
const engine::RegisterReset keyboardReset(GameStatics(), "screen keyboard curtain", engine::ResetStage::State,
                                          [] { ScreenKeyboard::SetOnGUIEnabled(false); });
}  // namespace

}  // namespace farm
