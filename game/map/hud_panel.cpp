// The HUD panel: its set-up, counters, buttons and the toast.

#include <charconv>

#include "engine/anim/animation.h"
#include "engine/core/port.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/audio_manager.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/map/bank_offer_port.h"
#include "game/map/camera_manager.h"
#include "game/map/coop_house_port.h"
#include "game/map/farming_port.h"
#include "game/map/global_event_port.h"
#include "game/map/hud_notification_ui_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/inventory_port.h"
#include "game/map/inventory_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/parcel_port.h"
#include "game/map/salesman_port.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/map/toss_port.h"
#include "game/map/tutorial_steps_port.h"
#include "game/net/www_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {

// The sound delay of a counter that grew by an arriving icon.
constexpr float ADDED_SOUND_DELAY = 0.1f;
// The left-side event buttons stack upwards from this anchored y: the toss button takes one
// step of 175, the global event button one of 180.
constexpr float LEFT_SIDE_START_Y = 300;
constexpr float LEFT_SIDE_TOSS_STEP = 175;
constexpr float LEFT_SIDE_EVENT_STEP = 180;
// The bank-offer icon's places: high on the right on a tall canvas, otherwise low beside the
// inventory button (further left when that button shows).
constexpr engine::Vector2 BANK_OFFER_HIGH{-90, 350};
constexpr float BANK_OFFER_LOW_X_WITH_INVENTORY = -445;
constexpr float BANK_OFFER_LOW_X = -275;
constexpr float BANK_OFFER_LOW_Y = 95;
// The storage of placeable objects put away.
constexpr int STORAGE_OBJECTS = 3;

// An empty reference is skipped, so a scene without the button needs no check at the call. The
// other overload does the same for plain objects.
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}
// Reads the button's own flag, not the state of its parents: a button switched on under a hidden
// panel still counts as shown. A missing button counts as hidden.
bool IsShown(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b != nullptr && b->gameObject()->activeSelf();
}
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
// Takes null so that callers can pass a reference's Get() straight in; the result may be null too
// and has to be tested.
engine::RectTransform* RectOf(const engine::Component* component) {
    return component ? component->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}
// Adds a listener and leaves earlier ones in place, so binding the same button twice would run its
// action twice per tap. SetUp's m_SetUp guard prevents that.
void Bind(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener(std::move(action));
}
// A whole decimal number, or none (no sign other than a leading "-", no spaces, nothing after).
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12" gives 12; "12a" stops at the "a", so ptr is not end and the result is none. A number
    // too large for an int comes back as an error in ec, and so does the empty text.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// 0 stands for "no object on this map": it is the answer for an empty server id and while there is
// no WWWManager.
std::uint64_t ClientMapId(const std::string& serverId) {
    const WWWManager* www = WWWManager::Singleton();
    return www && !serverId.empty() ? www->GetClientMapId(serverId) : 0;
}

// The friends' help records of a data reply's "friend_help" ({"object_id", "key", "uid"} each); the
// map ids come from the server keys now known (0 for a key no placed object has).
std::vector<records::HelpData> ParseHelpList(const engine::JsonNode& list) {
    std::vector<records::HelpData> out;
    for (const auto& member : list) {
        const engine::JsonNode& entry = member.value;
        records::HelpData record;
        record.server_id = entry["object_id"].AsString();
        record.key = entry["key"].AsString();
        record.map_id = ClientMapId(record.server_id);
        record.userData.m_UID = entry["uid"].AsString();
        out.push_back(std::move(record));
    }
    return out;
}

