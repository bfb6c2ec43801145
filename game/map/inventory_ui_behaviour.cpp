/*
 * Shows the objects held in storage 3 as a scrolling list and lets the player drag one out to
 * place it. Show() first reloads the inventory, and the window manager then opens the window,
 * whose show event refills the name list that the rows read by index. A row passes its drag to the
 * list and then to the window, which hides itself and has the row start the placement once the
 * pointer is in the drop area. The badge number lives in the HUD's text itself: it is read back
 * from there, raised by received auto-buildings, stored on the device and zeroed when the window
 * hides.
 */
#include "game/map/inventory_ui_behaviour.h"

#include <charconv>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/port.h"
#include "engine/store/device_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/inventory_port.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

constexpr const char* TEMPLATE = "default_inventory";
// The storage of placeable objects put away.
constexpr int STORAGE_OBJECTS = 3;

}  // namespace

// --- a row ---------------------------------------------------------------------------------------

InventoryElelmentUIBehaviour::InventoryElelmentUIBehaviour(const InventoryElelmentUIBehaviour& other)
    : ScrollRectElementUIBehaviour(other),
      itemImage(other.itemImage),
      nameText(other.nameText),
      countText(other.countText) {}

// The copy constructor leaves these references as they were in the source row. Remapping points
// them at the clone's own image and texts; otherwise a clone would write into the row it was
// copied from.
void InventoryElelmentUIBehaviour::OnCloned(const engine::CloneMap& map) {
    itemImage = map.Remap(itemImage);
    nameText = map.Remap(nameText);
    countText = map.Remap(countText);
}

// Looked up through the parents on each call, so the row stores no link to its window; null when
// it stands outside one.
InventoryUIBehaviour* InventoryElelmentUIBehaviour::window() const {
    return gameObject()->GetComponentInParent<InventoryUIBehaviour>();
}

void InventoryElelmentUIBehaviour::Initialize(ScrollRectUIBehaviour* scrollRectUI) {
    ScrollRectElementUIBehaviour::Initialize(scrollRectUI);
}

// The real number, not the virtual one, picks the name. With three names listed, real numbers 0 to
// 2 fill the row, while -1 or 3 clears the name and leaves picture and texts as they were; Take()
// then does nothing.
void InventoryElelmentUIBehaviour::OnVirtualNumberSet(int virtualNumber) {
    ScrollRectElementUIBehaviour::OnVirtualNumberSet(virtualNumber);
    const InventoryUIBehaviour* w = window();
    if (w == nullptr || m_RealNumber < 0 ||
        m_RealNumber >= static_cast<int>(w->mainScrollRectNameIds.size())) {
        m_NameId.clear();
        return;
    }
    m_NameId = w->mainScrollRectNameIds[static_cast<std::size_t>(m_RealNumber)];
    if (engine::Image* image = itemImage.Get()) image->SetSprite(MainManager::LoadSpriteIcon(m_NameId));
    if (engine::Text* text = nameText.Get()) text->SetText(UIText(m_NameId));
    const ProfileManager* profile = ProfileManager::Singleton();
    // The count comes from the profile, not from the inventory port that supplied the names;
    // without a profile it reads "x0".
    if (engine::Text* text = countText.Get())
        text->SetText("x" + std::to_string(profile ? profile->ItemCount(m_NameId) : 0));
}

// This and the next three handlers pass the event on, because the row receives the drag in place
// of the list behind it.
void InventoryElelmentUIBehaviour::OnInitializePotentialDrag(engine::PointerEventData& e) {
    if (ScrollRectUIBehaviour* list = m_ScrollRectUI.Get()) list->OnInitializePotentialDrag(e);
}

void InventoryElelmentUIBehaviour::OnBeginDrag(engine::PointerEventData& e) {
    if (ScrollRectUIBehaviour* list = m_ScrollRectUI.Get()) list->OnBeginDrag(e);
}

void InventoryElelmentUIBehaviour::OnDrag(engine::PointerEventData& e) {
    if (ScrollRectUIBehaviour* list = m_ScrollRectUI.Get()) list->OnDrag(e);
    // The list scrolls first, since a listener may hide the window and take this row's object
    // during the call.
    DragAction.Invoke(e, *this);
}

