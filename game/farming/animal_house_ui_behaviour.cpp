/*
 * Fills the animal house window and acts on its buttons. Initialize numbers the slot elements; Set
 * stores the house and the animal count, and UpdateElements then refreshes the elements in order,
 * each reading the house, the count and the shared requireShown flag back from the window. Tapping
 * an open slot leads to the shop. Tapping unlock takes the price, raises the house's level and
 * refreshes the elements, or leads to the bank when the price can't be taken.
 */
#include "game/farming/animal_house_ui_behaviour.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_faces.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

constexpr const char* TEMPLATE = "animal_house";
constexpr const char* REQUIRE_TEXT = "RARE_ANIMAL_BUILDING_WINDOW_NODE_BLOCK_BY_LEVEL_TEXT";
constexpr const char* DESCRIPTION_TEXT = "RARE_ANIMAL_BUILDING_WINDOW_DESC";

void SetShown(engine::Component* part, bool shown) {
    if (part != nullptr && part->gameObject()->activeSelf() != shown) part->gameObject()->SetActive(shown);
}

// Without a profile the player counts as level 1, so slots that need a higher level stay closed.
int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->level() : 1;
}

}  // namespace

// --- the window ----------------------------------------------------------------------------------

void AnimalHouseUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    // The listener captures a Ref instead of this, so a click that arrives after the component is
    // gone does nothing.
    engine::Ref<AnimalHouseUIBehaviour> self(this);
    if (engine::Button* back = backButton.Get())
        back->onClick.AddListener([self] {
            if (AnimalHouseUIBehaviour* w = self.Get()) w->Hide();
        });
    m_Elements.clear();
    int number = 0;
    // The numbers follow the order in which the children are returned. UpdateValues compares them
    // directly with the house's slot counts, so reordering the elements in the template changes
    // which slot each one stands for.
    for (AnimalHouseElementUIBehaviour* element :
         GetComponentsInChildren<AnimalHouseElementUIBehaviour>(true)) {
        element->Initialize(number++);
        m_Elements.emplace_back(element);
    }
}

void AnimalHouseUIBehaviour::Set(AnimalHouseBehaviour* house) {
    animalHouseBehaviour = house;
    // A null house is accepted: each element then leaves UpdateValues early and keeps what it
    // showed before.
    const std::string houseNameId = house ? house->info().name_id : std::string();
    animalsNameId = MainManager::GetRareAnimalNameId(houseNameId);
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    animalsCount = registry && !animalsNameId.empty() ? registry->GetMapObjectsCount(animalsNameId) : 0;
    if (engine::Text* header = headerText.Get()) header->SetText(UIText(houseNameId));
    if (engine::Text* description = descriptionText.Get())
        description->SetText(UIText(DESCRIPTION_TEXT, UIText(animalsNameId)));
    UpdateElements();
}

void AnimalHouseUIBehaviour::UpdateElements() {
    // Has to be cleared before the loop. The first element to show a requirement sets it and
    // silences those after it; left set, it would keep the next refresh from showing any
    // requirement.
    requireShown = false;
    for (const engine::Ref<AnimalHouseElementUIBehaviour>& ref : m_Elements)
        if (AnimalHouseElementUIBehaviour* element = ref.Get()) element->UpdateValues();
}

void AnimalHouseUIBehaviour::Hide() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

// --- one slot ------------------------------------------------------------------------------------

AnimalHouseUIBehaviour* AnimalHouseElementUIBehaviour::animalHouseUI() {
    UIManager* ui = UIManager::Singleton();
    return ui ? ui->animalHouseUI.Get() : nullptr;
}