// The trees of a data reply's map that a friend chopped: a "help" other than "1" names the friend.
std::vector<records::HelpData> ParseTreeHelp(const engine::JsonNode& main) {
    std::vector<records::HelpData> out;
    for (const auto& member : main) {
        const engine::JsonNode& entry = member.value;
        const engine::JsonNode help = entry["help"];
        // For example, an "sname" of "tree_x" with "help" "57" becomes a record whose friend is
        // "57". The same tree with "help" "1", or with no "help" at all, is skipped.
        if (!entry["sname"].AsString().starts_with("tree_") || help.IsNone() || help.AsString() == "1")
            continue;
        // The record's key stays unset here; ParseHelpList fills it from the reply, so code that
        // reads helpData meets both forms.
        records::HelpData record;
        // The tree's server key is its "id", else its key in the map.
        record.server_id = entry["id"].AsString(std::string(member.key));
        record.map_id = ClientMapId(record.server_id);
        record.userData.m_UID = help.AsString();
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace

HudUIBehaviour::HudUIBehaviour() = default;
HudUIBehaviour::~HudUIBehaviour() = default;

namespace {
// Keeps at least the last HISTORY entries: the older ones go in one cut once twice as many are
// held, so a record costs the same however long the game runs (cutting one entry at a time would
// move all the others on every record).
template <class T>
void KeepHistory(std::vector<T>& entries) {
    // Called right after an entry is added. With HISTORY at 100, the list grows to 200 and is then
    // cut to the newest 100, so between calls it holds fewer than 200.
    if (entries.size() >= 2 * HudUIBehaviour::HISTORY)
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(HudUIBehaviour::HISTORY));
}
}  // namespace

void HudUIBehaviour::Record(std::string call) {
    // Logged before the push, because the next line moves the text out of `call`.
    engine::Log::Debug("HudUIBehaviour.", call);
    calls.push_back(std::move(call));
    KeepHistory(calls);
}

void HudUIBehaviour::RecordFlight(Flight flight) {
    flights.push_back(std::move(flight));
    KeepHistory(flights);
}

// --- set-up ---------------------------------------------------------------------------------------

void HudUIBehaviour::Awake() {
    // The ProfileManager may not exist yet at this point; SetUp subscribes again, and the second
    // call does nothing if this one succeeded.
    SubscribeToWallet();
}

void HudUIBehaviour::Start() {
    // Initialize calls SetUp as well. Whichever comes first does the work and the other returns at
    // once.
    SetUp();
}

void HudUIBehaviour::OnDestroy() {
    UnsubscribeAll();
}

void HudUIBehaviour::SubscribeToWallet() {
    ProfileManager* profile = ProfileManager::Find();
    // Being subscribed to this profile already ends the call, which makes repeated calls harmless.
    // Without the test, a landed pickup would be handled twice.
    if (profile == nullptr || profile == m_WalletSource.Get()) return;
    // The profile was replaced: the handlers leave the old one before the stored handles are
    // overwritten, since they could not be removed afterwards.
    if (ProfileManager* old = m_WalletSource.Get()) {
        old->OnWalletChanged.Remove(m_WalletChanged);
        old->OnPickupLanded.Remove(m_PickupLanded);
    }
    m_WalletSource = profile;
    // The handlers hold a Ref instead of `this` and test it when they run, so a call that comes
    // after the HUD is gone does nothing.
    engine::Ref<HudUIBehaviour> self(this);
    m_WalletChanged = profile->OnWalletChanged.Add([self](bool whole) {
        if (HudUIBehaviour* hud = self.Get()) hud->OnWalletChanged(whole);
    });
    // A landed pickup passes inc = true, which adds the sound for coins and xp and reports goods
    // to the capacity pop-up.
    m_PickupLanded = profile->OnPickupLanded.Add([self](const std::string& name_id) {
        if (HudUIBehaviour* hud = self.Get()) hud->OnValuesChanged(name_id, true);
    });
}

void HudUIBehaviour::OnWalletChanged(bool whole) {
    // A change that is not whole is left alone here. Single counters move through OnValuesChanged,
    // and redrawing them all would cut their animation short.
    if (whole) UpdateValues();
}

// Handlers are removed from the objects they were added to, which were remembered for this, not
// from whatever the singletons return now. A handle of 0 means there is no subscription, so a
// second call has nothing left to remove.
void HudUIBehaviour::UnsubscribeAll() {
    if (ProfileManager* profile = m_WalletSource.Get()) {
        profile->OnWalletChanged.Remove(m_WalletChanged);
        profile->OnPickupLanded.Remove(m_PickupLanded);
    }
    m_WalletChanged = 0;
    m_PickupLanded = 0;
    m_WalletSource.Reset();
    if (MainManager* main = m_InventoryTakenSource.Get(); main != nullptr && m_InventoryTaken != 0)
        main->OnInventoryTaken.Remove(m_InventoryTaken);
    m_InventoryTaken = 0;
    m_InventoryTakenSource.Reset();
    if (UIManager* ui = m_WindowShownSource.Get(); ui != nullptr && m_WindowShown != 0)
        ui->OnShow.Remove(m_WindowShown);
    m_WindowShown = 0;
    m_WindowShownSource.Reset();
}

// Runs on the UIManager's OnShow and ends what the player had started on the map: the selected
// item, the building picked for a speed-up, the object being moved and the map's slice.
void HudUIBehaviour::OnWindowShown() {
    if (m_SelectedNameId) SetSelectedNameId(std::nullopt);
    engine::Port<FarmingPort>::Get().ClearConstructionSelection();
    // Invokes the cancel button's own click, so a move is ended by the same listeners that a tap
    // on the button runs. The test for a map object skips this when the toolbar is moving nothing.
    if (ToolsUIBehaviour* tools = toolsUIBehaviour.Get(); tools && tools->mapObjectBehaviour())
        if (engine::Button* cancel = tools->cancelButton.Get()) cancel->onClick.Invoke();
    if (CameraManager* camera = CameraManager::Singleton();
        camera && camera->slice() != CameraManager::Slice::None)
        camera->SetSlice(CameraManager::Slice::None);
}

void HudUIBehaviour::SetUp() {
    // The flag is set before any binding is made. SetUp is reached from both Start and Initialize,
    // and Initialize runs again for visited farms, so a second pass would double the button
    // listeners.
    if (m_SetUp) return;
    m_SetUp = true;

    engine::Ref<HudUIBehaviour> self(this);
    // These lambdas look the UIManager up at the time of the tap, so the windows may join the
    // scene after the buttons are bound.
    Bind(questsButton, [] {
        if (UIManager* ui = UIManager::Singleton())
            ShowWindowByName(*ui, UIManager::NameOf(ui->questsUI), "quests");
    });
    Bind(coinsBuyButton, [self] {
        if (HudUIBehaviour* hud = self.Get()) hud->CoinsButtonOnClick();
    });
    Bind(rubiesBuyButton, [self] {
        if (HudUIBehaviour* hud = self.Get()) hud->RubiesButtonOnClick();
    });
    Bind(xpButton, [] {
        if (UIManager* ui = UIManager::Singleton())
            ShowWindowByName(*ui, UIManager::NameOf(ui->levelInfoUI), "level info");
    });
    Bind(tokensButton, [self] {
        if (HudUIBehaviour* hud = self.Get()) hud->TokensButtonOnClick();
    });
    Bind(shopButton, [self] {
        if (HudUIBehaviour* hud = self.Get()) hud->ShopButtonOnClick();
    });
    Bind(coopChatButton, [] {
        if (UIManager* ui = UIManager::Singleton())
            ShowWindowByName(*ui, UIManager::NameOf(ui->coopChatUIBehaviour), "co-op chat");
    });
    // The inventory opens through its own Show rather than by window name. Without it, the empty
    // name passed below leads ShowWindowByName to its warning and opens nothing.
    Bind(inventoryButton, [] {
        UIManager* ui = UIManager::Singleton();
        if (InventoryUIBehaviour* inventory = ui ? ui->inventoryUIBehaviour.Get() : nullptr)
            inventory->Show();
        else if (ui)
            ShowWindowByName(*ui, std::string(), "inventory");
    });
    Bind(settingsButton, [] {
        if (UIManager* ui = UIManager::Singleton())
            ShowWindowByName(*ui, UIManager::NameOf(ui->settingsUI), "settings");
    });
    Bind(socialButton, [] {
        if (UIManager* ui = UIManager::Singleton())
            ShowWindowByName(*ui, UIManager::NameOf(ui->socialUI), "social");
    });

    // Second attempt, for the case where Awake ran before the profile existed.
    SubscribeToWallet();
    if (MainManager* main = MainManager::Singleton()) {
        m_InventoryTakenSource = main;
        // Taking something passes inc = false: the matching counter moves to its new value without
        // a sound, and a stored good is not reported as landed.
        m_InventoryTaken = main->OnInventoryTaken.Add([self](const std::string& name_id, int) {
            if (HudUIBehaviour* hud = self.Get()) hud->OnValuesChanged(name_id, false);
        });
    }
    if (UIManager* ui = UIManager::Singleton()) {
        m_WindowShownSource = ui;
        m_WindowShown = ui->OnShow.Add([self] {
            if (HudUIBehaviour* hud = self.Get()) hud->OnWindowShown();
        });
    }
    if (CountUIBehaviour* xp = xpCountUI.Get())
        if (FillUIBehaviour* bar = xp->fill.Get()) bar->Initialize();
    SetShown(debugButton, false);
}

void HudUIBehaviour::ShowWindowByName(UIManager& ui, const std::string& name, const char* what) {
    // An empty name is how a window that is not in the scene shows itself here; the tap then
    // leaves a warning and nothing else.
    if (name.empty()) {
        engine::Log::Warning("HudUIBehaviour: the ", what, " window is not part of this scene");
        return;
    }
    ui.Show(name);
}

void HudUIBehaviour::Initialize(const engine::JsonNode& dataReply, bool isFromNeighbor) {
    Record(isFromNeighbor ? "Initialize neighbour" : "Initialize");
    // The reply can arrive before Start has run, so the set-up is made sure of here before the
    // rest is filled.
    SetUp();
    // The friends' help records: the explicit ones, then the trees a friend chopped.
    helpData.clear();
    // A missing or differently shaped "friend_help" leaves the list empty. The trees are then
    // appended, so the explicit records keep their place in front.
    if (const engine::JsonNode help = dataReply["friend_help"]; help.IsArray())
        helpData = ParseHelpList(help);
    if (const engine::JsonNode main = dataReply["map"]["main"]; !main.IsNone())
        for (records::HelpData& record : ParseTreeHelp(main)) helpData.push_back(std::move(record));
    InstantiateHelpUIBehaviours();
    InstantiateProductionBuildProgressUIBehaviours();
    if (engine::Text* t = questPanelCompletedText.Get())
        t->SetText(UIText("QUEST_ICON_COMPLETED_PANEL_TEXT"));
    // A visited farm's reply stops here. Going on would add another listener to the home button
    // with each visit, and one tap would then call HomeButtonOnClick several times.
    if (isFromNeighbor) return;

    // Start-up only, so that the bindings are made once.
    if (engine::Button* home = homeButton.Get()) {
        home->onClick.AddListener([self = engine::Ref<HudUIBehaviour>(this)] {
            if (HudUIBehaviour* hud = self.Get()) hud->HomeButtonOnClick();
        });
        if (engine::Text* label = home->GetComponentInChildren<engine::Text>(true))
            label->SetText(UIText("TRAVEL_TO_HOME_BUTTON"));
    }
    // The icon is reached through its handle and BankOfferPort, because its own type belongs to a
    // layer above the map.
    if (engine::GameObject* offer = UIManager::ObjectOf(bankOfferIconUI.handle()))
        if (BankOfferPort* icon = offer->GetComponent<BankOfferPort>()) icon->InitializeBankOffer();
    UpdateRightSideIconsPositions();
    UpdateTopPanelsVisibility();
}

// --- counters -------------------------------------------------------------------------------------

void HudUIBehaviour::UpdateValues() {
    Record("UpdateValues");
    const ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) return;
    if (engine::Text* t = levelText.Get()) t->SetText(std::to_string(profile->level()));
    if (CountUIBehaviour* xp = xpCountUI.Get()) {
        // The maximum goes in before the value, so the value is measured against the current
        // level's cap. xpDec is held back from the display: with 120 xp and an xpDec of 20, the
        // counter shows 100.
        xp->SetMax(profile->cap);
        xp->SetValue(profile->xp() - xpDec);
    }
    // The pairs hold pointers to the references, so the table copies no Ref; a counter the scene
    // lacks is skipped in the loop.
    const std::pair<const engine::Ref<CountUIBehaviour>*, int> counters[] = {
        {&coinsCountUI, profile->coins},
        {&rubiesCountUI, profile->rubies},
        {&tokensWhiteCountUI, profile->tokensWhite},
        {&tokensGreenCountUI, profile->tokensGreen},
        {&tokensYellowCountUI, profile->tokensYellow},
        {&tokensBlueCountUI, profile->tokensBlue},
        {&tokensGoldCountUI, profile->tokensGold}};
    for (const auto& [counter, value] : counters)
        if (CountUIBehaviour* c = counter->Get()) c->SetValue(value);
    engine::Port<ParcelPort>::Get().ParcelEnvelopes(profile->envelopes);
}

