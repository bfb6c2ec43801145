/*
 * Fills and operates two kinds of item cell: one for an item or resource pack on offer, one for a
 * requirement measured against what the player owns. Awake wires the buttons, the ruby
 * confirmation and the tooltip hold; from then on a SetItem or SetResourcePack call refills the
 * cell, and a cell given no item hides itself. The fill stores the ruby price that Buy charges
 * later and the m_CanShow flag that OnItemClick obeys, so both reflect the latest fill. The
 * manager singletons are looked up at each use and tested for null, so a cell still draws without
 * them.
 */
#include "game/ui/item_elements.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/catalogue.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/tutorial_face.h"
#include "game/net/www_manager.h"
#include "game/records/records.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ruby_pack_port.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_faces.h"

namespace farm {

using records::Item;

namespace {

// Three outcomes: the translated text, MissingText(key) when the manager has no text for the key,
// and the bare key when there is no manager.
std::string Localized(const std::string& key) {
    LocalizationManager* loc = LocalizationManager::Singleton();
    return loc ? loc->GetText(key).value_or(LocalizationManager::MissingText(key)) : key;
}

// Rubies per unit of the item; 0 without an instant price.
int InstantPerUnit(const std::string& name_id) {
    StoreManager* store = StoreManager::Singleton();
    if (!store) return 0;
    const StoreManager::Price price = store->GetInstantPrice(name_id);
    // Only the first price entry counts. No store, no price and an empty price list all give 0, so
    // hasNeedRubies can simply test for more than 0.
    return price && !price->empty() ? price->front().count : 0;
}

// Returns what stands between the second and third underscore, or up to the end when there is no
// third: "recipe_crab_net" gives "net" and "a_b_lure_2" gives "lure". With fewer than two
// underscores the result is empty.
std::string ThirdPart(const std::string& name_id) {
    size_t a = name_id.find('_');
    if (a == std::string::npos) return {};
    size_t b = name_id.find('_', a + 1);
    if (b == std::string::npos) return {};
    size_t c = name_id.find('_', b + 1);
    return name_id.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
}

void ShowButton(const engine::Ref<engine::Button>& b, bool v) {
    if (engine::Button* button = b.Get()) button->gameObject()->SetActive(v);
}

// Acts on the confirmation's own button, which may or may not be the cell's buyButton. An empty
// confirmation or an empty button is passed over silently.
void ShowButton(const engine::Ref<RubyApproveBehaviour>& approve, bool v) {
    if (RubyApproveBehaviour* r = approve.Get()) ShowButton(r->button, v);
}

void HideCurrentWindow() {
    if (UIManager* ui = UIManager::Singleton()) ui->Hide(UIManager::QUE_DEFAULT);
}

// Closes the window of queue 0 and points the player at where the item comes from.
void Guide(const std::string& name_id) {
    HideCurrentWindow();
    if (TutorialFace* tutorial = TutorialFace::Singleton()) tutorial->ShowHelp(name_id);
}

// Hooks the cell's Buy on the confirmation's second tap; true when the confirmation guards
// `buyButton` itself, which must then not also buy on a plain click.
template <class Cell>
bool WireRubyApprove(Cell* cell) {
    RubyApproveBehaviour* approve = cell->rubyApproveBehaviour.Get();
    if (approve == nullptr) return false;
    // The callback keeps a Ref and resolves it when it fires, so it does nothing if the cell can
    // no longer be resolved by then.
    engine::Ref<Cell> self(cell);
    approve->Initialize([self] {
        if (Cell* c = self.Get()) c->Buy();
    });
    // A confirmation sitting on some other button returns false, so buyButton still gets its own
    // click handler. The first test keeps two empty references from passing as the same button.
    return approve->button && approve->button.Get() == cell->buyButton.Get();
}

// The icon of an item; with `extended` a ruby count takes the icon of the nearest ruby pack.
std::string IconName(const Item& item, bool extended) {
    if (!extended || item.name_id != MainManager::NAME_ID_RUBY) return item.name_id;
    // The port counts packs from 0 and the icon names count from 1, so index 2 gives the item's
    // name id followed by "_3". A negative index means that no pack was found.
    const int index = engine::Port<RubyPackPort>::Get().RubyPackIndex(item.count);
    if (index < 0) {
        engine::Log::Warning("ItemCountElementUIBehaviour: no ruby pack for the icon of ", item.count,
                             " rubies; the plain ruby icon is shown");
        return item.name_id;
    }
    return item.name_id + "_" + std::to_string(index + 1);
}

}  // namespace

bool CanGuideTo(const std::string& name_id) {
    // These three names are refused outright. A material must also be listed in materials_objects,
    // and is refused while there is no MainManager; other names are accepted without a lookup.
    if (name_id == "coins" || name_id == "ruby" || name_id == "envelop") return false;
    if (MainManager::IsNameType(name_id, {"material"})) {
        MainManager* main = MainManager::Singleton();
        return main && main->tables().materials_objects.ContainsKey(name_id);
    }
    return true;
}

// --- ItemCountElementUIBehaviour ---------------------------------------------------------------------

ItemCountElementUIBehaviour::ItemCountElementUIBehaviour(const ItemCountElementUIBehaviour& other)
    : engine::Behaviour(other),
      rubyApproveBehaviour(other.rubyApproveBehaviour),
      mark(other.mark),
      itemTargetUIBehaviour(other.itemTargetUIBehaviour),
      plusses(other.plusses),
      muteX(other.muteX),
      show(other.show),
      extendedRubiesIcons(other.extendedRubiesIcons),
      merge(other.merge),
      instant(other.instant),
      itemImage(other.itemImage),
      itemBackground(other.itemBackground),
      itemBackgroundNotButton(other.itemBackgroundNotButton),
      itemButton(other.itemButton),
      buyButton(other.buyButton),
      nameText(other.nameText),
      countText(other.countText),
      buyText(other.buyText),
      countKey(other.countKey) {}

// The copy constructor copies the references as they are, still pointing into the source cell;
// here they are swapped for their counterparts in the clone. A new Ref field has to be added in
// both places, or the clone would drive the source's widgets. Callbacks, the shown item and the
// pack are not copied, so a clone starts without them.
void ItemCountElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    rubyApproveBehaviour = map.Remap(rubyApproveBehaviour);
    mark = map.Remap(mark);
    itemTargetUIBehaviour = map.Remap(itemTargetUIBehaviour);
    itemImage = map.Remap(itemImage);
    itemBackground = map.Remap(itemBackground);
    itemBackgroundNotButton = map.Remap(itemBackgroundNotButton);
    itemButton = map.Remap(itemButton);
    buyButton = map.Remap(buyButton);
    nameText = map.Remap(nameText);
    countText = map.Remap(countText);
    buyText = map.Remap(buyText);
}

