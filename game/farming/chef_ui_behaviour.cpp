/*
 * Fills the chef's window from ChefBehaviour's record and turns taps on it into completed orders.
 * Initialize gathers the rows and day texts and binds the listeners; each opening then refreshes
 * the rows, the selection and the final reward, in that order, because the selection reads what
 * the rows have cached. SetSelectedElement also sets m_Rubies, the price that both the
 * confirmation check and CompleteHandler rely on. After a completion the same refresh runs again,
 * and finding no row left to select is what starts the chef's leaving. The record is optional, so
 * it is looked up anew on each use and never kept.
 */
#include "game/farming/chef_ui_behaviour.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/chef_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/message_ui.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

constexpr const char* CHEF_TEMPLATE = "chef";
constexpr const char* HINT_TEMPLATE = "default_message_dialog";
// The hint is a second message dialog; the window manager knows windows by their object names.
constexpr const char* HINT_WINDOW_NAME = "default_chef_hint";

ChefBehaviour* Chef() {
    return ChefBehaviour::Find();
}

// Gives null both when there is no chef and when the chef holds no record. The pointer aims into
// the chef's own optional, so use it within the current call and do not store it.
const ChefBehaviour::Data* ChefData() {
    const ChefBehaviour* chef = Chef();
    return chef && chef->data() ? &*chef->data() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void SetShown(engine::Component* c, bool shown) {
    if (c != nullptr) c->gameObject()->SetActive(shown);
}

}  // namespace

// --- one order row -------------------------------------------------------------------------------

ChefElementUIBehaviour::ChefElementUIBehaviour(const ChefElementUIBehaviour& other)
    : engine::Behaviour(other),
      targetUI(other.targetUI),
      itemCountUIBehaviour(other.itemCountUIBehaviour),
      filledMark(other.filledMark),
      itemReadyImage(other.itemReadyImage) {}

// The copy constructor takes over only the four template references, so a cloned row starts with
// no number, order or window. Those references still name the source row's parts until they are
// remapped here; without this step the copy would paint the row it was cloned from.
void ChefElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    targetUI = map.Remap(targetUI);
    itemCountUIBehaviour = map.Remap(itemCountUIBehaviour);
    filledMark = map.Remap(filledMark);
    itemReadyImage = map.Remap(itemReadyImage);
}

// The row has no button field of its own: it is the selectable of its look. The cast gives null
// when that selectable is another kind of control, and the row then simply gets no tap listener.
engine::Button* ChefElementUIBehaviour::button() const {
    const TargetUIBehaviour* look = targetUI.Get();
    return look ? dynamic_cast<engine::Button*>(look->selectable.Get()) : nullptr;
}

// Call once per row, since each call adds another click listener. The listener holds a Ref and
// checks it, so a tap that comes after the row is gone does nothing.
void ChefElementUIBehaviour::Initialize(int number, ChefUIBehaviour* window) {
    m_Number = number;
    m_Window = window;
    if (engine::Button* b = button()) {
        engine::Ref<ChefElementUIBehaviour> self(this);
        b->onClick.AddListener([self] {
            if (ChefElementUIBehaviour* row = self.Get()) row->OnClick();
        });
    }
}