// Reads the new amount from the profile and not from the caller, so the profile must be updated
// before this is called. `inc` tells an arrival from a removal and affects the sounds and the
// capacity pop-up, not the counters' targets.
void HudUIBehaviour::OnValuesChanged(std::string_view name_id, bool inc) {
    Record(std::string("OnValuesChanged ") + std::string(name_id) + (inc ? " inc" : ""));
    const ProfileManager* profile = ProfileManager::Singleton();
    AudioManager* audio = AudioManager::Singleton();
    auto animate = [](const engine::Ref<CountUIBehaviour>& counter, int value) {
        if (CountUIBehaviour* c = counter.Get()) c->SetTarget(value);
    };
    if (name_id == MainManager::NAME_ID_COIN) {
        if (profile) animate(coinsCountUI, profile->coins);
        if (inc && audio) audio->PlayAdded(MainManager::NAME_ID_COIN, ADDED_SOUND_DELAY);
    } else if (name_id == MainManager::NAME_ID_RUBY) {
        if (profile) animate(rubiesCountUI, profile->rubies);
    } else if (name_id == "yellow_token") {
        if (profile) animate(tokensYellowCountUI, profile->tokensYellow);
    } else if (name_id == "green_token") {
        if (profile) animate(tokensGreenCountUI, profile->tokensGreen);
    } else if (name_id == "blue_token") {
        if (profile) animate(tokensBlueCountUI, profile->tokensBlue);
    } else if (name_id == "white_token") {
        if (profile) animate(tokensWhiteCountUI, profile->tokensWhite);
    } else if (name_id == "gold_token") {
        if (profile) animate(tokensGoldCountUI, profile->tokensGold);
    } else if (name_id == MainManager::NAME_ID_XP) {
        if (profile) {
            // A level-up seen through the counter: the new level, the new bar, a fresh start at 0.
            engine::Text* level = levelText.Get();
            CountUIBehaviour* xp = xpCountUI.Get();
            // The level on the label serves as the last level shown. With "7" on it and a profile
            // at level 8, the label becomes "8", the bar takes the new cap and drops to 0, and
            // then runs up to the current xp. A label that holds no number also counts as
            // different. Without a label, the level change goes unnoticed here and the bar keeps
            // its old maximum.
            if (level != nullptr && ParseInt(level->text()) != profile->level()) {
                level->SetText(std::to_string(profile->level()));
                if (xp) {
                    xp->SetMax(profile->cap);
                    xp->SetValue(0);
                }
            }
            // Must follow the level check: the target belongs to the new cap, and SetValue(0)
            // after it would undo the run.
            if (xp) xp->SetTarget(profile->xp() - xpDec);
        }
        if (inc && audio) audio->PlayAdded(MainManager::NAME_ID_XP, ADDED_SOUND_DELAY);
    } else if (name_id == "envelop") {
        if (profile) engine::Port<ParcelPort>::Get().ParcelEnvelopes(profile->envelopes);
    } else if (name_id == "toss_point") {
        engine::Port<TossPort>::Get().TossProgressChanged();
    } else if (name_id == "cv_point") {
        // The salesman's currency shows in its own window only.
    } else if (inc) {
        engine::Port<FarmingPort>::Get().CapacityLanded(capacityUI, name_id);
    }
}