void ItemCountElementUIBehaviour::Awake() {
    engine::Ref<ItemCountElementUIBehaviour> self(this);
    const bool guarded = WireRubyApprove(this);
    // One route leads from buyButton to Buy: this listener, or the confirmation when it guards the
    // same button. With both in place the first tap would already buy.
    if (engine::Button* b = buyButton.Get(); b && !guarded)
        b->onClick.AddListener([self] {
            if (auto* c = self.Get()) c->Buy();
        });
    // The hold is hooked up only on a cell with an item button, because OnItemClick is what lowers
    // m_IsHint again.
    if (engine::Button* b = itemButton.Get()) {
        b->onClick.AddListener([self] {
            if (auto* c = self.Get()) c->OnItemClick();
        });
        if (TargetUIBehaviour* t = itemTargetUIBehaviour.Get())
            t->OnHintShow = [self] {
                if (auto* c = self.Get()) c->OnHintShowHandler();
            };
    }
}

std::optional<std::string> ItemCountElementUIBehaviour::nameId() const {
    if (m_ResourcePack) return m_ResourcePack->name_id;
    if (m_Item) return m_Item->name_id;
    return std::nullopt;
}

std::optional<HudFace::Icon> ItemCountElementUIBehaviour::icon() const {
    if (!m_Item) return std::nullopt;
    engine::Image* image = itemImage.Get();
    // A cell without an image still returns an icon, but with a null rect.
    return HudFace::Icon{m_Item->name_id, image ? image->GetComponent<engine::RectTransform>() : nullptr};
}

