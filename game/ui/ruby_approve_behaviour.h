#pragma once
// RubyApproveBehaviour: the two-tap confirmation on a button that spends rubies.
//
// While the player's ruby confirmation setting is on, the first tap only arms the button: it shows
// the confirmation text rising above the button, plays the button's animation and calls
// OnFirstClick. The next tap (or every tap while the setting is off, or while SkipCheck answers
// true) calls OnSecondClick and disarms.

#include <functional>
#include <memory>

#include "engine/core/game_object.h"

namespace engine {
class Button;
class Template;
}  // namespace engine

namespace farm {

class FlyingTextBehaviour;

class RubyApproveBehaviour : public engine::Behaviour {
public:
    static constexpr const char* APPROVE_TEXT_KEY = "RUBY_APPROVE_TEXT";

    RubyApproveBehaviour() = default;
    RubyApproveBehaviour(const RubyApproveBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    // The button it guards.
    engine::Ref<engine::Button> button;
    // The rising text shown on the first tap (an object with a FlyingTextBehaviour); none shows no
    // text.
    std::shared_ptr<const engine::Template> flyingTextTemplate;

    // Stores the callbacks and hooks the button (once; a later call only replaces the callbacks).
    void Initialize(std::function<void()> OnSecondClick, std::function<bool()> SkipCheck = {},
                    std::function<void()> OnFirstClick = {});
    // A tap of the guarded button.
    void OnClick();
    // Disarms a pending first tap and removes its rising text.
    void ResetState();
    bool isArmed() const { return m_IsArmed; }

private:
    std::function<void()> m_OnSecondClick;
    std::function<bool()> m_SkipCheck;
    std::function<void()> m_OnFirstClick;
    bool m_IsArmed = false;
    bool m_IsHooked = false;
    engine::Ref<FlyingTextBehaviour> m_Text;
};

}  // namespace farm