// The first half of a pair: this tells the pop-up that a good has set off, and OnValuesChanged
// with inc = true tells it that one has landed.
void HudUIBehaviour::AnnounceToCapacity(std::string_view name_id) {
    engine::Port<FarmingPort>::Get().CapacityAnnounce(capacityUI, name_id);
}

// The label itself is the store of the energy: SetEnergy writes it and this parses it back. A
// missing label or a text that is not a whole number reads as 0, and without a label SetEnergy
// keeps nothing.
int HudUIBehaviour::energy() const {
    const engine::Text* t = energyTextTMPro.Get();
    return t ? ParseInt(t->text()).value_or(0) : 0;
}

void HudUIBehaviour::SetEnergy(int value) {
    if (engine::Text* t = energyTextTMPro.Get()) t->SetText(std::to_string(value));
}

// --- buttons --------------------------------------------------------------------------------------

void HudUIBehaviour::SetButtonsActive(bool value) {
    Record(value ? "buttonsActive true" : "buttonsActive false");
    // Stored before the update calls below, because each of them reads buttonsActive to decide
    // whether its button shows.
    buttonsActive = value;
    // The social button follows the flag alone, since it is also used on a visited farm;
    // ShowVisitingButtons moves it instead of hiding it.
    SetShown(socialButton, value);
    UpdateSettingsButton();
    UpdateShopButton();
    UpdateCoopChatButton();
    UpdateInventoryButton();
}