void ItemCountElementUIBehaviour::SetItem(std::optional<Item> it) {
    // A reused cell must not go on pricing, naming or buying the pack it showed before.
    m_ResourcePack.reset();
    ShowItem(std::move(it));
}

void ItemCountElementUIBehaviour::SetResourcePack(const StoreManager::ResourcePack& pack) {
    // Stored before ShowItem runs, because ShowItem reads m_ResourcePack to choose the name and
    // the store price.
    m_ResourcePack = pack;
    ShowItem(pack.resource);
    // ShowItem writes the count text but leaves its visibility alone, so a text hidden earlier is
    // switched on here.
    if (engine::Text* t = countText.Get()) t->gameObject()->SetActive(true);
}

void ItemCountElementUIBehaviour::ShowItem(std::optional<Item> it) {
    m_Item = std::move(it);
    // Without an item the rest is skipped, so m_Rubies, m_IconNameId and m_CanShow keep the values
    // of the item before. Buy, OnItemClick and the tooltip are stopped by their own tests of
    // m_Item.
    if (!m_Item) {
        gameObject()->SetActive(false);
        return;
    }
    const Item& item = *m_Item;
    // With a pack, the name and the store price follow the pack's id, while the icon, the count,
    // the instant price and the guide go by the item inside it.
    const std::string& productId = m_ResourcePack ? m_ResourcePack->name_id : item.name_id;
    // This is the amount Buy will take: 3 rubies per unit and a count of 5 give 15. Cells that are
    // not instant leave it alone, and their Buy does not read it.
    if (instant) m_Rubies = InstantPerUnit(item.name_id) * item.count;
    m_IconNameId = IconName(item, extendedRubiesIcons);
    if (engine::Image* image = itemImage.Get()) image->SetSprite(MainManager::LoadSpriteIcon(m_IconNameId));
    if (engine::Text* t = countText.Get()) {
        // countKey wins over both flags, and plusses wins over muteX; the count goes through AddX
        // only when none of them is set. A key without a text is shown as it stands.
        if (!countKey.empty()) {
            LocalizationManager* loc = LocalizationManager::Singleton();
            t->SetText(loc ? loc->GetText(countKey, item.count).value_or(countKey) : countKey);
        } else {
            t->SetText(plusses ? MainManager::AddPlus(item.count)
                               : (muteX ? std::to_string(item.count) : MainManager::AddX(item.count)));
        }
    }
    // The hook runs after the count text is set, so it can replace that text. The name and price
    // texts are written afterwards and would overwrite anything it put there.
    if (OnUpdateText) OnUpdateText(this, item);
    if (engine::Text* t = nameText.Get()) t->SetText(Localized(productId));
    if (engine::Text* t = buyText.Get()) {
        if (instant) {
            t->SetText(std::to_string(m_Rubies));
        } else if (StoreManager* store = StoreManager::Singleton()) {
            // Only the first entry of the price is shown. A product without a price gets an empty
            // text, so a reused cell does not keep the old figure.
            const StoreManager::Price price = store->GetCostPrice(productId, false);
            t->SetText(price && !price->empty() ? std::to_string(price->front().count) : std::string());
        }
    }
    // Cleared first, so a cell without an item button does not guide. With the button, the
    // background is switched on and off together with the flag.
    m_CanShow = false;
    if (itemButton) {
        m_CanShow = show && CanGuideTo(item.name_id);
        if (engine::Image* bg = itemBackground.Get()) bg->SetEnabled(m_CanShow);
    }
    gameObject()->SetActive(true);
}

