/*
 * Guards a button with an armed flag: a tap either arms it and shows the hint, or disarms it and
 * runs the action. Initialize supplies the callbacks and must run before taps have an effect;
 * ResetState lets the owner cancel a pending first tap.
 */
#include "game/ui/ruby_approve_behaviour.h"

#include "engine/anim/animation.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ui_texts.h"

namespace farm {

RubyApproveBehaviour::RubyApproveBehaviour(const RubyApproveBehaviour& other)
    : engine::Behaviour(other), button(other.button), flyingTextTemplate(other.flyingTextTemplate) {}

// Only the button lies inside the cloned object; the text template is a shared asset and stays as
// copied.
void RubyApproveBehaviour::OnCloned(const engine::CloneMap& map) {
    button = map.Remap(button);
}

void RubyApproveBehaviour::Initialize(std::function<void()> OnSecondClick, std::function<bool()> SkipCheck,
                                      std::function<void()> OnFirstClick) {
    m_OnSecondClick = std::move(OnSecondClick);
    m_SkipCheck = std::move(SkipCheck);
    m_OnFirstClick = std::move(OnFirstClick);
    // New callbacks never inherit an armed state, so the next tap counts as a first one.
    m_IsArmed = false;
    if (m_IsHooked) return;
    engine::Button* b = button.Get();
    if (b == nullptr) {
        // m_IsHooked stays false here, so a later Initialize tries again once a button is set.
        engine::Log::Warning("RubyApproveBehaviour ", gameObject()->name, ": no button to guard");
        return;
    }
    m_IsHooked = true;
    engine::Ref<RubyApproveBehaviour> self(this);
    b->onClick.AddListener([self] {
        if (RubyApproveBehaviour* r = self.Get()) r->OnClick();
    });
}

void RubyApproveBehaviour::OnClick() {
    const MainManager* main = MainManager::Singleton();
    const bool approve = main != nullptr && main->myUserInfo.ruby_approve;
    // SkipCheck is asked only when the tap would otherwise arm the button. Without a MainManager
    // the setting counts as off and the tap acts at once.
    if (!m_IsArmed && approve && !(m_SkipCheck && m_SkipCheck())) {
        engine::Button* b = button.Get();
        if (b != nullptr && flyingTextTemplate) {
            const std::string text = UIText(APPROVE_TEXT_KEY);
            engine::GameObject* go = flyingTextTemplate->Instantiate(b->transform()->parent());
            if (auto* flying = go ? go->GetComponent<FlyingTextBehaviour>() : nullptr) {
                const engine::Text* label = flying->textUI.Get();
                flying->Set(text, b->gameObject(), label ? label->fontSize() : 0, 0);
                m_Text = flying;
            } else if (go != nullptr) {
                engine::Log::Warning("RubyApproveBehaviour: the text template has no FlyingTextBehaviour");
                engine::Destroy(go);
            }
        }
        if (b != nullptr)
            if (auto* animation = b->GetComponent<engine::Animation>()) {
                animation->Rewind();
                animation->Play();
            }
        // The button is armed even when no text or animation could be shown, so the second tap is
        // still required.
        m_IsArmed = true;
        if (m_OnFirstClick) m_OnFirstClick();
        return;
    }
    // Disarms before the callback, which therefore finds the button back in its first-tap state.
    ResetState();
    if (m_OnSecondClick) m_OnSecondClick();
}

void RubyApproveBehaviour::ResetState() {
    m_IsArmed = false;
    // The text may have gone by itself in the meantime, hence the check.
    if (FlyingTextBehaviour* text = m_Text.Get()) text->OnEndMove();
    m_Text.Reset();
}

}  // namespace farm