void HudUIBehaviour::UpdateSettingsButton() {
    SetShown(settingsButton, buttonsActive && !IsVisiting());
}

void HudUIBehaviour::UpdateShopButton() {
    SetShown(shopButton, buttonsActive && !IsVisiting());
    // Rewinding and sampling puts the button back into the clip's starting pose before the clip is
    // stopped, so it is not left in the middle of a movement.
    if (engine::Animation* animation = completeQuestAnimation.Get()) {
        animation->Rewind();
        animation->Sample();
        animation->Stop();
    }
}

void HudUIBehaviour::UpdateCoopChatButton() {
    // An empty id, the answer for no co-op, parses to none and becomes 0, which hides the button;
    // "42" shows it. Visiting is not tested, so the chat can stay within reach on another farm.
    const int coopId = ParseInt(engine::Port<CoopHousePort>::Get().CoopId()).value_or(0);
    SetShown(coopChatButton, buttonsActive && coopId > 0);
}

void HudUIBehaviour::UpdateInventoryButton() {
    const bool holds = engine::Port<InventoryPort>::Get().StoredCount(STORAGE_OBJECTS) > 0;
    SetShown(inventoryButton, buttonsActive && !IsVisiting() && holds);
    // Must come after SetShown: the low place of the bank-offer icon depends on whether the
    // inventory button is showing now.
    UpdateRightSideIconsPositions();
}

