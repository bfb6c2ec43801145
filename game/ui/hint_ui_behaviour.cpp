/*
 * Fills the tooltip and places it over its target. Both ways of showing it go through Open, which
 * stores the target, switches the object on, sets the texts and rebuilds the layout.
 * UpdatePosition comes after that because it reads the panel's resulting height and width. Update
 * then repeats the placement with the stored target and width flag.
 */
#include "game/ui/hint_ui_behaviour.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/ui/layouts.h"

namespace farm {

void HintUIBehaviour::OnCloned(const engine::CloneMap& map) {
    rectTransform = map.Remap(rectTransform);
    m_TargetRectTransform = map.Remap(m_TargetRectTransform);
    for (auto& t : textUIs) t = map.Remap(t);
}

LocalizationManager* HintUIBehaviour::localization() const {
    return LocalizationManager::Singleton();
}

void HintUIBehaviour::Activate(const std::string& name_id, engine::RectTransform* target) {
    // Without a localization manager the raw id is the title and the description stays empty,
    // which hides its field.
    std::string title = name_id, description;
    if (LocalizationManager* loc = localization()) {
        title = loc->GetText(name_id).value_or(LocalizationManager::MissingText(name_id));
        if (MainManager::IsNameType(name_id, {"material", "recipe", "fruit", "agro"}))
            description = loc->GetHint(name_id).value_or(LocalizationManager::MissingText("hint_" + name_id));
    }
    Open(title, description, target);
    UpdatePosition();
}

void HintUIBehaviour::ActivateCustomText(const std::string& title, const std::string& description,
                                         engine::RectTransform* target, bool isCheckScreenWidth) {
    Open(title, description, target);
    // Set before UpdatePosition, which chooses its placement by this flag.
    isCheckWidthConstraints = isCheckScreenWidth;
    UpdatePosition();
}

void HintUIBehaviour::Open(const std::string& title, const std::string& description,
                           engine::RectTransform* target) {
    m_TargetRectTransform = target;
    gameObject()->SetActive(true);
    SetTexts({title, description});
    if (engine::RectTransform* rt = rectTransform.Get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void HintUIBehaviour::Deactivate() {
    gameObject()->SetActive(false);
    // Activate does not set this flag, so it is cleared here to keep it from carrying over to the
    // next item tooltip.
    isCheckWidthConstraints = false;
}

void HintUIBehaviour::SetTexts(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < textUIs.size(); ++i) {
        engine::Text* field = textUIs[i].Get();
        if (!field) continue;
        // A field with no matching entry gets an empty string and hides, so no text from an
        // earlier tooltip remains visible.
        std::string s = i < texts.size() ? texts[i] : std::string();
        field->gameObject()->SetActive(!s.empty());
        if (s.empty()) continue;
        if (i == 0)
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
        field->SetText(s);
    }
}

void HintUIBehaviour::UpdatePosition() {
    engine::RectTransform* self = rectTransform.Get();
    engine::RectTransform* target = m_TargetRectTransform.Get();
    // With either rectangle gone the tooltip keeps its last position.
    if (!self || !target) return;
    float offsetY = 0;
    if (MainManager* main = MainManager::Singleton()) offsetY = main->settings.hint.ref_px_offset_y;
    // Half of each height plus the gap, in canvas units: a gap of 10 with heights 100 and 60 gives
    // 90. At a scale factor of 2 the tooltip moves 180 in world units.
    const float d = offsetY + (target->rect().height + self->rect().height) / 2;
    engine::Canvas* canvas = self->gameObject()->GetComponentInParent<engine::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    const float f = canvas ? canvas->scaleFactor() : 1.0f;
    const engine::Vector3 tp = target->position();
    if (!isCheckWidthConstraints) {
        // The target's up direction in the world.
        const engine::Vector3 up = target->localToWorldMatrix().MultiplyVector({0, 1, 0});
        const float len = up.Magnitude();
        // A target scaled to zero has no up direction; the world's up replaces it and avoids a
        // division by zero.
        const engine::Vector3 dir = len > 0 ? up / len : engine::Vector3(0, 1, 0);
        self->SetPosition(tp + dir * (d * f));
        KeepOnScreen(self->transform(), self);
        return;
    }
    float canvasWidth = 0;
    if (canvas)
        if (auto* crt = canvas->GetComponent<engine::RectTransform>()) canvasWidth = crt->rect().width;
    // The furthest right the tooltip's centre may go: a canvas 1000 wide and a panel 200 wide at
    // scale 2 give (1000 - 100) * 2 = 1800, which puts the panel's right edge at 2000.
    const float limit = (canvasWidth - self->rect().width / 2) * f;
    // This branch moves straight up in world y, whatever the target's rotation, and limits x only
    // on the right.
    self->SetPosition({std::min(tp.x, limit), tp.y + d * f, 0});
    KeepOnScreen(self->transform(), self);
}

void HintUIBehaviour::Update() {
    UpdatePosition();
}

}  // namespace farm
