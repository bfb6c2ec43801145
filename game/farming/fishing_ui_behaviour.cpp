/*
 * Connects the fishing spots to the player through three components that read a spot's info and
 * turn taps into calls. The pop-up follows its spot every frame and closes through the same setter
 * that opens it, while the unlock dialog and the fishing window are filled once per opening or tab
 * change. Spots are held by engine::Ref and looked up again at each use, and callbacks hold their
 * component the same way, so either may disappear in between. The install functions register the
 * template fields first, because the templates are instantiated from them.
 */
#include "game/farming/fishing_ui_behaviour.h"

#include <algorithm>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_faces.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

constexpr const char* SPEED_UP_TEMPLATE = "fishing_speed_up";
constexpr const char* UNLOCK_TEMPLATE = "unlock_fishing_spot";
constexpr const char* FISHING_TEMPLATE = "fishing";
// Fallback tints, used only for a tab button that has no TargetUIBehaviour.
constexpr const engine::Color TAB_NORMAL{0.78f, 0.62f, 0.40f, 1};
constexpr const engine::Color TAB_SELECTED{1, 0.85f, 0.45f, 1};

// An empty reference is skipped, so a template that leaves out a text still works.
void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// A tab's look: the target graphic's state when the button has one, else the button's tint.
void SetTabLook(engine::Button* button, bool selected) {
    // TabButton gives null for SelectedTab::None, so SetSelectedTab can pass its result here
    // unchecked.
    if (button == nullptr) return;
    if (auto* target = button->GetComponent<TargetUIBehaviour>()) {
        target->SetState(selected ? TargetUIBehaviour::State::Selected : TargetUIBehaviour::State::Normal);
        return;
    }
    if (auto* image = button->GetComponent<engine::Image>())
        image->SetColor(selected ? TAB_SELECTED : TAB_NORMAL);
}

}  // namespace

// --- the speed-up pop-up -------------------------------------------------------------------------

FishingSpotBehaviour* SpeedUpUIBehaviour::fishingSpotBehaviour() const {
    return m_FishingSpotBehaviour.Get();
}

// The one way to open, retarget and close the pop-up; Update, Buy and both manager events close it
// by passing null.
void SpeedUpUIBehaviour::SetFishingSpotBehaviour(FishingSpotBehaviour* spot) {
    // Done before the spot changes, so a first tap made for one spot cannot count as the
    // confirmation for the next.
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get()) approve->ResetState();
    m_FishingSpotBehaviour = spot;
    if (spot == nullptr) {
        if (gameObject()->activeSelf()) gameObject()->SetActive(false);
        return;
    }
    // Initialize may have run before the camera and window managers existed; each opening tries
    // again, and does nothing once subscribed.
    Subscribe();
    gameObject()->SetActive(true);
    SetLabel(nameText, UIText(spot->info.name_id));
    // Filled now rather than at the next Update, so the pop-up does not appear with the previous
    // spot's time, price or place.
    Refresh(*spot);
}

void SpeedUpUIBehaviour::Initialize() {
    engine::Ref<SpeedUpUIBehaviour> self(this);
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get())
        approve->Initialize([self] {
            if (SpeedUpUIBehaviour* popup = self.Get()) popup->Buy();
        });
    Subscribe();
}

// Takes both subscriptions or neither: with one manager absent it returns before adding a listener
// and leaves m_Subscribed false, so a later call can repeat it without doubling the listeners.
void SpeedUpUIBehaviour::Subscribe() {
    if (m_Subscribed) return;
    engine::Ref<SpeedUpUIBehaviour> self(this);
    CameraManager* camera = CameraManager::Find();
    UIManager* ui = UIManager::Find();
    if (camera == nullptr || ui == nullptr) return;
    // Moving the camera and showing any window close the pop-up.
    m_CameraToken = camera->OnCameraChanged.Add([self] {
        if (SpeedUpUIBehaviour* popup = self.Get()) popup->SetFishingSpotBehaviour(nullptr);
    });
    m_ShowToken = ui->OnShow.Add([self] {
        if (SpeedUpUIBehaviour* popup = self.Get()) popup->SetFishingSpotBehaviour(nullptr);
    });
    m_Subscribed = true;
}