void ItemCountElementUIBehaviour::Buy() {
    if (!m_Item) return;
    // The store takes over this kind of purchase together with the OnBuy callback, and the method
    // ends without hiding the window. nameId() is sure to hold a value here because m_Item was
    // tested above.
    if (!instant) {
        if (StoreManager* store = StoreManager::Singleton())
            store->BuyBaseUI(*nameId(),
                             itemImage ? itemImage->GetComponent<engine::RectTransform>() : nullptr, OnBuy,
                             false);
        return;
    }
    ProfileManager* profile = ProfileManager::Singleton();
    // The item is granted only after TryTakeItem has succeeded. A missing profile takes the same
    // branch as too few rubies.
    if (profile && profile->TryTakeItem("ruby", m_Rubies, false)) {
        // With merge the request and the spend record are both skipped, yet the item is still
        // added to the profile and OnBuy still runs.
        if (!merge)
            if (WWWManager* www = WWWManager::Singleton()) {
                www->Buy(std::vector<Item>{*m_Item});
                profile->RecordRubySpend();
            }
        profile->AddItem(*m_Item);
        if (OnBuy) OnBuy();
    } else {
        if (!ShowBankWindow(MainManager::NAME_ID_RUBY))
            engine::Log::Warning(
                "ItemCountElementUIBehaviour.Buy: not enough rubies and no bank window to open");
        MainManager::block_curtain_hide = true;
    }
    // Reached by the instant path whether or not the rubies sufficed.
    HideCurrentWindow();
}

void ItemCountElementUIBehaviour::OnItemClick() {
    // A hold raises m_IsHint, and the click that comes with its release lands here, lowers the
    // flag and goes no further. The tap after that works normally.
    if (m_IsHint) {
        m_IsHint = false;
        return;
    }
    // Runs on each real tap, even where m_CanShow bars the guide.
    if (OnClick) OnClick();
    if (m_CanShow && m_Item) Guide(m_Item->name_id);
}

void ItemCountElementUIBehaviour::OnHintShowHandler() {
    if (!m_Item) return;
    m_IsHint = true;
    ShowTooltip();
}

// Called directly, this leaves m_IsHint alone, so the next tap still counts; the hold handler
// raises the flag before calling it.
void ItemCountElementUIBehaviour::ShowTooltip() {
    if (!m_Item) return;
    HintUIBehaviour* hint = HintUIBehaviour::Singleton();
    if (hint == nullptr) return;
    const TargetUIBehaviour* t = itemTargetUIBehaviour.Get();
    const engine::Image* icon = itemImage.Get();
    engine::RectTransform* over = t      ? t->GetComponent<engine::RectTransform>()
                                  : icon ? icon->GetComponent<engine::RectTransform>()
                                         : nullptr;
    hint->Activate(m_Item->name_id, over);
}

// --- ItemProgressElementUIBehaviour ------------------------------------------------------------------

ItemProgressElementUIBehaviour::ItemProgressElementUIBehaviour(const ItemProgressElementUIBehaviour& other)
    : engine::Behaviour(other),
      rubyApproveBehaviour(other.rubyApproveBehaviour),
      mark(other.mark),
      itemTargetUIBehaviour(other.itemTargetUIBehaviour),
      dragDropElementUIBehaviour(other.dragDropElementUIBehaviour),
      show(other.show),
      itemImage(other.itemImage),
      itemBackground(other.itemBackground),
      itemText(other.itemText),
      countText(other.countText),
      buyText(other.buyText),
      itemButton(other.itemButton),
      buyButton(other.buyButton),
      useButton(other.useButton),
      split(other.split),
      colorFill(other.colorFill),
      textDelimiterLength(other.textDelimiterLength),
      defaultIconSize(other.defaultIconSize),
      number(other.number) {}

// Moves the copied references over to the clone's own widgets, as in the count cell. The item,
// needItem, hasDec and the callbacks are not copied, so they have to be set on the clone.
void ItemProgressElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    rubyApproveBehaviour = map.Remap(rubyApproveBehaviour);
    mark = map.Remap(mark);
    itemTargetUIBehaviour = map.Remap(itemTargetUIBehaviour);
    dragDropElementUIBehaviour = map.Remap(dragDropElementUIBehaviour);
    itemImage = map.Remap(itemImage);
    itemBackground = map.Remap(itemBackground);
    itemText = map.Remap(itemText);
    countText = map.Remap(countText);
    buyText = map.Remap(buyText);
    itemButton = map.Remap(itemButton);
    buyButton = map.Remap(buyButton);
    useButton = map.Remap(useButton);
}

