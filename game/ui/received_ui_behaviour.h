#pragma once
// ReceivedUIBehaviour: the generic reward popup.
//
// The scene has two: the window manager's rewardUI, which opens through its queue, and exchangeUI,
// which shows at once outside the queues. A caller fills one with up to as many items as it has
// cells, three texts, an optional picture and a close action. Closing it sends every shown item's
// icon flying to the HUD (top-panel items carry "+count") and then hides the popup, a moment later
// so that the icons leave from visible cells; exchangeUI hides at once. The close acts once per
// showing.
//
// At start-up the popup is filled with placeholders and parked invisible for a few seconds, so its
// icons and layout are built before it is first needed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/records.h"
#include "game/records/shop_records.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class RawImage;
class Text;
struct Texture;
}  // namespace engine

namespace farm {

class ItemCountElementUIBehaviour;

class ReceivedUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    // The parking after Initialize ends after this many seconds unless a Set came first.
    static constexpr float HIDE_AFTER_INIT_DELAY = 3.0f;
    // The close of rewardUI that may lead to the rate-the-game prompt hides after this delay.
    static constexpr float RATE_HIDE_DELAY = 1.0f;
    // Any other close hides after this delay, so the icons leave from visible cells.
    static constexpr float HIDE_DELAY = 0.7f;
    // The icon width the flying icons are given.
    static constexpr float SPREAD_SIZE = 100.0f;

    ReceivedUIBehaviour() = default;
    ReceivedUIBehaviour(const ReceivedUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    // Template fields; every text and the picture are optional.
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> buttonText;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;
    // Set while the start-up parking is to be undone.
    bool isNeedHideAfterInit = false;
    // The close has been handled for this showing.
    bool isOnHide = false;
    records::RateTheGameTrigger triggerType = records::RateTheGameTrigger::None;
    std::function<void()> OnBack;

    // From the window base, once: hooks the close on the back button, collects the cells, fills
    // them with placeholders and parks the window invisible for HIDE_AFTER_INIT_DELAY seconds.
    void Initialize(BaseUIBehaviour* window) override;
    // Fills the popup and shows it: exchangeUI at once, any other through its queue. Items beyond
    // the cells are not shown (logged); a missing text component is skipped.
    void Set(const std::vector<records::Item>& items, const std::string& header,
             const std::string& description, const std::string& button,
             std::shared_ptr<const engine::Texture> texture, bool plusses, std::function<void()> onBack,
             records::RateTheGameTrigger trigger);
    // The back button's handler: flies the icons and hides, once per showing.
    void Close();

    // The item cells below the popup in template order, inactive ones included.
    const std::vector<engine::Ref<ItemCountElementUIBehaviour>>& elements() const { return m_Elements; }

private:
    bool IsExchange() const;
    bool IsReward() const;
    // Runs the action after `seconds` on the window manager, which outlives the popup's hide.
    void After(float seconds, std::function<void()> action);

    std::vector<engine::Ref<ItemCountElementUIBehaviour>> m_Elements;
};

}  // namespace farm