// The managers are looked up again because either may already be gone at teardown; a token is
// given back only to a manager that is still there.
void SpeedUpUIBehaviour::OnDestroy() {
    if (!m_Subscribed) return;
    if (CameraManager* camera = CameraManager::Find()) camera->OnCameraChanged.Remove(m_CameraToken);
    if (UIManager* ui = UIManager::Find()) ui->OnShow.Remove(m_ShowToken);
    m_Subscribed = false;
}

void SpeedUpUIBehaviour::Buy() {
    FishingSpotBehaviour* spot = m_FishingSpotBehaviour.Get();
    if (spot == nullptr) return;
    // The price is taken at the confirmed tap, from the spot's current leftTime, not from the
    // label.
    const int price = spot->rubies();
    ProfileManager* profile = ProfileManager::Singleton();
    // The rubies are taken first, and the cooling ends only when that succeeds. Without a profile
    // the tap takes the bank branch too.
    if (profile != nullptr && profile->TryTakeItem(MainManager::NAME_ID_RUBY, price, false)) {
        spot->SpeedUp();
    } else {
        if (!ShowBankWindow(MainManager::NAME_ID_RUBY))
            engine::Log::Warning("SpeedUpUIBehaviour: rubies short and no bank in the scene");
    }
    // Closes after either outcome. If showing the bank has already closed the pop-up through
    // OnShow, this second close changes nothing visible.
    SetFishingSpotBehaviour(nullptr);
}

// Runs every frame while the pop-up is open, so the time, the price and the position stay in step
// with the spot.
void SpeedUpUIBehaviour::Refresh(FishingSpotBehaviour& spot) {
    SetLabel(timerText, MainManager::SecondsToTimeLapseHMS(spot.leftTime));
    SetLabel(costText, std::to_string(spot.rubies()));
    // The offset is 200/3, so a spot at y = 300 puts the pop-up at about 366.7; z is flattened to
    // 0. A spot without a base object leaves the pop-up where it was.
    if (const BaseMapObjectBehaviour* base = spot.baseMapObjectBehaviour.Get()) {
        engine::Vector3 at = base->uiPositionTransform();
        at.y += OFFSET_Y;
        at.z = 0;
        transform()->SetPosition(at);
    }
}

void SpeedUpUIBehaviour::Update() {
    FishingSpotBehaviour* spot = m_FishingSpotBehaviour.Get();
    // The spot went away while the pop-up was open, for example because its object was destroyed.
    if (spot == nullptr) {
        SetFishingSpotBehaviour(nullptr);
        return;
    }
    // The exact comparison works because leftTime stops at 0 and does not go negative; a change to
    // that rule would need a change here.
    if (spot->leftTime == 0) {
        SetFishingSpotBehaviour(nullptr);
        return;
    }
    Refresh(*spot);
}

// --- the unlock dialog ---------------------------------------------------------------------------

void UnlockFishingSpotUIBehaviour::Awake() {
    SetLabel(descriptionText, UIText("FISHING_SPOT_UNLOCK_WINDOW_DESC"));
    SetLabel(unlockButtonText, UIText("FISHING_SPOT_UNLOCK_WINDOW_UNLOCK_BUTTON"));
    engine::Ref<UnlockFishingSpotUIBehaviour> self(this);
    if (engine::Button* b = unlockButton.Get())
        b->onClick.AddListener([self] {
            if (UnlockFishingSpotUIBehaviour* d = self.Get()) d->Unlock();
        });
    if (engine::Button* b = backButton.Get())
        b->onClick.AddListener([self] {
            if (UnlockFishingSpotUIBehaviour* d = self.Get()) d->Back();
        });
    // Any hiding that raises HideAction drops the half-made ruby confirmations, so a reopened
    // dialog does not start with one tap already counted. The elements are read when the event
    // comes, not when the listener is added.
    if (BaseUIBehaviour* window = baseUI.Get())
        window->HideAction.AddListener([self] {
            UnlockFishingSpotUIBehaviour* d = self.Get();
            if (d == nullptr) return;
            for (const auto& ref : d->m_Elements)
                if (ItemProgressElementUIBehaviour* element = ref.Get())
                    if (RubyApproveBehaviour* approve = element->rubyApproveBehaviour.Get())
                        approve->ResetState();
        });
}