void ChefElementUIBehaviour::UpdateValues() {
    const ChefBehaviour::Data* data = ChefData();
    // The negative test must come before the cast, which would turn -1 into a huge index. With 3
    // orders, rows 0 to 2 go on and row 3 stops here (3 >= 3). The cached values are cleared as
    // well as the row hidden, so hasOrder() is false and the selection skips it.
    if (data == nullptr || m_Number < 0 || static_cast<std::size_t>(m_Number) >= data->orders.size()) {
        m_Order.reset();
        m_Item.reset();
        m_Rewards.clear();
        m_CanBeCompleted = false;
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    const ChefBehaviour::Order& order = data->orders[static_cast<std::size_t>(m_Number)];
    // The row keeps copies rather than a pointer into the record. A completion therefore shows in
    // isCompleted() only after the next UpdateValues.
    m_Order = OrderView{order.order_id, order.isCompleted};
    m_Item = order.item() ? std::optional<records::Item>(*order.item()) : std::nullopt;
    m_Rewards = order.rewards;
    // A completed order empties the cell, but m_Item stays set, so orderItem() still names what
    // was asked for.
    if (ItemCountElementUIBehaviour* cell = itemCountUIBehaviour.Get())
        cell->SetItem(order.isCompleted ? std::nullopt : m_Item);
    if (engine::GameObject* mark = filledMark.Get()) mark->SetActive(order.isCompleted);
    const ProfileManager* profile = ProfileManager::Singleton();
    // This flag asks the profile and ignores whether the order is already completed, so callers
    // test isCompleted() first, as UpdateSelectedElement does. The ready picture below counts the
    // storage instead and does need an open order: 5 stored for an order of 5 shows it, 4 do not.
    m_CanBeCompleted = m_Item && profile != nullptr && profile->HasItem(*m_Item);
    const StoragesManager* storages = StoragesManager::Singleton();
    const bool stored =
        m_Item && storages != nullptr && storages->ItemCount(m_Item->name_id) >= m_Item->count;
    if (engine::GameObject* ready = itemReadyImage.Get()) ready->SetActive(stored && !order.isCompleted);
}

void ChefElementUIBehaviour::OnClick() {
    ChefUIBehaviour* window = m_Window.Get();
    // Completed rows keep their button but ignore taps, so a tap cannot make a served order the
    // selected one.
    if (window == nullptr || !m_Order || m_Order->isCompleted) return;
    window->SetSelectedElement(this);
}

// --- the window ----------------------------------------------------------------------------------

engine::Button* ChefUIBehaviour::completeButton() const {
    const RubyApproveBehaviour* approve = rubyApproveBehaviour.Get();
    return approve ? approve->button.Get() : nullptr;
}

engine::Button* ChefUIBehaviour::backButton() const {
    const BaseUIBehaviour* window = baseUI.Get();
    return window ? window->backButton.Get() : nullptr;
}

// Call once for each window: every listener is added, none is replaced. All of them hold a Ref to
// this window and check it before use.
void ChefUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    engine::Ref<ChefUIBehaviour> self(this);
    if (window != nullptr) {
        window->ShowAction.AddListener([self] {
            if (ChefUIBehaviour* w = self.Get()) w->OnShowAction();
        });
        window->HideAction.AddListener([self] {
            if (ChefUIBehaviour* w = self.Get()) w->OnHideAction();
        });
        // Update invokes this same button when the time runs out, so a tap and a timeout close the
        // window by one path.
        if (engine::Button* back = window->backButton.Get())
            back->onClick.AddListener([self] {
                ChefUIBehaviour* w = self.Get();
                if (BaseUIBehaviour* b = w ? w->baseUI.Get() : nullptr) b->Hide();
            });
    }
    // The first callback runs on the confirmed tap. The second tells the button whether the
    // confirmation can be left out: true at a price of 0, and also when the window is gone. It
    // reads m_Rubies at the time it is asked, so it follows the current selection.
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get())
        approve->Initialize(
            [self] {
                if (ChefUIBehaviour* w = self.Get()) w->CompleteHandler();
            },
            [self] {
                const ChefUIBehaviour* w = self.Get();
                return w == nullptr || w->m_Rubies == 0;
            });
    if (engine::Button* hint = hintButton.Get())
        hint->onClick.AddListener([self] {
            if (ChefUIBehaviour* w = self.Get()) w->ShowHint();
        });

    // The two lists run in parallel: mark i belongs to text i. A text without a picture still adds
    // an empty entry, which keeps the indexes together for UpdateRewards.
    m_DayTexts.clear();
    m_DayMarks.clear();
    if (engine::GameObject* days = daysPanel.Get())
        for (engine::Text* text : days->GetComponentsInChildren<engine::Text>(true)) {
            m_DayTexts.emplace_back(text);
            m_DayMarks.emplace_back(text->gameObject()->GetComponentInChildren<engine::Image>(true));
        }
    m_ChefElementUIs.clear();
    // A row's number is the list's size before the row is added, so the first one found gets 0.
    // That number is its index into the record's orders and is what CompleteHandler passes to
    // CompleteOrder; the order in which rows are found therefore decides which order each one
    // shows.
    for (ChefElementUIBehaviour* row : gameObject()->GetComponentsInChildren<ChefElementUIBehaviour>(true)) {
        row->Initialize(static_cast<int>(m_ChefElementUIs.size()), this);
        m_ChefElementUIs.emplace_back(row);
    }
    SetText(titleText, UIText("CHEF_WINDOW_TITLE"));
    SetText(rewardsText, UIText("CHEF_WINDOW_REWARD_TEXT"));
    SetText(completeText, UIText("CHEF_WINDOW_COMPLETE_BUTTON"));
}