void InventoryElelmentUIBehaviour::OnEndDrag(engine::PointerEventData& e) {
    if (ScrollRectUIBehaviour* list = m_ScrollRectUI.Get()) list->OnEndDrag(e);
}

void InventoryElelmentUIBehaviour::Take() {
    if (m_NameId.empty()) return;
    StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) {
        engine::Log::Error("InventoryUIBehaviour: no StoreManager; ", m_NameId, " cannot be placed");
        return;
    }
    // The row's icon goes along with the purchase call; it is null when the row has no image.
    engine::RectTransform* icon = itemImage ? itemImage->rectTransform() : nullptr;
    store->BuyBaseUI(m_NameId, icon, {}, true);
}

// --- the window ----------------------------------------------------------------------------------

void InventoryUIBehaviour::Initialize(BaseUIBehaviour* window) {
    if (window == nullptr) return;
    baseUI = window;
    // The listeners hold a reference instead of a raw this, and each checks it, so an event raised
    // after the window is destroyed does nothing.
    engine::Ref<InventoryUIBehaviour> self(this);
    window->ShowAction.AddListener([self] {
        if (InventoryUIBehaviour* inventory = self.Get()) inventory->Refill();
    });
    // Every closing, by the back button or by a row taken out, clears the badge.
    window->HideCallback.AddListener([self] {
        if (InventoryUIBehaviour* inventory = self.Get()) {
            // Zero has to be written first, because SaveData() stores whatever the text shows.
            inventory->IndicatorSetValue(0);
            inventory->SaveData();
        }
    });
    if (engine::Button* back = window->backButton.Get())
        back->onClick.AddListener([self] {
            if (InventoryUIBehaviour* inventory = self.Get())
                if (BaseUIBehaviour* w = inventory->baseUI.Get()) w->Hide();
        });
    for (InventoryElelmentUIBehaviour* row :
         gameObject()->GetComponentsInChildren<InventoryElelmentUIBehaviour>(true))
        row->DragAction.Add([self](engine::PointerEventData& e, InventoryElelmentUIBehaviour& r) {
            if (InventoryUIBehaviour* inventory = self.Get()) inventory->DragAction(e, r);
        });
    if (engine::Text* title = nameText.Get()) title->SetText(UIText(TITLE_KEY));
    LoadData();
    UpdateInventoryButton();
    if (MainManager* main = MainManager::Singleton()) {
        // The manager is remembered so that OnDestroy() removes the two tokens from the very
        // object that issued them.
        m_EventsSource = main;
        m_Added = main->OnInventoryAdded.Add([self](const std::string& name_id, int count) {
            if (InventoryUIBehaviour* inventory = self.Get()) inventory->OnInventoryAdded(name_id, count);
        });
        m_Taken = main->OnInventoryTaken.Add([self](const std::string& name_id, int count) {
            if (InventoryUIBehaviour* inventory = self.Get()) inventory->OnInventoryTaken(name_id, count);
        });
    }
}

// If the manager is already gone there is nothing to unsubscribe from, and only the tokens are
// reset.
void InventoryUIBehaviour::OnDestroy() {
    if (MainManager* main = m_EventsSource.Get()) {
        main->OnInventoryAdded.Remove(m_Added);
        main->OnInventoryTaken.Remove(m_Taken);
    }
    m_Added = m_Taken = 0;
}

void InventoryUIBehaviour::Show() {
    // The name is copied into the callback, which may run after a server reply, so it touches
    // neither this object nor its members.
    const std::string name = gameObject()->name;
    const bool refreshing = engine::Port<InventoryPort>::Get().RefreshInventory([name] {
        if (UIManager* ui = UIManager::Singleton()) ui->Show(name);
    });
    if (!refreshing)
        engine::Log::Error("InventoryUIBehaviour.Show: no StoragesManager; the window stays closed");
}

void InventoryUIBehaviour::Refill() {
    // The names are in place before the list gets its element count, because rows index this
    // vector when they are given their number.
    mainScrollRectNameIds.clear();
    mainScrollRectNameIds = engine::Port<InventoryPort>::Get().StoredNames(STORAGE_OBJECTS);
    if (ScrollRectUIBehaviour* list = mainScrollRect.Get()) {
        list->Initialize();
        list->SetRealElementsCount(static_cast<int>(mainScrollRectNameIds.size()));
    }
}