void ItemProgressElementUIBehaviour::Awake() {
    engine::Ref<ItemProgressElementUIBehaviour> self(this);
    const bool guarded = WireRubyApprove(this);
    if (engine::Button* b = buyButton.Get(); b && !guarded)
        b->onClick.AddListener([self] {
            if (auto* c = self.Get()) c->Buy();
        });
    if (engine::Button* b = useButton.Get())
        b->onClick.AddListener([self] {
            if (auto* c = self.Get(); c && c->OnUse) c->OnUse(c);
        });
    // Three setups are told apart. An item button with a tooltip target shows the tooltip over
    // that target; an item button without one has its label set to the show text instead. Without
    // an item button the drag element reports the hold, and the tooltip goes over the icon.
    if (engine::Button* b = itemButton.Get()) {
        b->onClick.AddListener([self] {
            if (auto* c = self.Get()) c->OnItemClick();
        });
        if (TargetUIBehaviour* t = itemTargetUIBehaviour.Get()) {
            t->OnHintShow = [self] {
                auto* c = self.Get();
                TargetUIBehaviour* target = c ? c->itemTargetUIBehaviour.Get() : nullptr;
                if (target) c->OnHintShowHandler(target->GetComponent<engine::RectTransform>());
            };
        } else if (engine::Text* label = b->GetComponentInChildren<engine::Text>(true)) {
            label->SetText(Localized("WINDOW_NODE_BUTTON_SHOW"));
        }
    } else if (DragDropElementUIBehaviour* drag = dragDropElementUIBehaviour.Get()) {
        drag->OnHintShow = [self] {
            auto* c = self.Get();
            engine::Image* icon = c ? c->itemImage.Get() : nullptr;
            if (icon) c->OnHintShowHandler(icon->GetComponent<engine::RectTransform>());
        };
    }
}

// Works the price out afresh on each call, whereas Buy charges m_RubyCount, the figure fixed and
// displayed by the last SetItem.
int ItemProgressElementUIBehaviour::needRubies() const {
    return needItem ? InstantPerUnit(needItem->name_id) * needItem->count : 0;
}

// needRubies() gives 0 both when nothing is missing and when the missing item has no instant
// price. This is true only for a shortage that has a ruby price.
bool ItemProgressElementUIBehaviour::hasNeedRubies() const {
    return needItem && InstantPerUnit(needItem->name_id) > 0;
}

void ItemProgressElementUIBehaviour::SetItem(std::optional<Item> it) {
    // The old shortage is dropped before anything else, so neither an empty cell nor a met
    // requirement leaves Buy something to purchase.
    needItem.reset();
    m_CanShow = false;
    if (!it) {
        m_Item.reset();
        gameObject()->SetActive(false);
        return;
    }
    const Item& item = *it;
    const std::string& name = item.name_id;
    if (engine::Image* image = itemImage.Get()) {
        image->SetSprite(MainManager::LoadSpriteIcon(name == "lvl" ? "xp" : name));
        // A defaultIconSize of 0 keeps the size the image already has. Otherwise the icon becomes
        // a square, with a fixed larger or smaller edge for the names tested here.
        if (defaultIconSize > 0) {
            const float edge = ThirdPart(name) == "lure" || name == "recipe_crab_net"
                                   ? 170.0f
                                   : static_cast<float>(defaultIconSize);
            if (auto* rt = image->GetComponent<engine::RectTransform>()) rt->SetSizeDelta({edge, edge});
        }
    }
    ProfileManager* profile = ProfileManager::Singleton();
    // The name "lvl" is measured by the player's level, not by an owned count. hasDec belongs to
    // the count branch alone: 7 owned with a hasDec of 2 count as 5, while a level is never
    // reduced.
    const int have =
        name == "lvl" ? (profile ? profile->level() : 0) : (profile ? profile->ItemCount(name) : 0) - hasDec;
    const int need = item.count;
    const std::string haveText = split ? MainManager::SplitBy3(have) : std::to_string(have);
    const std::string needText = split ? MainManager::SplitBy3(need) : std::to_string(need);
    const bool enough = need - have <= 0;
    const std::string plain = haveText + "/" + needText;
    // The length is taken from the plain text, so colour tags do not count. At the default limit
    // of 8, "120/3000" stays on one line, while "1200/3000" has 9 characters and breaks after the
    // slash.
    const std::string brk = static_cast<int>(plain.size()) > textDelimiterLength ? "\n" : "";
    std::string shown = haveText + "/" + brk + needText;
    // Missing reddens only the owned part, and only while it falls short; once there is enough the
    // text stays plain. Full colours the whole text, lime or red.
    if (colorFill == ColorFill::Missing && !enough)
        shown = "<color=red>" + haveText + "</color>/" + brk + needText;
    else if (colorFill == ColorFill::Full)
        shown = std::string("<color=") + (enough ? "lime" : "red") + ">" + haveText + "/" + brk + needText +
                "</color>";
    if (engine::Text* t = countText.Get()) t->SetText(shown);
    // Holds just the shortage, not the requirement: 10 needed and 4 owned leave 6 to buy.
    if (!enough) needItem = Item(name, need - have);
    if (itemButton) {
        // A met requirement does not guide, even where the item could be guided to. A level has no
        // place to lead to and is ruled out by name.
        m_CanShow = !enough && show && name != "lvl" && CanGuideTo(name);
        if (engine::Image* bg = itemBackground.Get()) bg->SetEnabled(m_CanShow);
    }
    if (engine::GameObject* m = mark.Get()) m->SetActive(enough);
    if (engine::Text* t = itemText.Get()) t->SetText(Localized(name));
    // The buying controls and the use button exclude each other, and both follow the same test of
    // the shortage.
    ShowButton(buyButton, !enough);
    ShowButton(rubyApproveBehaviour, !enough);
    if (!enough) {
        // A shortage of 6 at 3 rubies each costs 18. When there is enough the old figure stays,
        // but the empty needItem keeps Buy from charging it.
        m_RubyCount = (need - have) * InstantPerUnit(name);
        if (engine::Text* t = buyText.Get()) t->SetText(std::to_string(m_RubyCount));
    }
    ShowButton(useButton, enough);
    if (engine::Text* t = countText.Get()) t->gameObject()->SetActive(name != "help" && name != "harvest");
    if (DragDropElementUIBehaviour* drag = dragDropElementUIBehaviour.Get())
        drag->ResetDefaultPosition(false);
    gameObject()->SetActive(true);
    m_Item = it;
}