void ChefUIBehaviour::OnShowAction() {
    UpdateOrders();
    UpdateSelectedElement();
    UpdateRewards();
}

// Only the look goes back to normal; m_SelectedElement is left as it is, because the next opening
// chooses again. Resetting the button drops a confirmation that was begun but not finished.
void ChefUIBehaviour::OnHideAction() {
    if (ChefElementUIBehaviour* row = m_SelectedElement.Get())
        if (TargetUIBehaviour* look = row->targetUI.Get()) look->SetState(TargetUIBehaviour::State::Normal);
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get()) approve->ResetState();
}

void ChefUIBehaviour::UpdateOrders() {
    const ChefBehaviour::Data* data = ChefData();
    // Rows without an order hide themselves, but orders without a row have nowhere to go: with 5
    // orders and 4 rows the last one is only logged.
    if (data != nullptr && data->orders.size() > m_ChefElementUIs.size())
        engine::Log::Warning("ChefUIBehaviour: the chef has ", data->orders.size(), " orders and the window ",
                             m_ChefElementUIs.size(), " rows; the rest are not shown");
    for (const auto& ref : m_ChefElementUIs)
        if (ChefElementUIBehaviour* row = ref.Get()) row->UpdateValues();
}

// One pass over the rows, which must be up to date. If row 0 is completed, row 1 lacks goods and
// row 2 can be served, row 1 is remembered and row 2 is selected; if row 2 lacks goods too, the
// choice falls back to row 1. With no open row the selection becomes null, which CompleteHandler
// tests.
void ChefUIBehaviour::UpdateSelectedElement() {
    ChefElementUIBehaviour* firstOpen = nullptr;
    for (const auto& ref : m_ChefElementUIs) {
        ChefElementUIBehaviour* row = ref.Get();
        if (row == nullptr || !row->hasOrder() || row->isCompleted()) continue;
        if (row->canBeCompleted()) return SetSelectedElement(row);
        if (firstOpen == nullptr) firstOpen = row;
    }
    SetSelectedElement(firstOpen);
}