// Can be called again for the same or another spot: it replaces the items, element callbacks and
// unlock action of the previous call. A null spot leaves the old content untouched.
void UnlockFishingSpotUIBehaviour::Set(FishingSpotBehaviour* spot, std::function<void(bool)> unlock) {
    if (spot == nullptr) return;
    engine::Log::Debug("UnlockFishingSpotUIBehaviour.Set ", spot->info.name_id);
    SetLabel(headerText, UIText(spot->info.name_id));
    SetLabel(descriptionText, UIText("FISHING_SPOT_UNLOCK_WINDOW_DESC"));
    SetLabel(unlockButtonText, UIText("FISHING_SPOT_UNLOCK_WINDOW_UNLOCK_BUTTON"));
    // Kept as the dialog's own copy; Unlock later checks and takes exactly this list.
    m_Items = spot->info.unlock.items;
    m_Spot = spot;
    engine::Ref<UnlockFishingSpotUIBehaviour> self(this);
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        ItemProgressElementUIBehaviour* element = m_Elements[i].Get();
        if (element == nullptr) continue;
        // Elements beyond the list are emptied: with two materials and three elements, the one at
        // index 2 gets nullopt, so nothing from an earlier spot stays in it.
        element->SetItem(i < m_Items.size() ? std::optional<records::Item>(m_Items[i]) : std::nullopt);
        // Assigned, not added as listeners, so repeated calls of Set do not pile up callbacks.
        element->OnBuy = [self] {
            if (UnlockFishingSpotUIBehaviour* d = self.Get()) d->OnCheckItems();
        };
        element->OnFailedBuy = [self](const std::string&) {
            if (UnlockFishingSpotUIBehaviour* d = self.Get()) d->OnTryToBuyItems();
        };
    }
    OnCheckItems();
    OnUnlock = std::move(unlock);
    isActive = true;
}

// Runs from Set and again after each successful purchase in an element. It sums over the full
// required counts: 3 of a material at 2 rubies and 2 of another at 5 give 3 * 2 + 2 * 5 = 16.
void UnlockFishingSpotUIBehaviour::OnCheckItems() {
    const StoreManager* store = StoreManager::Singleton();
    m_RubyCount = 0;
    // Stops at the shorter of the two lists, so neither index can run past its end.
    const std::size_t shown = std::min(m_Items.size(), m_Elements.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const StoreManager::Price price = store ? store->GetInstantPrice(m_Items[i].name_id) : std::nullopt;
        // Only the first entry of a price is used; without a store, or with no price or an empty
        // one, the material adds 0.
        const int unit = price && !price->empty() ? price->front().count : 0;
        m_RubyCount += unit * m_Items[i].count;
    }
    SetLabel(rubyText, std::to_string(m_RubyCount));
}

void UnlockFishingSpotUIBehaviour::OnTryToBuyItems() {
    // Set before Hide, so the flag already holds while the window is hiding; Unlock keeps the same
    // order.
    MainManager::block_curtain_hide = true;
    Hide();
    OnUnlock = {};
    isActive = false;
}