void AnimalHouseElementUIBehaviour::Initialize(int number) {
    m_Number = number;
    // Initialize may run again with a new number, but the listeners are added once; a second one
    // would run OnUnlock twice for one tap.
    if (!m_Bound) {
        m_Bound = true;
        engine::Ref<AnimalHouseElementUIBehaviour> self(this);
        if (engine::Button* open = button.Get())
            open->onClick.AddListener([self] {
                if (AnimalHouseElementUIBehaviour* e = self.Get()) e->OnOpenSlot();
            });
        if (engine::Button* unlock = unlockButton.Get())
            unlock->onClick.AddListener([self] {
                if (AnimalHouseElementUIBehaviour* e = self.Get()) e->OnUnlock();
            });
    }
    // Each graphic's material is kept beside it so that UpdateValues can put it back when the slot
    // is no longer greyed.
    m_Graphics.clear();
    if (engine::GameObject* lock = lockObject.Get())
        for (engine::Graphic* graphic : lock->GetComponentsInChildren<engine::Graphic>(true))
            m_Graphics.push_back({engine::Ref<engine::Graphic>(graphic), graphic->material()});
}

void AnimalHouseElementUIBehaviour::UpdateValues() {
    AnimalHouseUIBehaviour* window = animalHouseUI();
    // Falls back to the window above this element in the tree when the window manager does not
    // hold one.
    if (window == nullptr) window = GetComponentInParent<AnimalHouseUIBehaviour>();
    AnimalHouseBehaviour* house = window ? window->animalHouseBehaviour.Get() : nullptr;
    if (house == nullptr) return;
    const int n = m_Number;
    const int s = house->slots();
    const int m = house->maxSlots();
    const int c = window->animalsCount;
    const int l = PlayerLevel();
    const int start = house->info().slots.slots_start;
    // Entry 0 belongs to the first extra slot. With 2 starting slots, elements 0 and 1 need no
    // level and element 3 reads entry 1; an element past the end of the list also gets 0.
    const std::vector<int>& levels = house->info().lvl_upgrades;
    // The level this slot needs: none for the starting slots, else its extra slot's level.
    const int r = n < start || n - start >= static_cast<int>(levels.size())
                      ? 0
                      : levels[static_cast<std::size_t>(n - start)];

    // An element beyond the house's most slots stands for no slot: it is not shown.
    if (gameObject()->activeSelf() != (n < m)) gameObject()->SetActive(n < m);
    // n counts from 0 and s is a count, so n == s is the first slot not yet owned. With s = 3 and
    // m = 5, elements 0 to 2 are open, 3 is next, 4 is locked, and 5 onwards are hidden. Once s
    // reaches m, no element is next.
    m_Locked = n > s || n >= m;
    m_Next = n == s && n < m;
    const bool open = !m_Locked && !m_Next;
    // Animals fill the slots from the first one: with 2 on the map, elements 0 and 1 get the icon.
    if (n < c)
        if (engine::Image* icon = itemImage.Get())
            icon->SetSprite(MainManager::LoadSpriteIcon(window->animalsNameId));

    // This is not limited to the next slot: when the player's level is enough for that one, a
    // later locked slot can carry the text.
    const bool showRequire = r > l && !window->requireShown;
    if (showRequire) {
        if (engine::Text* text = requireText.Get()) text->SetText(UIText(REQUIRE_TEXT, r));
        window->requireShown = true;
    }
    const bool canBuy = m_Next && r <= l;
    if (canBuy) {
        const UpgradableBehaviour* upgradable = house->upgradableBehaviour();
        const std::vector<records::Item>* price = upgradable ? &upgradable->upgradeItems() : nullptr;
        // Stored because OnUnlock takes exactly this item, so the price charged is the price
        // shown. An empty price becomes 0 coins.
        m_Price = price && !price->empty() ? price->front() : records::Item(MainManager::NAME_ID_COIN, 0);
        if (engine::Text* text = priceText.Get()) text->SetText(std::to_string(m_Price.count));
    }

    // An open slot that already holds an animal shows its icon and can't be tapped; only an empty
    // one leads to the shop.
    if (engine::Button* b = button.Get()) b->SetInteractable(open && n >= c);
    SetShown(itemImage.Get(), open && n < c);
    SetShown(requireText.Get(), showRequire);
    SetShown(unlockButton.Get(), canBuy);
    if (engine::GameObject* lock = lockObject.Get();
        lock != nullptr && lock->activeSelf() != (m_Locked || m_Next))
        lock->SetActive(m_Locked || m_Next);

    // Grey marks a missing player level, not just a slot that must wait its turn. A locked slot
    // whose level is reached keeps its own materials, and so does the next slot, which is not
    // locked even when its level is missing.
    m_Greyed = m_Locked && r > l;
    // The window manager's grey material, else the engine's own grey-scale one.
    const UIManager* ui = UIManager::Singleton();
    const std::shared_ptr<const engine::Material>& grey =
        ui && ui->grayscaleMaterial ? ui->grayscaleMaterial : engine::Material::Grayscale();
    for (const Painted& painted : m_Graphics)
        if (engine::Graphic* graphic = painted.graphic.Get())
            graphic->SetMaterial(m_Greyed ? grey : painted.material);
}

