#pragma once
// UpdateRewardInfoBehaviour: the update-announcement window (UIManager.updateRewardInfoBehaviour).
// The end of the start-up shows it when the server knows a newer client: it says that the new
// version brings a ruby reward, and its button opens the store page. It never closes itself, so
// the game stays behind it.

#include <vector>

#include "engine/core/game_object.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace farm {

class UpdateRewardInfoBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    // Template fields.
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Button> button;
    // Item cells the window carries but does not use.
    std::vector<engine::Ref<engine::GameObject>> m_Elements;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;

    // Keeps the window base, fills the texts at every show and wires the button to Download.
    void Initialize(BaseUIBehaviour* baseUI) override;
    // Opens the store page of the game (settings.google_play_url).
    void Download();

private:
    void SetTexts();
};

}  // namespace farm