void UnlockFishingSpotUIBehaviour::Unlock() {
    // Counted anew from the elements' needRubies, so the decision below does not rest on the sum
    // OnCheckItems put in the label.
    m_RubyCount = 0;
    for (const auto& ref : m_Elements)
        if (const ItemProgressElementUIBehaviour* element = ref.Get()) m_RubyCount += element->needRubies();
    ProfileManager* profile = ProfileManager::Singleton();
    // Leaves the dialog open with its unlock action kept, and nothing has been taken yet.
    if (profile == nullptr) return;
    const std::vector<records::Item> missing = profile->NeedItems(m_Items);
    // Nothing is taken that the player does not hold: a missing material without a ruby price
    // still goes to the purchase, never to an unlock that would take it anyway.
    if (m_RubyCount <= 0 && missing.empty()) {
        // The materials leave the profile before the unlock action runs.
        profile->TakeItems(m_Items);
        // The action moves to a local and the member is emptied before the call, since a
        // moved-from std::function has no defined content. A second press therefore finds no
        // action to run.
        std::function<void(bool)> unlock = std::move(OnUnlock);
        OnUnlock = {};
        if (unlock) unlock(false);
        isActive = false;
        Hide();
        return;
    }
    UIManager* ui = UIManager::Singleton();
    BuyResourcesWindowFace* buy = ui ? AsWindow<BuyResourcesWindowFace>(ui->buyResourcesUI) : nullptr;
    // Nothing has been taken here and OnUnlock is still set, so the dialog stays usable.
    if (buy == nullptr) {
        engine::Log::Warning("UnlockFishingSpotUIBehaviour: no purchase dialog for the missing materials");
        return;
    }
    // Both the purchase and its back button bring this dialog back for the same spot and unlock.
    engine::Ref<UnlockFishingSpotUIBehaviour> self(this);
    engine::Ref<FishingSpotBehaviour> spot = m_Spot;
    // Copied, not moved: the callback needs its own action, because OnUnlock may be replaced or
    // cleared before the player returns.
    std::function<void(bool)> unlock = OnUnlock;
    auto again = [self, spot, unlock] {
        UnlockFishingSpotUIBehaviour* d = self.Get();
        if (d == nullptr || spot.Get() == nullptr) return;
        // Set must come before Show: it reloads the elements with the player's new stock and turns
        // isActive back on, which the end of Unlock switched off. The unlock itself still needs
        // another press.
        d->Set(spot.Get(), unlock);
        if (UIManager* manager = UIManager::Singleton()) manager->Show(d->gameObject()->name);
    };
    // The same callback is passed twice, once for the purchase and once for the back button.
    buy->Set(UIText("FISHING_SPOT_BUY_MATERIALS_WINDOW_TITLE"),
             UIText("FISHING_SPOT_BUY_MATERIALS_WINDOW_DESC"), missing, again, again, false,
             UIText("FISHING_SPOT_BUY_MATERIALS_WINDOW_BUY_BUTTON"), true);
    ui->Show(UIManager::NameOf(ui->buyResourcesUI));
    MainManager::block_curtain_hide = true;
    Hide();
    isActive = false;
}

// Drops the unlock action without running it; no material has been taken at this point.
void UnlockFishingSpotUIBehaviour::Back() {
    Hide();
    OnUnlock = {};
    isActive = false;
}

void UnlockFishingSpotUIBehaviour::Hide() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

// --- the fishing window --------------------------------------------------------------------------

void FishingUIBehaviour::Awake() {
    // A second Awake would add every listener again, and each tap would then run its handler
    // twice.
    if (m_Wired) return;
    m_Wired = true;
    SetLabel(titleText, UIText("FISHING_POINTER_WINDOW_TITLE"));
    SetLabel(requireText, UIText("FISHING_POINTER_WINDOW_REQUIRE_LURE_TEXT"));
    engine::Ref<FishingUIBehaviour> self(this);
    // Ties each button to its tab and label key, so a new tab needs a row here as well as a case
    // in TabButton and an enum value.
    const struct {
        engine::Ref<engine::Button> button;
        SelectedTab tab;
        const char* label;
    } tabs[] = {{beginnerButton, SelectedTab::Beginner, "FISHING_POINTER_WINDOW_TAB_BEGINNER"},
                {smallButton, SelectedTab::Small, "FISHING_POINTER_WINDOW_TAB_SMALL"},
                {mediumButton, SelectedTab::Medium, "FISHING_POINTER_WINDOW_TAB_MEDIUM"},
                {bigButton, SelectedTab::Big, "FISHING_POINTER_WINDOW_TAB_BIG"},
                {crabButton, SelectedTab::Crab, "FISHING_POINTER_WINDOW_TAB_CRAB"}};
    for (const auto& t : tabs) {
        engine::Button* button = t.button.Get();
        if (button == nullptr) continue;
        if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true))
            label->SetText(UIText(t.label));
        SetTabLook(button, false);
        // The tab is captured by value because the table is a local that no longer exists when a
        // tap arrives.
        button->onClick.AddListener([self, tab = t.tab] {
            if (FishingUIBehaviour* w = self.Get()) w->SetSelectedTab(tab);
        });
    }
    if (engine::Button* b = backButton.Get())
        b->onClick.AddListener([self] {
            if (FishingUIBehaviour* w = self.Get())
                if (BaseUIBehaviour* window = w->baseUI.Get()) window->Hide();
        });
    if (BaseUIBehaviour* window = baseUI.Get()) {
        // Each showing starts on the first tab, whichever one was open before.
        window->ShowAction.AddListener([self] {
            if (FishingUIBehaviour* w = self.Get()) w->SetSelectedTab(SelectedTab::Beginner);
        });
        // Returning to None matters for the next showing: if Beginner were still selected,
        // SetSelectedTab would return early and the content would not be read again.
        window->HideCallback.AddListener([self] {
            if (FishingUIBehaviour* w = self.Get()) w->SetSelectedTab(SelectedTab::None);
        });
    }
}

