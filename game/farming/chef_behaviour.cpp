/*
 * Runs the chef's stay on the map: it reads the orders and the final reward from a server reply,
 * marks the figure when an order can be filled, completes orders and sends the chef away. The
 * state goes from None to Idle on an active load, to Dissapper when the departure starts and back
 * to None when the figure is hidden. Initialize needs the caps and the mark in place, which
 * BuildParts can make. Completing an order changes the wallet before the server answers, so the
 * reply handler has to even out a final reward that would otherwise count twice.
 */
#include "game/farming/chef_behaviour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/selectable.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_face.h"
#include "game/farming/chef_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr std::string_view ORDER_KEY = "slot";
constexpr const char* FINISH_TEXT = "CHEF_FINISH_WINDOW_DESC";
constexpr const char* OK_TEXT = "NOTIFICATION_WINDOW_BUTTON_OK";
constexpr const char* CHEF_PORTRAIT = "chef";
constexpr const char* MAP_FOLDER = "MapObjects";
constexpr const char* READY_SPRITE = "mark_ready";
constexpr const char* CAP_SPRITE = "chef_cap";
// The caps' spacing over the chef's head, world units.
constexpr float CAP_STEP = 0.45f;
// Used when the HUD has no flying-icon template to take the flight time from.
constexpr float DEFAULT_FLIGHT_TIME = 0.5f;

// The order id of a "chef_order" key: "slot_<integer>"; none for any other key.
std::optional<int> OrderId(std::string_view key) {
    // "slot_3" gives 3, and so does "slot_3_x", because the text after a second underscore is cut
    // off. "bonus" and "slot_" give none silently, while "slot_3x" is logged, since the whole
    // middle part must be a number.
    const std::size_t cut = key.find('_');
    if (cut == std::string_view::npos || key.substr(0, cut) != ORDER_KEY) return std::nullopt;
    std::string_view rest = key.substr(cut + 1);
    rest = rest.substr(0, rest.find('_'));
    if (rest.empty()) return std::nullopt;
    int id = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    if (error != std::errc() || end != rest.data() + rest.size()) {
        engine::Log::Warning("ChefBehaviour: the order key \"", key, "\" holds no number; skipped");
        return std::nullopt;
    }
    return id;
}

// The top of a picture's drawn pixels in its own space: the upper edge of its highest row (within
// its rectangle) holding a pixel of alpha above 0, reckoned as its outline's corners are, so it is
// exactly the top of Sprite::Outline. The scan stops at that row, where the outline reads every
// pixel and sorts its corners. None when no pixel is drawn.
std::optional<float> DrawnTop(const engine::Sprite& picture) {
    // Rows are counted downward from the top of the texture, while the result is measured upward
    // from the pivot. For a rectangle at y 0 with height 100, pivot y 0.5, 100 pixels per unit and
    // a first drawn row of 20, it is (100 - 20 - 50) / 100 = 0.3.
    const engine::Texture& tex = *picture.texture();
    const engine::Rect& rect = picture.rect();
    const int x0 = static_cast<int>(std::floor(rect.x)), x1 = static_cast<int>(std::ceil(rect.xMax()));
    const int y0 = static_cast<int>(std::floor(rect.y)), y1 = static_cast<int>(std::ceil(rect.yMax()));
    const std::uint8_t* pixels = tex.rgba().data();
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row =
            pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width) * 4;
        for (int x = x0; x < x1; ++x)
            if (row[static_cast<std::size_t>(x) * 4 + 3] > 0) {
                // A rectangle starting at 10.5 is scanned from row 10; the larger value keeps the
                // result from rising above the rectangle's own edge.
                const float t = std::max(static_cast<float>(y), rect.y);
                return (rect.yMax() - t - picture.pivot().y * rect.height) / picture.pixelsPerUnit();
            }
    }
    return std::nullopt;
}

