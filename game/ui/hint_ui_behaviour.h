#pragma once
// HintUIBehaviour: the game's single tooltip, a small panel with a title and a description that
// stands above the element it explains and follows it every frame while shown.

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/ui_records.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace farm {

class LocalizationManager;

class HintUIBehaviour : public engine::Behaviour, public engine::SingletonAccess<HintUIBehaviour> {
public:
    // The tooltip's tuning from the server settings (ui_records.h).
    using Settings = records::HintSettings;

    HintUIBehaviour() = default;
    HintUIBehaviour(const HintUIBehaviour& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::RectTransform> rectTransform;
    // [0] the title, [1] the description.
    std::vector<engine::Ref<engine::Text>> textUIs;
    // Keep the tooltip inside the right screen edge.
    bool isCheckWidthConstraints = false;

    // The tooltip of an item: its name and, for materials, recipes, fruits and crops, its hint.
    void Activate(const std::string& name_id, engine::RectTransform* target);
    void ActivateCustomText(const std::string& title, const std::string& description,
                            engine::RectTransform* target, bool isCheckScreenWidth);
    void Deactivate();
    // Each field shows its text when it is not empty (the title in upper case) and hides otherwise.
    void SetTexts(const std::vector<std::string>& texts);
    void UpdatePosition();
    LocalizationManager* localization() const;

    void Update() override;

private:
    // The element the tooltip explains.
    engine::Ref<engine::RectTransform> m_TargetRectTransform;
    void Open(const std::string& title, const std::string& description, engine::RectTransform* target);
};

}  // namespace farm
