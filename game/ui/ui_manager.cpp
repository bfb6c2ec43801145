/*
 * Shows windows one at a time per queue, where the part of a window's name before the separator
 * picks the queue. A request passes from the manager to its queue, which opens the window if
 * nothing is up; when the window's hide ends, a one-time handler reports back to the manager and
 * the queue opens its next request. Requests to the event queue close and pause the default and
 * note queues until the event queue runs empty. Initialize must run first, since it fills the name
 * table that the queues look windows up in. The start, terms and update-reward windows are shown
 * directly, without a queue.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/main_manager.h"
#include "game/core/tutorial_face.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/info_windows.h"
#include "game/ui/message_ui.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/settings_ui.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {

// Without a main manager the answer is false, so the queues then go on after a level-up window.
bool ClearQueueAfterLevelUp() {
    const MainManager* main = MainManager::Singleton();
    return main != nullptr && main->settings.is_clear_window_queue_after_level_up;
}

// Attaches a handler that runs once, when the window's hide transition next ends.
void OnceHidden(BaseUIBehaviour* window, std::function<void()> action) {
    // The listener needs its own token to remove itself, but the token exists only once
    // AddListener returns. Both share this heap value, which is filled in afterwards.
    auto token = std::make_shared<engine::EventToken>(0);
    engine::Ref<BaseUIBehaviour> ref(window);
    *token = window->HideCallback.AddListener([ref, token, action = std::move(action)] {
        // The listener is removed before the action runs, because the action may show the same
        // window again and attach a new one.
        if (BaseUIBehaviour* w = ref.Get()) w->HideCallback.RemoveListener(*token);
        action();
    });
}

// Fills an empty window field with the first window under the root that carries its type.
template <class T>
void FillByType(engine::Ref<T>& field, engine::GameObject* root) {
    // A field that is already set is kept; the search only fills gaps.
    if (!field && root) field = root->GetComponentInChildren<T>(true);
}

// The level-up window through its base; nullptr when the field is empty or the window gone.
LevelUpWindowFace* LevelUpWindow(const engine::Ref<LevelUpUIBehaviour>& field) {
    return dynamic_cast<LevelUpWindowFace*>(engine::Object::Resolve(field.handle()));
}

}  // namespace

UIManager::UIManager() {
    // Each queue's id is its index in m_UIQues. The hide handlers carry this id and index the
    // array with it, so the two must stay equal.
    for (int i = 0; i < static_cast<int>(m_UIQues.size()); ++i)
        m_UIQues[static_cast<std::size_t>(i)].m_TypeId = i;
    for (UIQueEntity& que : m_UIQues) que.m_Manager = this;
}

UIManager::~UIManager() = default;

engine::GameObject* UIManager::ObjectOf(engine::ObjectHandle component) {
    auto* c = dynamic_cast<engine::Component*>(engine::Object::Resolve(component));
    return c ? c->gameObject() : nullptr;
}

engine::RectTransform* UIManager::canvasRectTransform() const {
    const engine::Canvas* c = canvas.Get();
    return c ? c->rectTransform() : nullptr;
}

// The fallback of 1 lets Initialize compute a drag threshold even without a canvas.
float UIManager::canvasScaleFactor() const {
    const engine::Canvas* c = canvas.Get();
    return c ? c->scaleFactor() : 1.0f;
}

// --- Initialize --------------------------------------------------------------------------------

void UIManager::Initialize() {
    // A repeated Initialize starts with no waiting requests, no shown window and no pause left
    // from before.
    for (UIQueEntity& que : m_UIQues) {
        que.openQue.clear();
        que.showingBaseUI.Reset();
        que.m_IsPaused = false;
        que.m_Manager = this;
    }

    // Windows read their home positions at initialisation: the canvas must match the screen.
    engine::Canvas* c = canvas.Get();
    if (c != nullptr) c->UpdateForScreen(engine::Screen::width(), engine::Screen::height());

    m_BaseUIs.clear();
    engine::GameObject* root = c ? c->gameObject() : nullptr;
    if (root == nullptr) engine::Log::Error("UIManager.Initialize: no canvas; no window can be shown");
    std::vector<BaseUIBehaviour*> windows;
    if (root) windows = root->GetComponentsInChildren<BaseUIBehaviour>(true);
    for (BaseUIBehaviour* window : windows) {
        const std::string& name = window->gameObject()->name;
        // The first window found keeps the name. A later one with the same name is skipped before
        // its Initialize runs, so it can't be requested by name.
        if (m_BaseUIs.count(name) != 0) {
            engine::Log::Error("UIManager.Initialize: two windows are named \"", name,
                               "\"; the second is not registered");
            continue;
        }
        window->Initialize();
        m_BaseUIs.emplace(name, window);
    }

    FillByType(settingsUI, root);
    FillByType(advancedSettingsUIBehaviour, root);
    FillByType(termsUI, root);
    FillByType(languageSettingsUIBehaviour, root);
    FillByType(supportUIBehaviour, root);
    FillByType(aboutTheGameUIBehaviour, root);
    FillByType(messageDialogByDataUIBlocker, root);
    // The level-up window's base has that window as its only derived class.
    if (LevelUpWindow(levelUpUI) == nullptr && root)
        if (LevelUpWindowFace* levelUp = root->GetComponentInChildren<LevelUpWindowFace>(true))
            levelUpUI = engine::Ref<LevelUpUIBehaviour>::FromHandle(levelUp->handle());
    // These three lookups go by name through m_BaseUIs, so they must come after the loop that
    // registers the windows.
    if (!messageDialogUI)
        if (BaseUIBehaviour* dialog = GetBaseUI(MESSAGE_DIALOG_NAME))
            messageDialogUI = dialog->GetComponent<MessageDialogUIBehaviour>();
    if (!rewardUI)
        if (BaseUIBehaviour* popup = GetBaseUI(REWARD_UI_NAME))
            rewardUI = popup->GetComponent<ReceivedUIBehaviour>();
    if (!exchangeUI)
        if (BaseUIBehaviour* popup = GetBaseUI(EXCHANGE_UI_NAME))
            exchangeUI = popup->GetComponent<ReceivedUIBehaviour>();

    if (MainManager* main = MainManager::Singleton()) {
        // Dropping the earlier subscription keeps a second Initialize from handling every level-up
        // twice.
        main->OnLeveledUp.Remove(m_LevelUpToken);
        engine::Ref<UIManager> self(this);
        m_LevelUpToken = main->OnLeveledUp.Add([self](int lvl) {
            if (UIManager* ui = self.Get()) ui->LevelUpHandler(lvl);
        });
        const float scale = canvasScaleFactor();
        const int threshold = main->settings.camera.pixels_ui_drag_threshold(scale);
        // A threshold of zero or less leaves the event system's current value in place.
        if (threshold > 0) engine::EventSystem::SetPixelDragThreshold(threshold);
    }
    m_Initialized = true;
}

// --- requests ------------------------------------------------------------------------------------

std::string UIManager::GetTypeName(std::string_view name) {
    // The first separator counts. With none, find returns npos and substr keeps the whole name,
    // which then has to be a type name itself.
    return std::string(name.substr(0, name.find(TYPE_SEPARATOR)));
}

int UIManager::GetTypeId(std::string_view typeName) {
    // The position in TYPES is the index into m_UIQues, so TYPES must follow the order of the QUE_
    // constants and must not be longer than the array.
    for (std::size_t i = 0; i < TYPES.size(); ++i)
        if (TYPES[i] == typeName) return static_cast<int>(i);
    return -1;
}

UIQueEntity* UIManager::GetUIQue(std::string_view typeName) {
    const int id = GetTypeId(typeName);
    return id < 0 ? nullptr : &m_UIQues[static_cast<std::size_t>(id)];
}

// The result is nullptr both for a name that was not registered and for a window that no longer
// exists.
BaseUIBehaviour* UIManager::GetBaseUI(std::string_view name) const {
    const auto it = m_BaseUIs.find(name);
    return it == m_BaseUIs.end() ? nullptr : it->second.Get();
}

void UIManager::Show(std::string_view name) {
    Add(Elem{std::string(name), 1});
    // OnShow tells that a request was made, not that a window is up: Add may have left it waiting
    // behind another window or dropped an unknown type.
    OnShow.Invoke();
}

void UIManager::Add(const Elem& elem) {
    const std::string typeName = GetTypeName(elem.name_id);
    const int id = GetTypeId(typeName);
    if (id < 0) {
        engine::Log::Error("UIManager.Show: \"", elem.name_id, "\" names no queue; the request is dropped");
        return;
    }
    UIQueEntity& que = m_UIQues[static_cast<std::size_t>(id)];
    que.m_Manager = this;
    que.Add(elem);
    if (id == QUE_EVENT) {
        m_UIQues[QUE_DEFAULT].PauseQue(que);
        m_UIQues[QUE_NOTE].PauseQue(que);
    }
}

// The callback runs either way: at once when the queue shows nothing or the id is out of range,
// otherwise when the hide transition ends.
void UIManager::Hide(int typeId, std::function<void()> callback) {
    BaseUIBehaviour* window = nullptr;
    if (typeId >= 0 && typeId < static_cast<int>(m_UIQues.size()))
        window = m_UIQues[static_cast<std::size_t>(typeId)].showingBaseUI.Get();
    else
        engine::Log::Error("UIManager.Hide: no queue ", typeId);
    if (window == nullptr) {
        if (callback) callback();
        return;
    }
    // Attached before Hide, because a transition of duration 0 can end inside that call and the
    // callback would be missed.
    if (callback) OnceHidden(window, std::move(callback));
    window->Hide();
}

void UIManager::ClearQue() {
    for (UIQueEntity& que : m_UIQues) que.Clear();
}

// Looks at the default queue alone; windows of the note and event queues don't count.
bool UIManager::emptyAndNotShowing() const {
    const UIQueEntity& que = m_UIQues[QUE_DEFAULT];
    return que.openQue.empty() && !que.showingBaseUI;
}

std::optional<std::string> UIManager::currentShowingBaseUIName() const {
    const BaseUIBehaviour* window = m_UIQues[QUE_DEFAULT].showingBaseUI.Get();
    if (window == nullptr) return std::nullopt;
    return window->gameObject()->name;
}

bool UIManager::IsCurrentWindowLevelUp() {
    const UIManager* ui = Singleton();
    if (ui == nullptr) return false;
    if (ui->levelUpWindowShown) return true;
    if (!ClearQueueAfterLevelUp()) return false;
    const engine::GameObject* levelUp = ObjectOf(ui->levelUpUI.handle());
    const BaseUIBehaviour* showing = ui->m_UIQues[QUE_DEFAULT].showingBaseUI.Get();
    // Compares game objects rather than components, since the field and the queue refer to the
    // window through different component types.
    return levelUp != nullptr && showing != nullptr && showing->gameObject() == levelUp;
}

// Runs when the hide of a window opened by UIQueEntity::Show ends. The window may be nullptr if it
// was destroyed meanwhile; it then counts as an ordinary window and the next request opens.
void UIManager::OnQueWindowHidden(int typeId, BaseUIBehaviour* window) {
    UIQueEntity& que = m_UIQues[static_cast<std::size_t>(typeId)];
    // Freed before anything else: Show does not check for a window that is up, and Add opens a new
    // request at once only when this is empty.
    que.showingBaseUI.Reset();
    const engine::GameObject* levelUp = ObjectOf(levelUpUI.handle());
    const bool isLevelUp = window != nullptr && levelUp != nullptr && window->gameObject() == levelUp;
    if (!isLevelUp) {
        que.Show();
        return;
    }
    if (ClearQueueAfterLevelUp()) return;  // the level-up window's back action emptied the queues
    engine::Ref<UIManager> self(this);
    StartCoroutine(MainManager::DelayedInvoke(
                       [self, typeId] {
                           UIManager* ui = self.Get();
                           if (ui == nullptr) return;
                           engine::Log::Debug("delayed call");
                           UIQueEntity& q = ui->m_UIQues[static_cast<std::size_t>(typeId)];
                           // A request that arrived during the delay may already be showing.
                           if (!q.showingBaseUI) q.Show();
                       },
                       LEVEL_UP_NEXT_DELAY),
                   "UIManager.LevelUpDelay");
}

void UIManager::LevelUpHandler(int lvl) {
    LevelUpWindowFace* levelUp = LevelUpWindow(levelUpUI);
    if (levelUp == nullptr) {
        engine::Log::Warning("UIManager: level ", lvl, " reached with no level-up window");
        return;
    }
    // Set before the tutorial checks, so the window holds the new level even when it is shown
    // later or from elsewhere.
    levelUp->SetLvl(lvl);
    TutorialFace* tutorial = TutorialFace::Singleton();
    if (tutorial != nullptr && tutorial->isMainTutorialInQue) return;
    if (tutorial == nullptr || !tutorial->m_IsTutorial) {
        levelUp->ShowUI();
        return;
    }
    const engine::Ref<LevelUpUIBehaviour> ref = levelUpUI;
    // During a tutorial the window waits for its end. The handler keeps a reference and resolves
    // it then, so a window that is gone by that time is skipped.
    tutorial->OnEndTutorials.Add([ref] {
        if (LevelUpWindowFace* window = LevelUpWindow(ref)) window->ShowUI();
    });
}

// --- windows shown outside the queues -----------------------------------------------------------

namespace {
// Takes a handle to any component and finds the window on the same object, so callers needn't know
// the concrete window class.
BaseUIBehaviour* WindowOf(engine::ObjectHandle component) {
    engine::GameObject* go = UIManager::ObjectOf(component);
    BaseUIBehaviour* window = go ? go->GetComponent<BaseUIBehaviour>() : nullptr;
    if (window == nullptr) engine::Log::Warning("UIManager: a window the start-up shows is not in the scene");
    return window;
}
}  // namespace

void UIManager::ShowStartUI(float duration) {
    // The flag is set whether or not the window exists, so it records what was asked for rather
    // than what is visible.
    startUIActive = true;
    if (BaseUIBehaviour* window = WindowOf(startUI.handle())) {
        // The transition copies its effect when it starts, so the window keeps its own duration.
        const float own = window->showEffect.duration;
        // A negative duration keeps the window's own; 0 or more replaces it for this one
        // transition.
        if (duration >= 0) window->showEffect.duration = duration;
        window->Show();
        window->showEffect.duration = own;
    }
}

void UIManager::HideStartUI(float duration) {
    startUIActive = false;
    if (BaseUIBehaviour* window = WindowOf(startUI.handle())) {
        const float own = window->hideEffect.duration;
        if (duration >= 0) window->hideEffect.duration = duration;
        window->Hide();
        window->hideEffect.duration = own;
    }
}

void UIManager::ShowTermsUI() {
    termsUIActive = true;
    if (BaseUIBehaviour* window = WindowOf(termsUI.handle())) window->Show();
}

void UIManager::ShowUpdateRewardInfo() {
    updateRewardInfoActive = true;
    if (BaseUIBehaviour* window = WindowOf(updateRewardInfoBehaviour.handle())) window->Show();
}

void UIManager::SetAdvancedSettingsToggles(const engine::JsonNode& dataReply) {
    if (AdvancedSettingsUIBehaviour* window = advancedSettingsUIBehaviour.Get()) {
        window->SetToggles(dataReply);
    } else {
        engine::Log::Warning("UIManager: no advanced settings window to set the toggles of");
    }
}

// --- UIQueEntity ---------------------------------------------------------------------------------

void UIQueEntity::Add(const Elem& elem) {
    openQue.push_back(elem);
    // With a window up the request just waits; OnQueWindowHidden calls Show when that window is
    // gone. In a paused queue Show returns at once and the request waits too.
    if (!showingBaseUI) Show();
}

void UIQueEntity::Show() {
    // Requests stay in openQue during a pause, and OnQueEmpty is not raised, until the handler set
    // in PauseQue calls Show again.
    if (m_IsPaused) return;
    UIManager* manager = m_Manager.Get();
    // Goes on until one window opens or the queue is empty. With X and B waiting and no window
    // named X, X is logged and dropped and B opens in the same call.
    for (;;) {
        if (openQue.empty()) {
            // Also reached when the last window has hidden, which is the signal that resumes the
            // queues paused by this one.
            OnQueEmpty.Invoke();
            return;
        }
        // Copied and erased before the window opens, because showing it can run back into this
        // queue and change openQue.
        const Elem elem = openQue.front();
        openQue.erase(openQue.begin());
        BaseUIBehaviour* window = manager ? manager->GetBaseUI(elem.name_id) : nullptr;
        if (window == nullptr) {
            engine::Log::Error("UIManager: no window is named \"", elem.name_id,
                               "\"; the request is dropped");
            continue;
        }
        engine::Ref<UIManager> managerRef(manager);
        engine::Ref<BaseUIBehaviour> windowRef(window);
        // The handler captures the id and a manager reference instead of this, as the queue lives
        // inside the manager and ends with it.
        const int typeId = m_TypeId;
        OnceHidden(window, [managerRef, windowRef, typeId] {
            if (UIManager* ui = managerRef.Get()) ui->OnQueWindowHidden(typeId, windowRef.Get());
        });
        // The queue counts the window as shown before its show runs, so a hide that ends within
        // the show (a transition of duration 0) finds the queue in order.
        showingBaseUI = window;
        window->Show();
        OnQueShow.Invoke();
        return;
    }
}

// Closes the shown window and holds the rest back until byQue is empty. If A is up and B waits
// when an event arrives, A is closed through its back button, and B opens after the last event
// window; A is not shown again, since its request was already taken out.
void UIQueEntity::PauseQue(UIQueEntity& byQue) {
    // A queue that is already paused is left alone, so several events in a row attach one resume
    // handler, not one each.
    if (m_IsPaused || !showingBaseUI) return;
    // Set before the click: the hide may end inside it, and OnQueWindowHidden would then open the
    // next window beside the event window.
    m_IsPaused = true;
    BaseUIBehaviour* window = showingBaseUI.Get();
    if (engine::Button* back = window->backButton.Get()) {
        back->onClick.Invoke();
    } else {
        engine::Log::Warning("UIManager: the window ", window->gameObject()->name,
                             " has no back button; it stays while an event window is up");
    }
    auto token = std::make_shared<engine::EventToken>(0);
    engine::Ref<UIManager> managerRef = m_Manager;
    const int typeId = m_TypeId;
    const int byId = byQue.m_TypeId;
    *token = byQue.OnQueEmpty.Add([managerRef, token, typeId, byId] {
        UIManager* ui = managerRef.Get();
        if (ui == nullptr) return;
        // One pause ends with one emptying. If the handler stayed, it would call Show on this
        // queue again at each later emptying.
        ui->GetUIQue(byId).OnQueEmpty.Remove(*token);
        UIQueEntity& que = ui->GetUIQue(typeId);
        // Cleared first, because Show returns immediately while the queue is paused.
        que.m_IsPaused = false;
        que.Show();
    });
}

// --- the core's questions ----------------------------------------------------------------------

engine::Canvas* UIManager::UICanvas() const {
    return canvas.Get();
}

void UIManager::ShowStartScreen(bool shown) {
    // A duration of 0 overrides the window's own, so the start screen switches without a timed
    // transition.
    if (shown)
        ShowStartUI(0);
    else
        HideStartUI(0);
}

void UIManager::ShowBank(std::string_view name_id) {
    ShowBankWindow(name_id);
}

// Lets a caller ask beforehand, as ShowBuyResources silently does nothing without the dialog.
bool UIManager::HasBuyResources() const {
    return AsWindow<BuyResourcesWindowFace>(buyResourcesUI) != nullptr;
}

void UIManager::ShowBuyResources(const std::string& header, const std::string& description,
                                 const std::vector<records::Item>& missing) {
    BuyResourcesWindowFace* dialog = AsWindow<BuyResourcesWindowFace>(buyResourcesUI);
    if (dialog == nullptr) return;
    // The contents go in before the request, because Show can open the window within the call.
    dialog->Set(header, description, missing, {}, {}, false, "", true);
    Show(NameOf(buyResourcesUI));
}

void UIManager::ShowBuyConsumables(std::string_view name_id) {
    if (BuyConsumablesWindowFace* window = AsWindow<BuyConsumablesWindowFace>(buyConsumablesUI)) {
        window->SetConsumable(name_id);
        Show(NameOf(buyConsumablesUI));
    }
}

void UIManager::ShowStorageFull(StorageEntity* storage) {
    if (MessageDialogUIBehaviour* dialog = messageDialogUI.Get()) dialog->SetStorageEntity(storage);
}

// An empty result means either that there is no level-up window or that the window itself reports
// no held rewards.
std::optional<std::vector<records::Item>> UIManager::HeldLevelUpRewards() const {
    const LevelUpWindowFace* levelUp = AsWindow<LevelUpWindowFace>(levelUpUI);
    return levelUp ? levelUp->HeldRewards() : std::nullopt;
}

std::optional<int> UIManager::StoneInstant(std::string_view name_id) const {
    const TossWindowFace* toss = AsWindow<TossWindowFace>(tossUI);
    if (toss == nullptr || !toss->m_Data) return std::nullopt;
    // Every name other than the small stone gets the big stone's value, so callers must pass one
    // of the two.
    return name_id == NameIds::NAME_ID_STONE_SMALL ? toss->m_Data->stone_small_instant
                                                   : toss->m_Data->stone_big_instant;
}

// Returns false when there is no manager or no bank window, and true once the name has been handed
// to the bank. The ShowBank method drops this result.
bool ShowBankWindow(std::string_view name_id) {
    UIManager* ui = UIManager::Singleton();
    BankWindowFace* bank = ui ? AsWindow<BankWindowFace>(ui->bankUI) : nullptr;
    if (bank == nullptr) return false;
    bank->Show(name_id);
    return true;
}

}  // namespace farm