// Whether a profile snapshot holds the wallet counter of that name id (and so has counted it).
bool SnapshotHolds(const ProfileManager::Data& s, std::string_view name) {
    using M = MainManager;
    if (name == M::NAME_ID_XP) return s.xp.has_value();
    if (name == M::NAME_ID_COIN) return s.coins.has_value();
    if (name == M::NAME_ID_RUBY) return s.rubies.has_value();
    if (name == M::NAME_ID_TROPHIE) return s.trophies.has_value();
    if (name == M::NAME_ID_TOKEN_WHITE) return s.tokens_white.has_value();
    if (name == M::NAME_ID_TOKEN_GREEN) return s.tokens_green.has_value();
    if (name == M::NAME_ID_TOKEN_YELLOW) return s.tokens_yellow.has_value();
    if (name == M::NAME_ID_TOKEN_BLUE) return s.tokens_blue.has_value();
    if (name == M::NAME_ID_TOKEN_GOLD) return s.tokens_gold.has_value();
    if (name == M::NAME_ID_ENVELOP) return s.envelopes.has_value();
    if (name == M::NAME_ID_AIR_BALLOON_POINT) return s.balloon_gem.has_value();
    if (name == M::NAME_ID_STONE_SMALL) return s.stones_small.has_value();
    if (name == M::NAME_ID_STONE_BIG) return s.stones_big.has_value();
    if (name == M::NAME_ID_SALESMAN_CURRENCY) return s.salesman_currency.has_value();
    if (name == M::NAME_ID_HELICOPTER_YELLOW_FLAG) return s.flag_yellow.has_value();
    if (name == M::NAME_ID_HELICOPTER_PINK_FLAG) return s.flag_violet.has_value();
    if (name == M::NAME_ID_HELICOPTER_BLUE_FLAG) return s.flag_blue.has_value();
    // Any other name, such as that of a stored good, counts as not held, so its grant is left
    // alone when counters are taken back.
    return false;
}

// Whether the shared dispatcher applied this reply's profile snapshot: it carries one, and its
// time is the one the wallet was last set from.
bool SnapshotApplied(const engine::JsonNode& reply, const ProfileManager& profile) {
    // The times must match exactly: if another reply has set the wallet since, this one no longer
    // describes it. A time of 0 is refused even when both sides hold it.
    if (!reply.IsObject() || !reply["profile"].IsObject() || !reply.Has("current_ts")) return false;
    const double ts = reply["current_ts"].AsDouble();
    return ts > 0 && ts == profile.ts();
}

}  // namespace

// --- the record ----------------------------------------------------------------------------------

ChefBehaviour::Order::Order(int orderId, const engine::JsonNode& node) : order_id(orderId) {
    // An order asks for a single good. Its server name is turned into the client's here, because
    // the storage is later searched by the client's name.
    items.emplace_back(WWWManager::GetNameId_Client(node["sname"].AsString()), node["amount"].AsInt());
    rewards = Item::ParserFieldValue(node["sub_cost"]);
    // Experience is "exp" in the server's replies; everywhere on the client it is "xp".
    for (Item& reward : rewards) reward.name_id = WWWManager::GetNameId_Client(reward.name_id);
    isCompleted = node["complete"].AsInt() == 1;
}

