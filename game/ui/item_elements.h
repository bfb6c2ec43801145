#pragma once
// Item cells.
//
// ItemCountElementUIBehaviour shows an item with its icon, count, name and price, and can buy it on
// the spot. ItemProgressElementUIBehaviour shows a have/need requirement coloured by whether the
// player has enough, with a button that buys the missing amount for rubies and a use button. Both
// guide the player to where the item comes from on a tap, and a press that just showed the item's
// tooltip does not also count as a tap. A ruby confirmation on a cell buys on its second tap.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "game/core/store_manager.h"
#include "game/records/records.h"
#include "game/ui/hud_face.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace farm {

class DragDropElementUIBehaviour;
class RubyApproveBehaviour;
class TargetUIBehaviour;

// Whether tapping an item guides the player to where it comes from.
bool CanGuideTo(const std::string& name_id);

class ItemCountElementUIBehaviour : public engine::Behaviour {
public:
    ItemCountElementUIBehaviour() = default;
    ItemCountElementUIBehaviour(const ItemCountElementUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<engine::GameObject> mark;
    engine::Ref<TargetUIBehaviour> itemTargetUIBehaviour;
    bool plusses = false;
    bool muteX = false;
    bool show = false;
    // A ruby count shows the icon of the ruby pack nearest to it.
    bool extendedRubiesIcons = false;
    // The window sends the purchase, not the cell.
    bool merge = false;
    // The price is the item's instant ruby price.
    bool instant = false;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> itemBackground;
    engine::Ref<engine::Image> itemBackgroundNotButton;
    engine::Ref<engine::Button> itemButton;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> buyText;
    std::string countKey;

    std::function<void()> OnBuy;
    std::function<void()> OnClick;
    std::function<void(ItemCountElementUIBehaviour*, const records::Item&)> OnUpdateText;

    void Awake() override;
    const std::optional<records::Item>& item() const { return m_Item; }
    // Shows the item (none hides the cell) and forgets a pack shown before.
    void SetItem(std::optional<records::Item> it);
    const std::optional<StoreManager::ResourcePack>& resourcePack() const { return m_ResourcePack; }
    // Shows the pack's resource item, priced and named as the pack, with its count text shown.
    void SetResourcePack(const StoreManager::ResourcePack& pack);
    // The pack's name id when a pack is shown, else the item's; none without either.
    std::optional<std::string> nameId() const;
    // Where a flying icon of the shown item starts; none without an item.
    std::optional<HudFace::Icon> icon() const;
    // The name id whose icon the cell shows.
    const std::string& iconNameId() const { return m_IconNameId; }
    int rubies() const { return m_Rubies; }
    bool canShow() const { return m_CanShow; }
    void Buy();
    void OnItemClick();
    // The hold on the item: its tooltip, and the release that ends the hold does not count as a tap.
    void OnHintShowHandler();
    // The item's tooltip above the item's look (its icon without one); it stays until the next
    // press on an item or until it is put away. Nothing without an item.
    void ShowTooltip();

private:
    void ShowItem(std::optional<records::Item> it);

    int m_Rubies = 0;
    std::string m_IconNameId;
    std::optional<StoreManager::ResourcePack> m_ResourcePack;
    std::optional<records::Item> m_Item;
    bool m_CanShow = false;
    bool m_IsHint = false;
};

class ItemProgressElementUIBehaviour : public engine::Behaviour {
public:
    enum class ColorFill { None = 0, Missing = 1, Full = 2 };

    ItemProgressElementUIBehaviour() = default;
    ItemProgressElementUIBehaviour(const ItemProgressElementUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<engine::GameObject> mark;
    engine::Ref<TargetUIBehaviour> itemTargetUIBehaviour;
    engine::Ref<DragDropElementUIBehaviour> dragDropElementUIBehaviour;
    bool show = true;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> itemBackground;
    engine::Ref<engine::Text> itemText;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> buyText;
    engine::Ref<engine::Button> itemButton;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Button> useButton;
    bool split = false;
    ColorFill colorFill = ColorFill::None;
    int textDelimiterLength = 8;
    int defaultIconSize = 0;
    int number = 0;
    // Subtracted from the owned count.
    int hasDec = 0;
    std::optional<records::Item> needItem;

    std::function<void()> OnBuy;
    std::function<void(const std::string&)> OnFailedBuy;
    std::function<void(ItemProgressElementUIBehaviour*)> OnUse;
    std::function<void()> OnClick;

    void Awake() override;
    const std::optional<records::Item>& item() const { return m_Item; }
    void SetItem(std::optional<records::Item> it);
    int needRubies() const;
    bool hasNeedRubies() const;
    int rubyCount() const { return m_RubyCount; }
    bool canShow() const { return m_CanShow; }
    // Shows or hides the count text, the mark, the item text, the item and buy buttons and the
    // ruby confirmation's button together.
    void SetActive(bool value);
    void Buy();
    void OnItemClick();
    void OnHintShowHandler(engine::RectTransform* target);

private:
    bool m_CanShow = false;
    int m_RubyCount = 0;
    std::optional<records::Item> m_Item;
    bool m_IsHint = false;
};

}  // namespace farm