engine::Button* FishingUIBehaviour::TabButton(SelectedTab tab) const {
    switch (tab) {
        case SelectedTab::Beginner:
            return beginnerButton.Get();
        case SelectedTab::Small:
            return smallButton.Get();
        case SelectedTab::Medium:
            return mediumButton.Get();
        case SelectedTab::Big:
            return bigButton.Get();
        case SelectedTab::Crab:
            return crabButton.Get();
        default:
            return nullptr;
    }
}

// The old tab loses its look first, while m_SelectedTab still names it; the member is updated at
// the end of each path.
void FishingUIBehaviour::SetSelectedTab(SelectedTab tab) {
    if (tab == m_SelectedTab) return;
    SetTabLook(TabButton(m_SelectedTab), false);
    m_SelectedTabTargetUI = {};
    // Only the selection is cleared; the lure and fish elements keep their last content.
    if (tab == SelectedTab::None) {
        m_SelectedTab = SelectedTab::None;
        return;
    }
    engine::Button* button = TabButton(tab);
    if (button != nullptr) m_SelectedTabTargetUI = button->GetComponent<TargetUIBehaviour>();
    SetTabLook(button, true);
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    // The enum values are tied to the map ids: Beginner (1) gives 15 and Crab (5) gives 19.
    // Reordering SelectedTab would show the wrong spot under a tab.
    const std::uint64_t mapId = 14 + static_cast<std::uint64_t>(tab);
    const FishingSpotBehaviour* spot = nullptr;
    if (map != nullptr)
        if (const auto it = map->fishingSpotBehaviours.find(mapId); it != map->fishingSpotBehaviours.end())
            spot = it->second.Get();
    // The elements are emptied so that the previous tab's fish do not appear under this one. The
    // tab still counts as selected, so tapping it again does not repeat the search; leaving it and
    // coming back does.
    if (spot == nullptr) {
        engine::Log::Warning("FishingUIBehaviour: no fishing spot with map id ", mapId);
        for (const auto& ref : fishElements)
            if (ItemCountElementUIBehaviour* element = ref.Get()) element->SetItem(std::nullopt);
        if (ItemCountElementUIBehaviour* lure = lureElement.Get()) lure->SetItem(std::nullopt);
        m_SelectedTab = tab;
        return;
    }
    SetLabel(fishesPanelText,
             UIText("FISHING_POINTER_WINDOW_FISH_PANEL_TITLE_1", UIText(spot->info.name_id)));
    if (ItemCountElementUIBehaviour* lure = lureElement.Get()) lure->SetItem(spot->info.lure);
    // Sorted as a copy, which leaves the spot's own order alone; the stable sort keeps fish that
    // compare equal in their configured order.
    std::vector<FishingSpotBehaviour::Fish> fishes = spot->info.fishes;
    std::stable_sort(fishes.begin(), fishes.end(), &FishingSpotBehaviour::Fish::Compare);
    // Each fish is shown with a count of 1. Fish beyond the last element are not shown, and spare
    // elements are emptied.
    for (std::size_t i = 0; i < fishElements.size(); ++i)
        if (ItemCountElementUIBehaviour* element = fishElements[i].Get())
            element->SetItem(i < fishes.size()
                                 ? std::optional<records::Item>(records::Item(fishes[i].name_id, 1))
                                 : std::nullopt);
    m_SelectedTab = tab;
}