ChefBehaviour::Data::Data(const engine::JsonNode& reply, int playerLevel) {
    // Without a chef in the reply the members keep their defaults.
    const engine::JsonNode chef = reply["chef"];
    if (!chef.IsObject()) return;
    const double now = reply["current_ts"].AsDouble();
    leaves_ts = chef["chef_order_timer"].AsDouble();
    // The stay includes its start and excludes its end: with a start of 1000 and an end of 2000,
    // the chef is active at 1000 and gone at 2000. The time compared is the reply's own, not the
    // device's clock.
    active = now >= chef["chef_timer"].AsDouble() && playerLevel >= chef["unlock"]["level"].AsInt() &&
             now < leaves_ts;

    // The list holds the bonus entry beside the orders, and OrderId filters it out. Orders keep
    // the list's sequence, so an order's position and its order_id may differ.
    const engine::JsonNode list = chef["chef_order"];
    for (const engine::JsonMember& member : list)
        if (const std::optional<int> id = OrderId(member.key)) orders.emplace_back(*id, member.value);

    // The "coins" bonus is the final reward; an "extra" bonus is paid in coins beside it and comes
    // out of that reward, so the player gets the "coins" count in all.
    rewards = {Item(MainManager::NAME_ID_COIN, 0)};
    // With "coins" 100 and "extra" 30, rewards ends as 70 coins and bonuses holds the other 30
    // under the coin name, 100 together.
    std::vector<Item> entries = Item::ParserFieldValue(list["bonus"]);
    std::optional<std::size_t> coins;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Item& entry = entries[i];
        if (entry.name_id == MainManager::NAME_ID_COIN) {
            rewards.front().count += entry.count;
            if (!coins) coins = i;
        } else if (entry.name_id == "extra") {
            rewards.front().count -= entry.count;
            entry.name_id = MainManager::NAME_ID_COIN;
        } else {
            entry.name_id = WWWManager::GetNameId_Client(entry.name_id);
        }
    }
    // The coin entry's amount is already in rewards, so leaving it in bonuses would pay it twice.
    // It is removed after the loop because the loop walks the same vector by index.
    if (coins) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*coins));
    bonuses = std::move(entries);
    // The server counts days from 1 and the client from 0: day 3 becomes 2, and a value of 0 or
    // below becomes 0 as day 1 does.
    day = std::max(reply["profile"]["chef_order_bonus_day"].AsInt(), 1) - 1;
}

// --- loading -------------------------------------------------------------------------------------

ChefBehaviour::~ChefBehaviour() {
    Unsubscribe();
}

engine::GameObject* ChefBehaviour::chefObject() const {
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    return base ? base->gameObject() : nullptr;
}

// Makes the ready mark and the caps only where their references are empty, so parts already in
// place are kept and a second call adds none. The height is found in steps: the top of the drawn
// pixels, else the top of the picture's rectangle, else 1.5.
void ChefBehaviour::BuildParts(int caps) {
    engine::GameObject* object = chefObject();
    if (object == nullptr) return;
    const BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get();
    const engine::SpriteRenderer* body = base ? base->spriteRenderer.Get() : nullptr;
    float top = 1.5f;
    int order = 0;
    if (body != nullptr) {
        order = body->sortingOrder();
        // The top of the picture's drawn pixels, not of its transparent margin.
        if (const engine::Sprite* picture = body->sprite().get()) {
            top = picture->localRect().y + picture->localRect().height;
            if (const std::optional<float> drawn = DrawnTop(*picture)) top = *drawn;
        }
    }
    const auto part = [&](const char* name, engine::Transform* parent, const char* sprite,
                          engine::Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* renderer = go->AddComponent<engine::SpriteRenderer>();
        renderer->SetSprite(MainManager::LoadSpriteBase(sprite, MAP_FOLDER, false));
        // One above the body's sorting order, so the parts are drawn over the chef.
        renderer->SetSortingOrder(order + 1);
        return go;
    };
    if (!readyMark) {
        readyMark = part("ready", object->transform(), READY_SPRITE, {0.9f, top - 0.4f, 0});
        readyMark->SetActive(false);
    }
    if (!capsHolder) {
        capsHolder = engine::GameObject::Create("caps", object->transform());
        capsHolder->transform()->SetLocalPosition(CAPS_POSITION);
        for (int k = 0; k < caps; ++k) {
            // Centres the row on the holder: three caps stand at -0.45, 0 and 0.45, four at
            // -0.675, -0.225, 0.225 and 0.675.
            const float x = (static_cast<float>(k) - static_cast<float>(caps - 1) / 2) * CAP_STEP;
            part(("cap_" + std::to_string(k)).c_str(), capsHolder->transform(), CAP_SPRITE,
                 {x, top + 0.25f, 1})
                ->SetActive(false);
        }
    }
    CollectCaps();
}