void HudUIBehaviour::UpdateTopPanelsVisibility() {
    Record("UpdateTopPanelsVisibility");
    const MainManager* main = MainManager::Singleton();
    const bool hasTokens = main != nullptr && main->myUserInfo.has_tokens;
    // Switches the button's parent, the whole token bar, so the counters in it go along with the
    // button. Without a MainManager the bar is hidden.
    if (engine::Button* button = tokensButton.Get())
        if (engine::Transform* bar = button->transform()->parent()) bar->gameObject()->SetActive(hasTokens);
}

void HudUIBehaviour::UpdateRightSideIconsPositions() {
    const engine::GameObject* offer = UIManager::ObjectOf(bankOfferIconUI.handle());
    engine::RectTransform* icon = offer ? offer->GetComponent<engine::RectTransform>() : nullptr;
    if (icon == nullptr) return;
    const UIManager* ui = UIManager::Singleton();
    const engine::RectTransform* canvas = ui ? ui->canvasRectTransform() : nullptr;
    // Without a canvas the height is 0, which leads to the low placement.
    const float h = canvas ? canvas->size().y : 0;
    // The high y is counted from half the canvas height: 2000 units, if above the limit, give 1000
    // + 350 = 1350. On a lower canvas y is 95, and x is -445 beside a shown inventory button or
    // -275 without it.
    if (h > BANK_OFFER_HIGH_CANVAS)
        icon->SetAnchoredPosition({BANK_OFFER_HIGH.x, h * 0.5f + BANK_OFFER_HIGH.y});
    else
        icon->SetAnchoredPosition(
            {IsShown(inventoryButton) ? BANK_OFFER_LOW_X_WITH_INVENTORY : BANK_OFFER_LOW_X,
             BANK_OFFER_LOW_Y});
}

