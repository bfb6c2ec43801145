// The map tools of the registry: placing a new object and picking up, moving, turning, dropping,
// putting back, selling or storing an existing one. Exactly one object is handled at a time; the
// move toolbar shows it and calls these operations, the camera picks objects up and carries them.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/port.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/limits_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/farming_port.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_kind.h"
#include "game/map/map_objects_manager.h"
#include "game/map/shop_window_port.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/records/animal_name_records.h"
#include "game/records/names.h"
#include "game/records/records.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr std::string_view TAG_FIELD = "Field";
constexpr std::string_view TAG_PRODUCTION = "Production";
constexpr std::string_view TAG_DECORATION = "Decoration";
constexpr std::string_view TAG_ANIMAL_HOUSE = "AnimalHouse";
constexpr std::string_view TAG_AUTO_BUILDING = "AutoBuilding";
constexpr int DIALOG_FONT_SIZE = MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE;
// The glide to the next field of a chain: to its picture's centre raised by 3 units, at least
// 0.5 s, at half speed, eased in and out.
constexpr float CHAIN_GLIDE_RAISE = 3;
constexpr float CHAIN_GLIDE_MIN_DURATION = 0.5f;
constexpr float CHAIN_GLIDE_SPEED = 0.5f;
// A new object whose picture's centre lies outside the middle of the screen (this fraction of
// the screen kept free at each edge, room for the toolbar) brings the camera to it.
constexpr float NEW_OBJECT_VIEW_MARGIN = 0.2f;

ToolsUIBehaviour* Toolbar() {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    return hud ? hud->toolsUIBehaviour.Get() : nullptr;
}

// Shows the object on the toolbar; none hides it.
void ShowOnToolbar(MapObjectBehaviour* object) {
    if (ToolsUIBehaviour* tools = Toolbar()) tools->SetMapObjectBehaviour(object);
}

std::string_view TagOf(const MapObjectBehaviour* object) {
    return object ? std::string_view(object->gameObject()->tag) : std::string_view();
}

// Tells each kind component of the object what the tools did with it.
template <class F>
void TellKinds(MapObjectBehaviour& object, F&& tell) {
    for (MapObjectKind* kind : object.gameObject()->GetComponents<MapObjectKind>()) tell(*kind);
}

// The centre of the object's picture; its component node without one.
engine::Vector3 SpriteCentre(const MapObjectBehaviour& object) {
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    const engine::SpriteRenderer* sprite = base ? base->spriteRenderer.Get() : nullptr;
    return sprite ? sprite->bounds().center : object.transform()->position();
}

std::string NameIdOf(const MapObjectBehaviour& object) {
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    return base ? base->name_id : object.gameObject()->name;
}

// Shows the shop again at the item just placed.
void ReopenShop(const std::optional<std::string>& selected) {
    if (!engine::Port<ShopWindowPort>::Get().ReopenShop(selected))
        engine::Log::Info("MapObjectsManager.ToolsApply: the shop window is not in the scene yet");
}

}  // namespace

void MapObjectsManager::InstantiateNew(const std::string& name_id, std::string_view type) {
    const std::string id = type == "animal" ? records::AnimalNameIds::NameId(name_id) : name_id;
    MapObjectBehaviour* object = MapObjectBehaviour::Instantiate(id, player_objects.Get());
    if (object == nullptr) {
        engine::Log::Warning("MapObjectsManager.InstantiateNew: ", id, " cannot be made; nothing to place");
        return;
    }
    m_NewMapObjectBehaviour = object;
    object->MovingStart();
    // It waits in view on the free place nearest to the middle of the screen (where it stands
    // without one, red, until it is carried elsewhere or cancelled).
    if (const std::optional<engine::Vector2Int> free = FindFreePlaceNearCamera(object->m_Size))
        object->SetMoveBottomIndexes(*free);
    CameraManager* camera = CameraManager::Singleton();
    if (camera) camera->GlideToIfOutOfView(SpriteCentre(*object), NEW_OBJECT_VIEW_MARGIN);
    ShowOnToolbar(object);
    // Only a finger still held (an item dragged out of a window onto the map) carries the object
    // from its next frame on. A purchase from a tap arrives after that finger was lifted: the next
    // press then pans the map or taps, and only a press on the object carries it.
    if (camera && camera->isPointerHoldNow()) camera->drag = CameraManager::Drag::MapObject;
}

void MapObjectsManager::RemoveNew() {
    MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get();
    if (object == nullptr) return;
    m_NewMapObjectBehaviour = nullptr;
    object->Remove();
    ShowOnToolbar(nullptr);
}