void ChefBehaviour::Initialize(const engine::JsonNode& reply) {
    // Must come before SetData, which shows the caps of completed orders through this list.
    CollectCaps();
    const ProfileManager* profile = ProfileManager::Singleton();
    SetData(Data(reply, profile ? profile->level() : 1));
    engine::Log::Debug("ChefBehaviour.Initialize: ",
                       m_Data ? std::to_string(m_Data->orders.size()) + " orders" : std::string("no chef"));
    Subscribe();
    // Goods already in stock raise no inventory event, so the mark is worked out once by hand
    // after loading.
    CheckReady();
}

// Takes over a freshly read record. An inactive one is dropped, leaving no data and the state
// None; an active one resets the caps, the mark and the time left.
void ChefBehaviour::SetData(Data value) {
    const bool active = value.active;
    m_State = active ? State::Idle : State::None;
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get()) {
        base->SetInteractable(active);
        // A departure leaves this flag true, so an active load has to clear it before the chef can
        // stand on the map again.
        if (engine::Animator* animator = base->animator.Get())
            animator->SetBool(ANIMATOR_DISAPPEAR_B, !active);
    }
    // On a visit only the figure is hidden; the data of an active chef is still stored below.
    SetObjectShown(active && !IsVisiting());
    if (!active) {
        m_Data.reset();
        return;
    }
    m_Data = std::move(value);
    m_LeftTime = 0;
    if (TimeManager* time = TimeManager::Singleton()) m_LeftTime = time->GetLeftTime(m_Data->leaves_ts);
    // All caps are hidden first, so a reload leaves none showing from an earlier set of orders.
    for (std::size_t k = 0; k < m_CapSpriteRenders.size(); ++k) ShowCap(static_cast<int>(k), false);
    for (const Order& order : m_Data->orders) ShowCap(order.order_id, order.isCompleted);
    if (engine::GameObject* mark = readyMark.Get()) mark->SetActive(false);

    MainManager* main = MainManager::Singleton();
    if (main != nullptr && !main->myUserInfo.chef_greet)
        if (TutorialFace* tutorial = TutorialFace::Singleton()) tutorial->StartChefTutorial();
}

// A cap's place in this list is its number: ShowCap uses an order's id as the index, so the order
// of the holder's children matters.
void ChefBehaviour::CollectCaps() {
    m_CapSpriteRenders.clear();
    if (engine::GameObject* holder = capsHolder.Get())
        for (engine::SpriteRenderer* cap : holder->GetComponentsInChildren<engine::SpriteRenderer>(true))
            m_CapSpriteRenders.emplace_back(cap);
}

void ChefBehaviour::ShowCap(int k, bool shown) {
    // The number comes from a server key and may lie outside the list. Hiding a cap that does not
    // exist is ignored; only a request to show one is logged.
    if (k < 0 || static_cast<std::size_t>(k) >= m_CapSpriteRenders.size()) {
        if (shown) engine::Log::Warning("ChefBehaviour: no cap ", k, " for a completed order");
        return;
    }
    if (engine::SpriteRenderer* cap = m_CapSpriteRenders[static_cast<std::size_t>(k)].Get())
        cap->gameObject()->SetActive(shown);
}

bool ChefBehaviour::IsCapShown(int k) const {
    if (k < 0 || static_cast<std::size_t>(k) >= m_CapSpriteRenders.size()) return false;
    const engine::SpriteRenderer* cap = m_CapSpriteRenders[static_cast<std::size_t>(k)].Get();
    return cap != nullptr && cap->gameObject()->activeSelf();
}

void ChefBehaviour::SetObjectShown(bool shown) {
    if (engine::GameObject* object = chefObject()) object->SetActive(shown);
}