void HudUIBehaviour::UpdateLeftSideIconsPositions() {
    // On a visited farm all three buttons are hidden, whatever events are running, and no place is
    // worked out.
    const bool own = !IsVisiting();
    const bool tossShown = own && engine::Port<TossPort>::Get().TossActive();
    const bool salesmanShown = own && engine::Port<SalesmanPort>::Get().SalesmanActive();
    const bool eventShown = own && engine::Port<GlobalEventPort>::Get().GlobalEventActive();
    SetShown(tossButton, tossShown);
    SetShown(salesmanEventButton, salesmanShown);
    SetShown(globalEventButton, eventShown);

    // Changes y alone, so the x set in the scene is kept.
    auto place = [](const engine::Ref<engine::Button>& button, float y) {
        if (engine::RectTransform* rect = RectOf(button.Get()))
            rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
    };
    // A hidden button takes no step, so the stack has no gaps. With all three shown, the toss is
    // at 300, the event at 475 and the salesman at 655; with the salesman alone, it is at 300.
    float y = LEFT_SIDE_START_Y;
    if (tossShown) {
        place(tossButton, y);
        y += LEFT_SIDE_TOSS_STEP;
    }
    if (eventShown) {
        place(globalEventButton, y);
        y += LEFT_SIDE_EVENT_STEP;
    }
    if (salesmanShown) place(salesmanEventButton, y);
}

void HudUIBehaviour::StartQuestButtonAnimation(std::string_view clip) {
    Record("StartQuestButtonAnimation " + std::string(clip));
    engine::Animation* animation = completeTaskAnimation.Get();
    if (clip == COMPLETE_TASK_ANIM) {
        // Progress replaces the idle hint. Stopping that clip can leave the quest button tilted,
        // so its graphic is turned back to 0 before the new clip plays.
        if (lastPlayedQuestButtonAnimationName == SLEEP_USER_ANIM && animation != nullptr) {
            animation->Stop(SLEEP_USER_ANIM);
            if (engine::Button* quests = questsButton.Get())
                if (engine::Graphic* graphic = quests->targetGraphic())
                    graphic->transform()->SetLocalEulerAngles({0, 0, 0});
        }
    } else if (clip == SLEEP_USER_ANIM && animation != nullptr && animation->IsPlaying(COMPLETE_TASK_ANIM)) {
        // Returns before the name is stored, so the last played clip is still the progress one.
        return;  // the idle hint never interrupts the progress clip
    }
    if (animation != nullptr) animation->Play(clip);
    // Kept for the next call, which compares it with SLEEP_USER_ANIM to know whether a tilt has to
    // be undone.
    lastPlayedQuestButtonAnimationName = std::string(clip);
}

void HudUIBehaviour::CoinsButtonOnClick() {
    if (!ShowBankWindow(MainManager::NAME_ID_COIN))
        engine::Log::Warning("HudUIBehaviour: the bank window is not part of this scene");
}

void HudUIBehaviour::RubiesButtonOnClick() {
    if (!ShowBankWindow(MainManager::NAME_ID_RUBY))
        engine::Log::Warning("HudUIBehaviour: the bank window is not part of this scene");
}

void HudUIBehaviour::ShopButtonOnClick() {
    UIManager* ui = UIManager::Singleton();
    if (ui == nullptr) return;
    // The tutorial gets the tap first; true means it showed its planting pictures, and the shop
    // must not open over them.
    if (engine::Port<TutorialStepsPort>::Get().ShowTutorialPlanting()) return;
    ShowWindowByName(*ui, UIManager::NameOf(ui->shopUI), "shop");
}

void HudUIBehaviour::TokensButtonOnClick() {
    engine::Port<FarmingPort>::Get().ClearConstructionSelection();
    BaseUIBehaviour* panel = tokensBaseUI.Get();
    // Taps during the opening or closing animation are dropped. In that time activeSelf does not
    // tell which way the panel is going, so the choice below could be wrong.
    if (panel == nullptr || panel->isInTransition()) return;
    if (panel->gameObject()->activeSelf())
        panel->Hide();
    else
        panel->Show();
}

void HudUIBehaviour::HomeButtonOnClick() {
    Record("HomeButtonOnClick");
    // The return from a visited farm is started by the visits (MainManager); until they can be
    // started by the player, the button only reports the tap.
    engine::Log::Info(
        "HudUIBehaviour: home asked for while visiting ",
        MainManager::Singleton() && MainManager::Singleton()->visitingSomebody() ? "another farm" : "nobody");
}

