#pragma once
// The information windows opened from the settings window: the language list, support and
// about. Each returns to the settings window with its back button, keeping the curtain up.
//
// LanguageSettingsUIBehaviour: one prepared button per language below its scroll view; a button
// past the game's languages is hidden, the current language's button shows its check mark (the
// child "Icon" of the button's first child) and does nothing, any other stores its language under
// "lang" and restarts the game, whose next run starts in that language.
//
// SupportUIBehaviour and AboutTheGameUIBehaviour: a title, a description and two buttons that
// open a link of the server's settings in the system browser; the link is read when pressed.

#include <string>

#include "engine/core/game_object.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Button;
class ScrollRect;
class Text;
}  // namespace engine

namespace farm {

class LanguageSettingsUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr const char* CHECK_MARK_NAME = "Icon";

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Text> title;
    engine::Ref<BaseUIBehaviour> baseUI;

    void Initialize(BaseUIBehaviour* baseUI) override;
    // Stores the language under "lang", saves the store at once and restarts the game.
    static void ClickHandler(const std::string& sname);
};

class SupportUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> facebookButton;
    engine::Ref<engine::Button> faqButton;
    engine::Ref<BaseUIBehaviour> baseUI;

    void Initialize(BaseUIBehaviour* baseUI) override;
};

class AboutTheGameUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> termsButton;
    engine::Ref<engine::Button> policyButton;
    engine::Ref<BaseUIBehaviour> baseUI;

    void Initialize(BaseUIBehaviour* baseUI) override;
};

}  // namespace farm