void ChefBehaviour::Subscribe() {
    MainManager* main = MainManager::Singleton();
    // A second Initialize must not add a second handler, as its token would overwrite the first
    // and that handler could no longer be removed.
    if (main == nullptr || m_Subscribed) return;
    // The handler keeps a reference that it resolves at each call, so an event arriving after the
    // chef is destroyed does nothing.
    engine::Ref<ChefBehaviour> self(this);
    m_InventoryAddedToken = main->OnInventoryAdded.Add([self](const std::string& name_id, int count) {
        if (ChefBehaviour* chef = self.Get()) chef->CheckReady(name_id, count);
    });
    m_Subscribed = true;
}

void ChefBehaviour::Unsubscribe() {
    if (!m_Subscribed) return;
    m_Subscribed = false;
    if (MainManager* main = MainManager::Find()) main->OnInventoryAdded.Remove(m_InventoryAddedToken);
}

// --- ready mark and timer ------------------------------------------------------------------------

void ChefBehaviour::CheckReady(const std::string&, int) {
    // The arguments go unused: whatever good changed, all open orders are checked again. One order
    // fully in stock is enough, so an order for 5 lights the mark at 5 held but not at 4. While
    // the figure is hidden the mark stays as it was.
    engine::GameObject* mark = readyMark.Get();
    const engine::GameObject* object = chefObject();
    if (!m_Data || mark == nullptr || object == nullptr || !object->activeSelf()) return;
    const StoragesManager* storages = StoragesManager::Singleton();
    bool ready = false;
    for (const Order& order : m_Data->orders) {
        const Item* item = order.item();
        if (order.isCompleted || item == nullptr || storages == nullptr) continue;
        if (storages->ItemCount(item->name_id) >= item->count) ready = true;
    }
    mark->SetActive(ready);
}

void ChefBehaviour::Update() {
    // Disappear leaves the Idle state, so the expiry fires once and not on each later frame.
    if (m_State != State::Idle || !m_Data) return;
    const TimeManager* time = TimeManager::Singleton();
    if (time == nullptr) return;
    m_LeftTime = time->GetLeftTime(m_Data->leaves_ts);
    if (m_LeftTime <= 0) Disappear(false);
}

// --- completing ----------------------------------------------------------------------------------

bool ChefBehaviour::CompleteOrder(int number, bool bought) {
    // The number is a position in the list, not an order_id: with orders of ids 2 and 5, number 1
    // means id 5. Orders are refused once the departure has begun.
    if (!m_Data || m_State != State::Idle || number < 0 ||
        static_cast<std::size_t>(number) >= m_Data->orders.size()) {
        engine::Log::Warning("ChefBehaviour.CompleteOrder: no open order ", number);
        return false;
    }
    Order& order = m_Data->orders[static_cast<std::size_t>(number)];
    if (order.isCompleted) {
        engine::Log::Warning("ChefBehaviour.CompleteOrder: order ", order.order_id, " is completed already");
        return false;
    }
    ProfileManager* profile = ProfileManager::Singleton();
    WWWManager* www = WWWManager::Singleton();
    if (profile == nullptr || www == nullptr) {
        engine::Log::Error("ChefBehaviour.CompleteOrder: the scene lacks the wallet or the server client");
        return false;
    }
    // The completion that leaves no open order is the one whose reply carries the final reward.
    bool final = true;
    // The order itself is not marked completed yet, so it is counted as done by its address. With
    // three orders of which two are completed, the third gives true.
    for (const Order& other : m_Data->orders) final = final && (&other == &order || other.isCompleted);

    profile->AddItems(order.rewards, 0);
    // Raised before the request goes out, because the reply's handler lowers it.
    ++orderCompletedResponseWaitingCount;
    engine::Ref<ChefBehaviour> self(this);
    www->Complete_Chef(order.order_id, bought, [self, final](const engine::JsonNode& reply) {
        if (ChefBehaviour* chef = self.Get()) chef->OnGetResponseCompleteOrder(reply, final);
    });
    profile->TakeItems(order.items);
    order.isCompleted = true;
    // The cap stands for the order's id, as at loading, so a reload shows the same caps.
    ShowCap(order.order_id, true);
    // Runs after the goods are taken and the order is marked, so the mark goes out unless another
    // open order can still be filled.
    CheckReady();
    return true;
}