// Accepts null for "nothing selected", which empties the cells and hides the complete button. The
// previous row is reset before the new one is marked, so selecting the same row again leaves it
// marked.
void ChefUIBehaviour::SetSelectedElement(ChefElementUIBehaviour* row) {
    if (ChefElementUIBehaviour* previous = m_SelectedElement.Get())
        if (TargetUIBehaviour* look = previous->targetUI.Get())
            look->SetState(TargetUIBehaviour::State::Normal);
    m_SelectedElement = row;
    ItemProgressElementUIBehaviour* progress = selectedProgressUI.Get();
    // The progress cell must get the item first, as needRubies() below is read from it.
    if (progress != nullptr) progress->SetItem(row ? row->orderItem() : std::nullopt);
    if (row != nullptr) {
        if (TargetUIBehaviour* look = row->targetUI.Get()) look->SetState(TargetUIBehaviour::State::Selected);
        m_Rubies = progress ? progress->needRubies() : 0;
        SetText(priceText, std::to_string(m_Rubies));
    }
    // Cells beyond the order's rewards are emptied, so none keeps a reward of the row selected
    // before.
    for (std::size_t i = 0; i < selectedCountUIs.size(); ++i)
        if (ItemCountElementUIBehaviour* cell = selectedCountUIs[i].Get())
            cell->SetItem(row && i < row->rewards().size() ? std::optional<records::Item>(row->rewards()[i])
                                                           : std::nullopt);
    engine::Button* complete = completeButton();
    SetShown(complete, row != nullptr);
    SetShown(priceImage.Get(), m_Rubies != 0);
    SetShown(priceText.Get(), m_Rubies != 0);
    // The price parts were just shown or hidden, so the button is laid out at once instead of
    // being drawn with the old arrangement.
    if (complete != nullptr)
        if (auto* rect = complete->gameObject()->GetComponent<engine::RectTransform>())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void ChefUIBehaviour::UpdateRewards() {
    const ChefBehaviour::Data* data = ChefData();
    // One cell is enough here because the record's final reward has a single entry.
    if (ItemCountElementUIBehaviour* cell = rewardCountUI.Get())
        cell->SetItem(data && !data->rewards.empty() ? std::optional<records::Item>(data->rewards.front())
                                                     : std::nullopt);
    for (std::size_t i = 0; i < bonusCountUIs.size(); ++i)
        if (ItemCountElementUIBehaviour* cell = bonusCountUIs[i].Get())
            cell->SetItem(data && i < data->bonuses.size() ? std::optional<records::Item>(data->bonuses[i])
                                                           : std::nullopt);
    const int day = data ? data->day : 0;
    const UIManager* ui = UIManager::Singleton();
    std::shared_ptr<const engine::Material> grey =
        ui && ui->grayscaleMaterial ? ui->grayscaleMaterial : engine::Material::Grayscale();
    // Days count from 0. On day 2, texts 0 to 2 are drawn normally and later ones grey, marks 0
    // and 1 are shown for the days already passed, and the bonus text below says 3.
    for (std::size_t i = 0; i < m_DayTexts.size(); ++i) {
        const int n = static_cast<int>(i);
        if (engine::Text* text = m_DayTexts[i].Get()) text->SetMaterial(n > day ? grey : nullptr);
        if (engine::Image* mark = m_DayMarks[i].Get()) mark->gameObject()->SetActive(n < day);
    }
    SetText(bonusText, UIText("CHEF_WINDOW_BONUS_TEXT", day + 1));
}

// Takes the icons from the cells themselves, so it must run while they still show the rewards
// being paid. Hidden or empty cells are skipped, so nothing flies from a closed window. An item
// that is not on the top panel flies with a count of 0 unless `countAll` is set.
void ChefUIBehaviour::FlyRewardCells(const std::vector<engine::Ref<ItemCountElementUIBehaviour>>& cells,
                                     bool countAll) {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    if (hud == nullptr) return;
    for (const auto& ref : cells) {
        const ItemCountElementUIBehaviour* cell = ref.Get();
        if (cell == nullptr || !cell->gameObject()->activeInHierarchy() || !cell->item()) continue;
        const std::optional<HudUIBehaviour::Icon> icon = cell->icon();
        if (!icon) continue;
        const records::Item& item = *cell->item();
        const int count = countAll || MainManager::IsTopPanelItem(item.name_id) ? item.count : 0;
        hud->InstateMovingWithSize(*icon, count, true, false, false, REWARD_SPREAD);
    }
}

void ChefUIBehaviour::CompleteHandler() {
    ChefElementUIBehaviour* row = m_SelectedElement.Get();
    ChefBehaviour* chef = Chef();
    ProfileManager* profile = ProfileManager::Singleton();
    // The window may still be open while the chef is leaving or after the order was served, so the
    // chef's state and the row are both checked before any rubies are taken.
    if (row == nullptr || chef == nullptr || profile == nullptr || !chef->isIdle() || !row->hasOrder() ||
        row->isCompleted())
        return;
    bool bought = false;
    if (m_Rubies > 0) {
        // When the rubies do not suffice, the method returns before any goods are added or the
        // order is touched.
        if (!profile->TryTakeItem(MainManager::NAME_ID_RUBY, m_Rubies, true)) {
            // The bank opens; this window makes way for it and keeps the curtain.
            MainManager::block_curtain_hide = true;
            if (UIManager* ui = UIManager::Singleton()) ui->Hide(UIManager::QUE_DEFAULT);
            return;
        }
        const ItemProgressElementUIBehaviour* progress = selectedProgressUI.Get();
        // The bought goods must be in the profile before CompleteOrder, which takes the order's
        // items from it.
        if (progress != nullptr && progress->needItem) profile->AddItem(*progress->needItem);
        bought = true;
    }
    if (!chef->CompleteOrder(row->number(), bought)) return;
    if (bought) profile->RecordRubySpend();
    // The icons fly before the refresh, because UpdateSelectedElement refills the same cells with
    // the next order's rewards.
    FlyRewardCells(selectedCountUIs, false);
    UpdateOrders();
    UpdateSelectedElement();
    // No selection after the refresh means that no row has an open order left, so the chef leaves
    // with the final reward.
    if (m_SelectedElement.Get() == nullptr) chef->Disappear(true);
}

// Pays once per record: isGotBonus is kept in the record, so a second call returns early, while a
// new record can pay again. The final reward flies with its full count, the bonuses only with that
// of top panel items.
void ChefUIBehaviour::GetBonus() {
    ChefBehaviour* chef = Chef();
    ProfileManager* profile = ProfileManager::Singleton();
    if (chef == nullptr || !chef->data() || profile == nullptr) return;
    ChefBehaviour::Data& data = *chef->data();
    if (data.isGotBonus) return;
    profile->AddItems(data.rewards, 0);
    FlyRewardCells({rewardCountUI}, true);
    profile->AddItems(data.bonuses, 0);
    FlyRewardCells(bonusCountUIs, false);
    data.isGotBonus = true;
}

void ChefUIBehaviour::ShowHint() {
    UIManager* ui = UIManager::Singleton();
    MessageDialogUIBehaviour* hint = ui ? ui->chefHintUI.Get() : nullptr;
    if (hint == nullptr) {
        engine::Log::Info("ChefUIBehaviour: the chef's hint dialog is not in the scene");
        return;
    }
    hint->Set("", UIText("CHEF_HINT_WINDOW_DESC"), "", UIText("CHEF_HINT_WINDOW_OK_BUTTON"), {}, {}, {}, true,
              nullptr, "", HINT_FONT_SIZE, false);
    hint->Show();
}

// Without a chef the time left counts as 0, which closes the window just like a timer that ran
// out. The checks on the transition, the active window and the button keep the click from being
// repeated on every frame while the window is closing.
void ChefUIBehaviour::Update() {
    const ChefBehaviour* chef = Chef();
    const double left = chef ? chef->leftTime() : 0;
    SetText(timeText, UIText("CHEF_WINDOW_TIMER_TEXT", MainManager::SecondsToTimeLapseHMS(left)));
    const BaseUIBehaviour* window = baseUI.Get();
    engine::Button* back = backButton();
    if (left <= 0 && window != nullptr && !window->isInTransition() && window->isActive() &&
        back != nullptr && back->interactable())
        back->onClick.Invoke();
}

// --- templates -----------------------------------------------------------------------------------

void RegisterChefWindowTemplateTypes() {
    // Further calls return at once, so each type is registered a single time however often the
    // windows are installed.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();
    using engine::ComponentRegistry;

    using W = ChefUIBehaviour;
    // The strings are the keys under which the registry knows the fields. When a member is
    // renamed, keep its string in step with the templates.
    ComponentRegistry::Register<W>("ChefUIBehaviour")
        .Field("rubyApproveBehaviour", &W::rubyApproveBehaviour)
        .Field("selectedProgressUI", &W::selectedProgressUI)
        .Field("daysPanel", &W::daysPanel)
        .Field("priceImage", &W::priceImage)
        .Field("priceText", &W::priceText)
        .Field("hintButton", &W::hintButton)
        .Field("titleText", &W::titleText)
        .Field("timeText", &W::timeText)
        .Field("rewardsText", &W::rewardsText)
        .Field("bonusText", &W::bonusText)
        .Field("completeText", &W::completeText)
        .Field("rewardCountUI", &W::rewardCountUI)
        .Field("selectedCountUIs", &W::selectedCountUIs)
        .Field("bonusCountUIs", &W::bonusCountUIs)
        .Field("baseUI", &W::baseUI);

    using E = ChefElementUIBehaviour;
    ComponentRegistry::Register<E>("ChefElementUIBehaviour")
        .Field("targetUI", &E::targetUI)
        .Field("itemCountUIBehaviour", &E::itemCountUIBehaviour)
        .Field("filledMark", &E::filledMark)
        .Field("itemReadyImage", &E::itemReadyImage);
}

// Registration comes first because the templates are built from the registered components. Either
// window may fail to be made; its entry in the manager is then left alone, and ShowHint copes with
// a missing dialog.
void InstallChefWindows(UIManager& ui, engine::Transform* canvas) {
    RegisterChefWindowTemplateTypes();
    if (auto* chef = InstallWindow<ChefUIBehaviour>(CHEF_TEMPLATE, canvas)) ui.chefUI = chef;
    if (engine::GameObject* hint = InstantiateUITemplate(HINT_TEMPLATE, canvas)) {
        hint->name = HINT_WINDOW_NAME;
        ui.chefHintUI = hint->GetComponent<MessageDialogUIBehaviour>();
    }
}

}  // namespace farm