void AnimalHouseElementUIBehaviour::OnOpenSlot() {
    AnimalHouseUIBehaviour* window = animalHouseUI();
    UIManager* ui = UIManager::Singleton();
    if (window == nullptr || ui == nullptr) return;
    // The search is filled in before the shop is shown, so it is in place when the shop opens.
    if (ShopSearchFace* shop = AsWindow<ShopSearchFace>(ui->shopUI)) {
        shop->search_name_id = window->animalsNameId;
        shop->search_arrow = true;
    }
    if (const std::string name = UIManager::NameOf(ui->shopUI); !name.empty())
        ui->Show(name);
    else
        engine::Log::Info("AnimalHouseUIBehaviour: the shop window is not in the scene yet");
    // Reached with or without a shop window, so the tap closes the house window either way.
    MainManager::block_curtain_hide = true;
    window->Hide();
}

void AnimalHouseElementUIBehaviour::OnUnlock() {
    AnimalHouseUIBehaviour* window = animalHouseUI();
    AnimalHouseBehaviour* house = window ? window->animalHouseBehaviour.Get() : nullptr;
    if (house == nullptr) return;
    ProfileManager* profile = ProfileManager::Singleton();
    // The price must be taken before MakeUpgrade, which charges nothing itself. The refresh
    // afterwards moves the next state one element on and loads that slot's price. A missing
    // profile takes the same path as too little money.
    if (profile != nullptr && profile->TryTakeItem(m_Price, false)) {
        house->MakeUpgrade();
        window->UpdateElements();
        return;
    }
    // Not enough: nothing is taken; the bank opens at the price's tab.
    ShowBankWindow(m_Price.name_id);
    MainManager::block_curtain_hide = true;
    window->Hide();
}

// --- template ------------------------------------------------------------------------------------

void RegisterAnimalHouseWindowTemplateTypes() {
    using engine::ComponentRegistry;
    // The window's type is registered together with the element's below, so finding it means that
    // an earlier call did the work.
    if (ComponentRegistry::Find("AnimalHouseUIBehaviour")) return;
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();
    using W = AnimalHouseUIBehaviour;
    ComponentRegistry::Register<W>("AnimalHouseUIBehaviour")
        .Field("headerText", &W::headerText)
        .Field("descriptionText", &W::descriptionText)
        .Field("backButton", &W::backButton);
    using E = AnimalHouseElementUIBehaviour;
    ComponentRegistry::Register<E>("AnimalHouseElementUIBehaviour")
        .Field("itemImage", &E::itemImage)
        .Field("lockObject", &E::lockObject)
        .Field("requireText", &E::requireText)
        .Field("priceText", &E::priceText)
        .Field("button", &E::button)
        .Field("unlockButton", &E::unlockButton);
}

void InstallAnimalHouseWindow(UIManager& ui, engine::Transform* canvas) {
    RegisterAnimalHouseWindowTemplateTypes();
    // When no window comes back, ui.animalHouseUI keeps its earlier value.
    if (auto* house = InstallWindow<AnimalHouseUIBehaviour>(TEMPLATE, canvas)) ui.animalHouseUI = house;
}

}  // namespace farm