void MapObjectsManager::SelectMoving(engine::GameObject* tapped) {
    MapObjectBehaviour* object = nullptr;
    if (tapped != nullptr) {
        engine::Transform* parent = tapped->transform()->parent();
        engine::GameObject* root = parent ? parent->gameObject() : tapped;
        object = root->GetComponentInChildren<MapObjectBehaviour>(true);
    }
    m_MovingMapObjectBehaviour = object;
    if (object != nullptr) object->MovingStart();
    engine::Log::Debug("MapObjectsManager.SelectMoving ",
                       object ? object->gameObject()->name : std::string("none"));
    ShowOnToolbar(object);
}

void MapObjectsManager::SetHitPoint(engine::Vector3 point) {
    m_HitPoint = point;
    if (MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get()) object->SetMoveWorldPosition(point);
    if (MapObjectBehaviour* object = m_MovingMapObjectBehaviour.Get()) object->SetMoveWorldPosition(point);
}

void MapObjectsManager::ToolsApply() {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const std::optional<std::string> selected = hud ? hud->selectedNameId() : std::nullopt;
    engine::Ref<MapObjectBehaviour> applied;
    if (MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get()) {
        // A bought or stored object: registered under the next counter id, dropped without a move
        // report (the purchase carries its place), then bought, which takes its price.
        m_NewMapObjectBehaviour = nullptr;
        const bool fromInventory = isInventory;
        RegisterMapObjectBehaviour(object, 0);
        object->MovingEnd(true, false);
        if (TagOf(object) == TAG_PRODUCTION)
            TellKinds(*object, [this](MapObjectKind& kind) { kind.OnPlaced(*this); });
        const std::string nameId = NameIdOf(*object);
        // A decoration from the shop brings its catalogue experience, flown from where it stands.
        StoreManager* store = StoreManager::Singleton();
        int xp = 0;
        if (TagOf(object) == TAG_DECORATION && !fromInventory && store != nullptr)
            if (const auto* info = store->decorations_info.Find(nameId)) xp = info->xp;
        StoreManager::Movings icons;
        if (xp != 0)
            if (ProfileManager* profile = ProfileManager::Singleton())
                icons = profile->AddMap(object->transform()->position(), xp, {}, true, false, false, false);
        if (store) store->Buy(nameId, object, icons, fromInventory);
        if (hud) hud->SetSelectedNameId(std::nullopt);
        applied = object;
    } else if (MapObjectBehaviour* moved = m_MovingMapObjectBehaviour.Get()) {
        // A moved object: dropped on its candidate, its place (and a changed rotation) reported.
        moved->MovingEnd(false, false);
        if (TagOf(moved) == TAG_PRODUCTION)
            TellKinds(*moved, [this](MapObjectKind& kind) { kind.OnMoved(*this); });
        m_MovingMapObjectBehaviour = nullptr;
    }
    ShowOnToolbar(nullptr);

    // After a purchase from the shop: the shop opens again at the same item, or a field is
    // followed by the next one beside it. Buildings and objects from the inventory end here.
    MapObjectBehaviour* placed = applied.Get();
    if (placed == nullptr || isInventory) return;
    const std::string_view tag = TagOf(placed);
    if (tag == TAG_PRODUCTION || tag == TAG_ANIMAL_HOUSE || tag == TAG_AUTO_BUILDING) return;
    if (tag != TAG_FIELD) return ReopenShop(selected);
    if (!selected) return;
    // The chain stops at the field limit, and when the next field cannot be paid: a price taken
    // without the coins would drive them below zero and the server would refuse the purchase.
    const LimitsManager* limits = LimitsManager::Singleton();
    if (limits && limits->IsLimit(*selected)) return;
    const StoreManager* store = StoreManager::Singleton();
    if (store && !store->CanBuy(*selected).empty()) {
        engine::Log::Info("MapObjectsManager.ToolsApply: the next ", *selected,
                          " cannot be paid; the field chain ends");
        return;
    }
    if (hud) hud->SetSelectedNameId(selected);
    MapObjectBehaviour* next = m_NewMapObjectBehaviour.Get();
    if (next == nullptr) return;
    CameraManager* camera = CameraManager::Singleton();
    if (camera) camera->drag = CameraManager::Drag::None;
    if (const TerrainManager* terrain = TerrainManager::Singleton())
        next->SetMoveBottomIndexes(terrain->FindEmptyNearOrMax(placed->bottomIndexes(), placed->m_Size));
    if (ToolsUIBehaviour* tools = Toolbar()) tools->Refresh();
    if (camera) {
        engine::Vector3 target = SpriteCentre(*next);
        target.y += CHAIN_GLIDE_RAISE;
        camera->StartMove(target, {}, 0, CHAIN_GLIDE_MIN_DURATION, CHAIN_GLIDE_SPEED, true);
    }
}

