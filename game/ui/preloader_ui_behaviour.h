#pragma once
// PreloaderUIBehaviour: the loading screen's own component (the start window, UIManager.startUI).
// It shows the logo, which is the English one whatever the language, every time the window shows.

#include "engine/core/game_object.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Image;
}

namespace farm {

class PreloaderUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr const char* LOGO_NAME = "ENGLISH";

    engine::Ref<engine::Image> logo;
    engine::Ref<BaseUIBehaviour> baseUI;

    // Puts the logo sprite into `logo` and makes it visible.
    void Set();
    // Keeps the window base and shows the logo at every show of the window.
    void Initialize(BaseUIBehaviour* base) override;
};

}  // namespace farm