// Leaves the use button and the icon untouched, and shows the mark and the buying controls
// regardless of what the player owns. The next SetItem sets those by the shortage again, but it
// does not bring back the item text or the item button; only another call here does.
void ItemProgressElementUIBehaviour::SetActive(bool value) {
    if (engine::Text* t = countText.Get()) t->gameObject()->SetActive(value);
    if (engine::GameObject* m = mark.Get()) m->SetActive(value);
    if (engine::Text* t = itemText.Get()) t->gameObject()->SetActive(value);
    ShowButton(itemButton, value);
    ShowButton(buyButton, value);
    ShowButton(rubyApproveBehaviour, value);
}

void ItemProgressElementUIBehaviour::Buy() {
    ProfileManager* profile = ProfileManager::Singleton();
    // needItem is empty when nothing is missing, so a met requirement is not charged.
    if (needItem && profile && profile->TryTakeItem("ruby", m_RubyCount, true)) {
        // needItem must be granted and sent before the SetItem below, which clears it.
        profile->AddItem(*needItem);
        if (WWWManager* www = WWWManager::Singleton()) {
            www->Buy(std::vector<Item>{*needItem});
            profile->RecordRubySpend();
        }
        // Listeners run before the refresh, so they still see the shortage in needItem.
        if (OnBuy) OnBuy();
        // Counts the owned amount anew, so a requirement now met swaps the buy button for the mark
        // and the use button.
        SetItem(m_Item);
    } else if (OnFailedBuy) {
        OnFailedBuy("ruby");
    }
}

void ItemProgressElementUIBehaviour::OnItemClick() {
    // Same rule as in the count cell: the click that ends a hold is consumed, and the flag is good
    // for one click only.
    if (m_IsHint) {
        m_IsHint = false;
        return;
    }
    if (OnClick) OnClick();
    if (m_CanShow && m_Item) Guide(m_Item->name_id);
}

void ItemProgressElementUIBehaviour::OnHintShowHandler(engine::RectTransform* target) {
    if (!m_Item) return;
    m_IsHint = true;
    if (HintUIBehaviour* hint = HintUIBehaviour::Singleton()) hint->Activate(m_Item->name_id, target);
}

}  // namespace farm