void ChefBehaviour::OnGetResponseCompleteOrder(const engine::JsonNode& reply, bool final) {
    orderCompletedResponseWaitingCount = std::max(orderCompletedResponseWaitingCount - 1, 0);
    // Only the final reply, arriving during the departure and before the grant, needs evening out.
    // Once isGotBonus is set no further grant will be added on top of the snapshot.
    if (!final || m_State != State::Dissapper || !m_Data || m_Data->isGotBonus) return;
    ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr || !SnapshotApplied(reply, *profile)) return;
    // The snapshot just applied counts the final reward's wallet counters already; the grant to
    // come adds them again, so they are taken back here. Goods are in no snapshot and stay.
    const ProfileManager::Data snapshot(reply["profile"], reply["request_id"]);
    // With 70 coins before and a final reward of 100, the snapshot shows 170; taking 100 back
    // gives 70, and the later grant brings it to 170 again instead of 270.
    std::vector<Item> counted;
    for (const std::vector<Item>* list : {&m_Data->rewards, &m_Data->bonuses})
        for (const Item& item : *list)
            if (SnapshotHolds(snapshot, item.name_id)) counted.push_back(item);
    profile->TakeItems(counted);
}

// --- leaving -------------------------------------------------------------------------------------

void ChefBehaviour::Disappear(bool completed) {
    // Set first, so that Update does not start a second departure and CompleteOrder takes no more
    // orders. A completed chef goes through the reward scene, while one whose time ran out leaves
    // at once.
    m_State = State::Dissapper;
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get()) base->SetInteractable(false);
    Unsubscribe();
    if (completed)
        m_CompletingTask = StartCoroutine(Completing(), "ChefBehaviour.Completing");
    else
        OnDisappearFinish();
}

// Plays the end of a completed visit: one flight time of waiting, the grant, a second wait, then
// the closing message. Both ways out, with or without a dialog, end in OnDisappearFinish.
engine::Task ChefBehaviour::Completing() {
    float delay = DEFAULT_FLIGHT_TIME;
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton())
        if (MovingUIBehaviour* icon = hud->movingUITemplate.Get()) delay = icon->time;
    UIManager* ui = UIManager::Singleton();
    engine::Ref<ChefUIBehaviour> window = ui ? ui->chefUI : engine::Ref<ChefUIBehaviour>();
    // The back button is locked during the waits and the grant, and has to be released at the end
    // of this same coroutine.
    if (ChefUIBehaviour* w = window.Get())
        if (engine::Button* back = w->backButton()) back->SetInteractable(false);
    co_await engine::WaitSeconds(delay);

    // The window is resolved from its reference again after each wait, since it may have been
    // destroyed in the meantime.
    if (ChefUIBehaviour* w = window.Get()) {
        w->GetBonus();
    } else if (m_Data) {
        // No window to fly from: the grant alone.
        if (ProfileManager* profile = ProfileManager::Singleton()) {
            profile->AddItems(m_Data->rewards, 0);
            profile->AddItems(m_Data->bonuses, 0);
        }
        // Tells the reply handler that the grant has been made, so it takes nothing back
        // afterwards.
        m_Data->isGotBonus = true;
    }
    co_await engine::WaitSeconds(delay);

    // The finishing text in the chef's words; its closing sends the chef away.
    engine::Ref<ChefBehaviour> self(this);
    // Fetched after the last wait, so the plain pointer is never held across a suspension.
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    if (dialog != nullptr) {
        dialog->Set(
            "", UIText(FINISH_TEXT), "", UIText(OK_TEXT), {}, {},
            [self] {
                if (ChefBehaviour* chef = self.Get()) chef->OnDisappearFinish();
            },
            false, MainManager::LoadSpriteCharacter(CHEF_PORTRAIT), "",
            MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
        ui->Show(UIManager::MESSAGE_DIALOG_NAME);
    }
    if (ChefUIBehaviour* w = window.Get())
        if (engine::Button* back = w->backButton()) {
            // The button is released before its handlers run, just as if the player had pressed
            // it.
            back->SetInteractable(true);
            back->onClick.Invoke();
        }
    // Without a dialog no closing callback will come, and the chef would stay in the leaving
    // state.
    if (dialog == nullptr) OnDisappearFinish();
}