// --- templates -----------------------------------------------------------------------------------

void RegisterFishingTemplateTypes() {
    using engine::ComponentRegistry;
    // Both install functions call this, in either order. One name stands for all three components
    // because they are registered together.
    if (ComponentRegistry::Find("UnlockFishingSpotUIBehaviour")) return;
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();
    using S = SpeedUpUIBehaviour;
    ComponentRegistry::Register<S>("SpeedUpUIBehaviour")
        .Field("rubyApproveBehaviour", &S::rubyApproveBehaviour)
        .Field("nameText", &S::nameText)
        .Field("timerText", &S::timerText)
        .Field("costText", &S::costText);
    using U = UnlockFishingSpotUIBehaviour;
    // The strings are the field names templates use and need not match the members: "elements"
    // fills m_Elements.
    ComponentRegistry::Register<U>("UnlockFishingSpotUIBehaviour")
        .Field("headerText", &U::headerText)
        .Field("descriptionText", &U::descriptionText)
        .Field("unlockButtonText", &U::unlockButtonText)
        .Field("rubyText", &U::rubyText)
        .Field("unlockButton", &U::unlockButton)
        .Field("backButton", &U::backButton)
        .Field("baseUI", &U::baseUI)
        .Field("elements", &U::m_Elements);
    using F = FishingUIBehaviour;
    ComponentRegistry::Register<F>("FishingUIBehaviour")
        .Field("fishElements", &F::fishElements)
        .Field("lureElement", &F::lureElement)
        .Field("titleText", &F::titleText)
        .Field("fishesPanelText", &F::fishesPanelText)
        .Field("requireText", &F::requireText)
        .Field("beginnerButton", &F::beginnerButton)
        .Field("smallButton", &F::smallButton)
        .Field("mediumButton", &F::mediumButton)
        .Field("bigButton", &F::bigButton)
        .Field("crabButton", &F::crabButton)
        .Field("backButton", &F::backButton)
        .Field("baseUI", &F::baseUI);
}

// A window that cannot be made leaves its slot in the manager as it was, and the other one is
// still installed.
void InstallFishingWindows(UIManager& ui, engine::Transform* canvas) {
    RegisterFishingTemplateTypes();
    if (auto* unlock = InstallWindow<UnlockFishingSpotUIBehaviour>(UNLOCK_TEMPLATE, canvas))
        ui.unlockFishingSpotUI = unlock;
    if (auto* fishing = InstallWindow<FishingUIBehaviour>(FISHING_TEMPLATE, canvas)) ui.fishingUI = fishing;
}

SpeedUpUIBehaviour* InstallFishingSpeedUp(HudUIBehaviour& hud, engine::Transform* parent) {
    RegisterFishingTemplateTypes();
    engine::GameObject* popup = InstantiateUITemplate(SPEED_UP_TEMPLATE, parent);
    SpeedUpUIBehaviour* speedUp = popup ? popup->GetComponent<SpeedUpUIBehaviour>() : nullptr;
    // Covers both a template that could not be instantiated and one without the component; the
    // HUD's speedUpUI is left unchanged, and the caller gets null.
    if (speedUp == nullptr) {
        engine::Log::Error("SpeedUpUIBehaviour: no speed-up template; cooling spots cannot be sped up");
        return nullptr;
    }
    hud.speedUpUI = speedUp;
    speedUp->Initialize();
    // Hidden only after Initialize has wired the button; SetFishingSpotBehaviour activates it when
    // a spot is given.
    popup->SetActive(false);
    return speedUp;
}

}  // namespace farm
