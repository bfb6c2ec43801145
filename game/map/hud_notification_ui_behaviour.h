#pragma once
// HudNotificationUIBehaviour: the HUD's short toast (a picture and a line of text). A toast set
// while one is on screen only takes the new content and starts its time again; a toast hides by
// itself once it has been up for `time` seconds.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace farm {

class HudNotificationUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    // Seconds a toast stays.
    float time = 3;

    // Stores its window component (the window manager calls it once).
    void Initialize(BaseUIBehaviour* baseUI) override;
    // Shows a toast with the picture (kept when none) and the text.
    void Set(std::shared_ptr<const engine::Sprite> sprite, const std::string& value);

    void Update() override;

    BaseUIBehaviour* baseUI() const { return m_BaseUI.Get(); }
    float timer() const { return m_Timer; }

private:
    engine::Ref<BaseUIBehaviour> m_BaseUI;
    float m_Timer = 0;
};

}  // namespace farm