// Counterpart of ShowOwnFarmButtons. The visit must already be in effect when this is called: the
// update calls at the end ask IsVisiting to decide what to hide.
void HudUIBehaviour::ShowVisitingButtons(bool friendFarm, int visitEnergy) {
    SetEnergy(visitEnergy);
    // The social button takes the place of the shop button, which is hidden below.
    // ShowOwnFarmButtons puts it back at socialButtonPosition.
    engine::RectTransform* social = RectOf(socialButton.Get());
    if (const engine::RectTransform* shop = RectOf(shopButton.Get()); social && shop)
        social->SetAnchoredPosition(shop->anchoredPosition());
    if (engine::Button* button = tokensButton.Get())
        if (engine::Transform* bar = button->transform()->parent()) bar->gameObject()->SetActive(false);
    SetShown(settingsButton, false);
    SetShown(shopButton, false);
    SetShown(homeButton, true);
    SetShown(playerUI, true);
    // Visit energy is shown on a friend's farm and hidden on other visited farms, though SetEnergy
    // has written the value in both cases.
    if (engine::RectTransform* panel = visitEnergyPanel.Get()) panel->gameObject()->SetActive(friendFarm);
    UpdateInventoryButton();
    UpdateLeftSideIconsPositions();
}

namespace {

// The label is found by its child name "Name", so renaming that object in the scene would make the
// visited player's name read as empty. Null at any step gives null.
engine::Text* PlayerNameText(engine::GameObject* panel) {
    engine::Transform* name = panel ? panel->transform()->Find("Name") : nullptr;
    return name ? name->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void HudUIBehaviour::SetVisitedPlayerName(const std::string& name) {
    if (engine::Text* text = PlayerNameText(playerUI.Get())) text->SetText(name);
}

std::string HudUIBehaviour::visitedPlayerName() const {
    const engine::Text* text = PlayerNameText(playerUI.Get());
    return text ? std::string(text->text()) : std::string();
}

// The visit must be over before this call, because the buttons below are shown by asking
// IsVisiting again.
void HudUIBehaviour::ShowOwnFarmButtons() {
    if (engine::RectTransform* social = RectOf(socialButton.Get()))
        social->SetAnchoredPosition(socialButtonPosition);
    SetShown(homeButton, false);
    SetShown(playerUI, false);
    if (engine::RectTransform* panel = visitEnergyPanel.Get()) panel->gameObject()->SetActive(false);
    // Passes the flag its own value: nothing changes in it, but the buttons that depend on it are
    // worked out afresh, so a HUD whose buttons were switched off stays that way.
    SetButtonsActive(buttonsActive);
    UpdateTopPanelsVisibility();
    UpdateLeftSideIconsPositions();
}

// --- the toast ------------------------------------------------------------------------------------

void HudNotificationUIBehaviour::Initialize(BaseUIBehaviour* baseUI) {
    m_BaseUI = baseUI;
}

void HudNotificationUIBehaviour::Set(std::shared_ptr<const engine::Sprite> sprite, const std::string& value) {
    // Without a picture the one from the toast before stays, so a caller that wants a different
    // one has to pass it.
    if (engine::Image* i = image.Get(); i && sprite) i->SetSprite(std::move(sprite));
    if (engine::Text* t = text.Get()) t->SetText(value);
    m_Timer = 0;
    BaseUIBehaviour* window = m_BaseUI.Get();
    // A window on its way out is shown again, or the new text would vanish with the old toast. One
    // that is fully up just keeps its place with the timer restarted.
    if (window != nullptr && (!window->isActive() || window->isHiding())) window->Show();
}

void HudNotificationUIBehaviour::Update() {
    m_Timer += engine::Time::deltaTime();
    BaseUIBehaviour* window = m_BaseUI.Get();
    // The limit has to be passed, not just reached: with `time` at 3 and frames of 0.5 s, the
    // sixth frame makes 3.0 and the seventh, at 3.5, hides the toast. The isHiding test keeps
    // later frames from calling Hide again while it closes.
    if (window != nullptr && m_Timer > time && !window->isHiding()) window->Hide();
}

}  // namespace farm