void InventoryUIBehaviour::UpdateInventoryButton() {
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->UpdateInventoryButton();
}

void InventoryUIBehaviour::DragAction(engine::PointerEventData& e, InventoryElelmentUIBehaviour& row) {
    const engine::RectTransform* area = dropArea.Get();
    BaseUIBehaviour* window = baseUI.Get();
    if (area == nullptr || window == nullptr || !area->ContainsScreenPoint(e.position)) return;
    // Drag steps keep arriving while the pointer stays in the area. After the first one hides the
    // window, this check stops the later ones from taking the object again.
    if (window->isHiding() || !window->isActive()) return;
    window->Hide();
    row.Take();
}

// --- the badge -----------------------------------------------------------------------------------

engine::Text* InventoryUIBehaviour::indicatorText() const {
    const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    return hud ? hud->inventoryIndicatorText.Get() : nullptr;
}

// The whole text must be a number: "12" gives 12, while "12a", "+3", an empty text or a value too
// large for int gives 0.
int InventoryUIBehaviour::m_IndicatorValue() const {
    const engine::Text* text = indicatorText();
    if (text == nullptr) return 0;
    const std::string& shown = text->text();
    int value = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    return error == std::errc() && end == shown.data() + shown.size() ? value : 0;
}

void InventoryUIBehaviour::IndicatorSetValue(int value) {
    engine::Text* text = indicatorText();
    if (text == nullptr) return;
    text->SetText(std::to_string(value));
    // The text's parent is switched, so the badge disappears together with its number at 0 or
    // below.
    if (engine::Transform* badge = text->transform()->parent()) badge->gameObject()->SetActive(value > 0);
}

void InventoryUIBehaviour::SaveData() {
    engine::DeviceStore& store = engine::DeviceStore::Current();
    store.SetInt(KEY, m_IndicatorValue());
    store.Save();
}

void InventoryUIBehaviour::LoadData() {
    // The number now shown is the default, so a device with nothing stored keeps the template's
    // text if it is a number.
    IndicatorSetValue(engine::DeviceStore::Current().GetInt(KEY, m_IndicatorValue()));
}

// The button is refreshed for any item, but only auto-buildings count on the badge. With 2 shown,
// receiving 3 writes 5, which is saved at once so that it outlasts a restart.
void InventoryUIBehaviour::OnInventoryAdded(const std::string& name_id, int count) {
    UpdateInventoryButton();
    if (MainManager::GetNameType(name_id) == MainManager::TYPE_AUTO_BUILDING) {
        IndicatorIncValue(count);
        SaveData();
    }
}

// The badge counts what was received, so taking an object out does not lower it here.
void InventoryUIBehaviour::OnInventoryTaken(const std::string&, int) {
    UpdateInventoryButton();
}

// --- the template --------------------------------------------------------------------------------

void RegisterInventoryWindowTemplateTypes() {
    using engine::ComponentRegistry;
    // The window's type stands for both registrations below, so a repeated call changes nothing.
    if (ComponentRegistry::Find("InventoryUIBehaviour")) return;
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();
    using W = InventoryUIBehaviour;
    ComponentRegistry::Register<W>("InventoryUIBehaviour")
        .Field("nameText", &W::nameText)
        .Field("mainScrollRect", &W::mainScrollRect)
        .Field("dropArea", &W::dropArea);
    using E = InventoryElelmentUIBehaviour;
    ComponentRegistry::Register<E>("InventoryElelmentUIBehaviour")
        .Field("itemImage", &E::itemImage)
        .Field("nameText", &E::nameText)
        .Field("countText", &E::countText);
}

InventoryUIBehaviour* InstallInventoryWindow(UIManager& ui, engine::Transform* canvas) {
    // The types must be registered before the template is instantiated, since its components are
    // found by their registered names. If no window comes out, the manager's reference is left
    // untouched and the caller gets null.
    RegisterInventoryWindowTemplateTypes();
    InventoryUIBehaviour* inventory = InstallWindow<InventoryUIBehaviour>(TEMPLATE, canvas);
    if (inventory != nullptr) ui.inventoryUIBehaviour = inventory;
    return inventory;
}

}  // namespace farm