void MapObjectsManager::ToolsCancel(bool mute) {
    if (m_NewMapObjectBehaviour.Get() != nullptr) {
        // Dropping the carried item removes the new object (RemoveNew).
        if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->SetSelectedNameId(std::nullopt);
        RemoveNew();
    } else if (MapObjectBehaviour* moved = m_MovingMapObjectBehaviour.Get()) {
        moved->MovingCancel(mute);
        m_MovingMapObjectBehaviour = nullptr;
    }
    ShowOnToolbar(nullptr);
}

void MapObjectsManager::ToolsRotate() {
    MapObjectBehaviour* object = m_NewMapObjectBehaviour.Get();
    if (object == nullptr) object = m_MovingMapObjectBehaviour.Get();
    if (object == nullptr) return;
    object->SetRotated(!object->isRotated);
    object->ForceUpdateCanBeMoved();
}

void MapObjectsManager::ToolsSell() {
    MapObjectBehaviour* object = m_MovingMapObjectBehaviour.Get();
    if (object == nullptr) return;
    const std::optional<std::string> crop =
        TagOf(object) == TAG_FIELD ? engine::Port<FarmingPort>::Get().CropNameId(*object->gameObject())
                                   : std::nullopt;
    const bool planted = crop.has_value();
    const std::string soldNameId = planted ? *crop : NameIdOf(*object);
    // It goes back where it stood first; nothing changes until the sale itself.
    ToolsCancel(true);
    const StoreManager* store = StoreManager::Singleton();
    const StoreManager::Price price = store ? store->GetSellPrice(soldNameId) : std::nullopt;
    engine::Ref<MapObjectBehaviour> target(object);
    auto sell = [target, planted, price] {
        MapObjectsManager* registry = MapObjectsManager::Singleton();
        if (MapObjectBehaviour* sold = target.Get(); sold && registry) registry->Sell(*sold, planted, price);
    };
    const std::string type = NameIds::GetNameType(NameIdOf(*object));
    if (!planted && type != "production" && type != "decoration") return sell();
    // A planted field, a production building or a decoration asks first.
    UIManager* ui = UIManager::Singleton();
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    if (dialog == nullptr) {
        engine::Log::Warning(
            "MapObjectsManager.ToolsSell: no message dialog to confirm the sale; nothing sold");
        return;
    }
    const int coins = price && !price->empty() ? price->front().count : 0;
    dialog->SetBase(
        "", UIPluralText("NOTIFICATION_WINDOW_QUESTION_SALE_FOR_COINS", coins, UIText(soldNameId), coins),
        UIText("NOTIFICATION_WINDOW_BUTTON_YES"), UIText("NOTIFICATION_WINDOW_BUTTON_NO"), "",
        std::move(sell), {}, {}, {}, true, nullptr, "", true, DIALOG_FONT_SIZE, false);
    ui->Show(UIManager::NameOf(ui->messageDialogUI));
}

void MapObjectsManager::Sell(MapObjectBehaviour& object, bool planted,
                             const std::optional<std::vector<records::Item>>& price) {
    FarmingPort& farming = engine::Port<FarmingPort>::Get();
    // A crop that ripened while the player was asked is harvested, not sold.
    if (planted && (!farming.CropNameId(*object.gameObject()) || ToolsUIBehaviour::IsRipe(object))) return;
    StoreManager::Movings icons;
    if (price)
        if (ProfileManager* profile = ProfileManager::Singleton())
            icons = profile->AddMap(object.transform()->position(), 0, *price, true, false, false, false);
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    const std::uint64_t mapId = base ? base->map_id : 0;
    if (StoreManager* store = StoreManager::Singleton()) store->Sell(&object, icons, false, planted);
    if (TagOf(&object) == TAG_PRODUCTION) {
        if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->RemoveProductionBuildProgressUI(mapId);
        TellKinds(object, [this](MapObjectKind& kind) { kind.OnSold(*this); });
    }
    if (planted) {
        // A sold crop leaves its field, which stays.
        farming.RemoveCrop(*object.gameObject());
    } else {
        object.Remove();
    }
}

void MapObjectsManager::ToolsToInventory() {
    MapObjectBehaviour* object = m_MovingMapObjectBehaviour.Get();
    if (object == nullptr) return;
    const BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
    const std::string nameId = NameIdOf(*object);
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) {
        const engine::Vector3 screen = base ? base->uiPositionTransform() : engine::Vector3{};
        hud->InstateMoving(nameId, {screen.x, screen.y}, true, false);
    }
    if (StoreManager* store = StoreManager::Singleton()) store->Sell(object, {}, true, false);
    m_MovingMapObjectBehaviour = nullptr;
    object->Remove();
    ShowOnToolbar(nullptr);
}

}  // namespace farm