void ChefBehaviour::OnDisappearFinish() {
    // Moves the caps to their leaving pose; CheckChefIsActive puts them back for an Idle chef.
    if (engine::GameObject* holder = capsHolder.Get()) {
        holder->transform()->SetLocalPosition(CAPS_LEAVING_POSITION);
        holder->transform()->SetLocalEulerAngles({0, 0, CAPS_LEAVING_ANGLE});
    }
    if (BaseMapObjectBehaviour* base = baseMapObjectBehaviour.Get())
        if (engine::Animator* animator = base->animator.Get()) animator->SetBool(ANIMATOR_DISAPPEAR_B, true);
    // A second animation would take the already shifted position as its start and later restore
    // the figure to the wrong place.
    if (m_DisappearTask) return;
    m_DisappearTask = StartCoroutine(DisappearAnimation(), "ChefBehaviour.DisappearAnimation");
}

engine::Task ChefBehaviour::DisappearAnimation() {
    // The chef steps aside and fades out; the caps and the mark go with it.
    engine::GameObject* object = chefObject();
    const engine::Vector3 start = object ? object->transform()->localPosition() : engine::Vector3{};
    float progress = 0;
    while (progress < 1) {
        co_await engine::NextFrame();
        // Progress runs from 0 to 1 and serves as both the shift in units and the lost opacity.
        // With a disappearTime of 2 and frames of 0.5 seconds it grows by 0.25 and ends after four
        // frames; a time of 0 ends on the first frame without a division.
        progress =
            disappearTime > 0 ? std::min(progress + engine::Time::deltaTime() / disappearTime, 1.0f) : 1.0f;
        // Looked up again after each frame because the object may be gone; the loop then stops,
        // and the state is still closed below.
        object = chefObject();
        if (object == nullptr) break;
        object->transform()->SetLocalPosition({start.x - progress, start.y, start.z});
        for (engine::SpriteRenderer* r : object->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            engine::Color c = r->color();
            c.a = 1 - progress;
            r->SetColor(c);
        }
    }
    // The same object is shown again on a later load, so its place and opacity are restored. No
    // frame passes before OnDisappearEnd hides it, so the restored figure is not seen.
    if (object != nullptr) {
        object->transform()->SetLocalPosition(start);
        for (engine::SpriteRenderer* r : object->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            engine::Color c = r->color();
            c.a = 1;
            r->SetColor(c);
        }
    }
    // Cleared so that the check in OnDisappearFinish lets a later departure start.
    m_DisappearTask = {};
    OnDisappearEnd();
}

void ChefBehaviour::OnDisappearEnd() {
    // The data is not reset here; the state alone tells Update and CompleteOrder that the chef has
    // gone.
    m_State = State::None;
    SetObjectShown(false);
}

void ChefBehaviour::CheckChefIsActive() {
    // Undoes the leaving pose for a chef who is present; in any other state the caps stay as they
    // are and the figure is hidden.
    if (m_State == State::Idle)
        if (engine::GameObject* holder = capsHolder.Get()) {
            holder->transform()->SetLocalPosition(CAPS_POSITION);
            holder->transform()->SetLocalEulerAngles({0, 0, 0});
        }
    SetObjectShown(m_State == State::Idle);
}

void ChefBehaviour::InitializeContent() {
    OutmapObject::InitializeContent();
    // On a visit the chef is hidden whatever the state, matching the rule in SetData.
    if (IsVisiting())
        SetObjectShown(false);
    else
        CheckChefIsActive();
}

}  // namespace farm
