#include "game/map/tools_ui_behaviour.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/port.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/asset_lookup.h"
#include "game/core/store_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/farming_port.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/names.h"
#include "game/ui/message_ui.h"

namespace farm {

namespace {

// The bar's layout: up to five buttons side by side (sell, cancel, apply, rotate, to-inventory),
// and the grab area's size, in canvas pixels of the 1280 x 720 reference.
constexpr float BUTTON_SIZE = 76;
constexpr float BUTTON_GAP = 18;
constexpr float GRAB_SIZE = 150;
// Screen pixels between the topmost opaque row of a low object's picture and the bar.
constexpr float BAR_GAP = 12;
constexpr engine::Color APPLY_COLOR{0.30f, 0.69f, 0.27f, 1};
constexpr engine::Color CANCEL_COLOR{0.86f, 0.27f, 0.22f, 1};
constexpr engine::Color ROTATE_COLOR{0.22f, 0.52f, 0.86f, 1};
constexpr engine::Color SELL_COLOR{0.95f, 0.72f, 0.18f, 1};
constexpr engine::Color TO_INVENTORY_COLOR{0.55f, 0.38f, 0.22f, 1};
constexpr float PICTURE_SIZE = 58;
constexpr const char* SELL_PICTURE = "coins";
constexpr const char* TO_INVENTORY_PICTURE = "inventory";
constexpr std::string_view TAG_FIELD = "Field";
constexpr std::string_view TAG_PRODUCTION = "Production";
constexpr std::string_view TAG_DECORATION = "Decoration";
constexpr std::string_view TAG_AUTO_BUILDING = "AutoBuilding";
constexpr engine::Color GLYPH_COLOR{1, 1, 1, 1};
constexpr float GLYPH_THICKNESS = 9;

// One stroke of a button's glyph: a bar of that length turned by `degrees` around its centre,
// which sits at `at` from the button's centre.
void Stroke(engine::Transform* button, engine::Vector2 at, float length, float degrees) {
    engine::RectTransform* bar = engine::CreateUIRect("Stroke", button);
    bar->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {length, GLYPH_THICKNESS});
    bar->transform()->SetLocalEulerAngles({0, 0, degrees});
    auto* image = bar->gameObject()->AddComponent<engine::Image>();
    image->SetColor(GLYPH_COLOR);
    image->SetRaycastTarget(false);
}

engine::Button* MakeButton(const char* name, engine::Transform* bar, float x, engine::Color color) {
    engine::RectTransform* rect = engine::CreateUIRect(name, bar);
    rect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {BUTTON_SIZE, BUTTON_SIZE});
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

// A picture in the middle of a button (the coin of selling, the chest of the inventory).
void Picture(engine::Transform* button, std::shared_ptr<const engine::Sprite> sprite) {
    engine::RectTransform* rect = engine::CreateUIRect("Picture", button);
    rect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {PICTURE_SIZE, PICTURE_SIZE});
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(std::move(sprite));
    image->SetRaycastTarget(false);
}

engine::Vector3 ScreenPoint(engine::Vector3 world) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return world;
    engine::Vector3 screen = camera->WorldToScreenPoint(world);
    screen.z = 0;
    return screen;
}

}  // namespace

ToolsUIBehaviour* ToolsUIBehaviour::Build(engine::Transform* canvas) {
    engine::RectTransform* root = engine::CreateUIRect("Tools", canvas);
    root->StretchToParent();
    auto* tools = root->gameObject()->AddComponent<ToolsUIBehaviour>();

    engine::RectTransform* grab = engine::CreateUIRect("GrabArea", root);
    grab->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {GRAB_SIZE, GRAB_SIZE});
    tools->raycastBlockerUIBehaviour = grab->gameObject()->AddComponent<RaycastBlockerUIBehaviour>();

    engine::RectTransform* bar = engine::CreateUIRect("Bar", root);
    bar->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
             {BUTTON_SIZE * 5 + BUTTON_GAP * 4, BUTTON_SIZE});
    const float step = BUTTON_SIZE + BUTTON_GAP;
    // Cancel (a cross), apply (a check mark), rotate (a double arrow: the object is mirrored).
    engine::Button* cancel = MakeButton("Cancel", bar->transform(), -step, CANCEL_COLOR);
    Stroke(cancel->transform(), {0, 0}, 50, 45);
    Stroke(cancel->transform(), {0, 0}, 50, -45);
    engine::Button* apply = MakeButton("Apply", bar->transform(), 0, APPLY_COLOR);
    Stroke(apply->transform(), {-11, -6}, 26, -45);
    Stroke(apply->transform(), {8, 2}, 46, 50);
    engine::Button* rotate = MakeButton("Rotate", bar->transform(), step, ROTATE_COLOR);
    Stroke(rotate->transform(), {0, 0}, 48, 0);
    for (const float side : {-1.0f, 1.0f}) {
        Stroke(rotate->transform(), {side * 18, 7}, 20, side * -40);
        Stroke(rotate->transform(), {side * 18, -7}, 20, side * 40);
    }
    // Sell (a coin) and to-inventory (the inventory's chest) at the ends, shown when they apply.
    engine::Button* sell = MakeButton("Sell", bar->transform(), -2 * step, SELL_COLOR);
    Picture(sell->transform(), AssetLookup::LoadSpriteIcon(SELL_PICTURE));
    engine::Button* toInventory = MakeButton("ToInventory", bar->transform(), 2 * step, TO_INVENTORY_COLOR);
    Picture(toInventory->transform(), AssetLookup::LoadSpriteBase(TO_INVENTORY_PICTURE, "Hud", false));
    sell->gameObject()->SetActive(false);
    toInventory->gameObject()->SetActive(false);
    tools->sellButton = sell;
    tools->toInventoryButton = toInventory;
    tools->cancelButton = cancel;
    tools->applyButton = apply;
    tools->rotateButton = rotate;
    root->gameObject()->SetActive(false);
    return tools;
}

void ToolsUIBehaviour::Initialize() {
    if (m_Initialized) return;
    m_Initialized = true;
    if (engine::Button* button = applyButton.Get())
        button->onClick.AddListener([] {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->ToolsApply();
        });
    if (engine::Button* button = cancelButton.Get())
        button->onClick.AddListener([] {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->ToolsCancel(false);
        });
    if (engine::Button* button = rotateButton.Get())
        button->onClick.AddListener([] {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->ToolsRotate();
        });
    if (engine::Button* button = sellButton.Get())
        button->onClick.AddListener([] {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->ToolsSell();
        });
    if (engine::Button* button = toInventoryButton.Get())
        button->onClick.AddListener([] {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->ToolsToInventory();
        });
}

bool ToolsUIBehaviour::IsRipe(const MapObjectBehaviour& object) {
    return engine::Port<FarmingPort>::Get().FieldRipe(*object.gameObject());
}

bool ToolsUIBehaviour::SellShown(const MapObjectBehaviour& object, bool isNew) {
    if (isNew) return false;
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    const std::string nameId = base ? base->name_id : std::string();
    const std::string& tag = object.gameObject()->tag;
    if (NameIds::GetNameType(nameId) == NameIds::NAME_ID_FIELD) {
        // A ripe field cannot be sold.
        if (tag != TAG_FIELD) return true;
        return !IsRipe(object);
    }
    if (tag != TAG_PRODUCTION && tag != TAG_DECORATION) return false;
    // A free object cannot be sold.
    const StoreManager* store = StoreManager::Singleton();
    const StoreManager::Price price = store ? store->GetCostPrice(nameId, false) : std::nullopt;
    return price && !price->empty() && price->front().count >= 1;
}

bool ToolsUIBehaviour::ToInventoryShown(const MapObjectBehaviour& object, bool isNew) {
    if (isNew) return false;
    const std::string& tag = object.gameObject()->tag;
    if (tag == TAG_DECORATION) return true;
    if (tag != TAG_AUTO_BUILDING) return false;
    // Only an auto-building that stays for good; one without a catalogue record does not go.
    const AutoBuildingBehaviour* building = object.GetComponent<AutoBuildingBehaviour>();
    const StoreManager* store = StoreManager::Singleton();
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    const AutoBuildingBehaviour::Info* info =
        building && store && base ? store->autoBuildingRandoms_info.Find(base->name_id) : nullptr;
    return info != nullptr && info->lifeTime < 1;
}

MapObjectBehaviour* ToolsUIBehaviour::mapObjectBehaviour() const {
    return m_MapObjectBehaviour.Get();
}

void ToolsUIBehaviour::SetMapObjectBehaviour(MapObjectBehaviour* value) {
    Initialize();
    m_MapObjectBehaviour = value;
    gameObject()->SetActive(value != nullptr);
    if (value == nullptr) return;
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    const bool isNew = registry != nullptr && registry->newMapObjectBehaviour() == value;
    if (engine::Button* sell = sellButton.Get()) sell->gameObject()->SetActive(SellShown(*value, isNew));
    if (engine::Button* store = toInventoryButton.Get())
        store->gameObject()->SetActive(ToInventoryShown(*value, isNew));
    Refresh();
    // The finger that took the object up keeps carrying it. A purchase made by a tap comes after
    // that finger was lifted: pressed without a finger, the grab area would take the next press
    // anywhere (a button of the interface included) as a press on the object.
    const CameraManager* camera = CameraManager::Singleton();
    if (RaycastBlockerUIBehaviour* grab = raycastBlockerUIBehaviour.Get())
        grab->isPointerDown = camera != nullptr && camera->isPointerHoldNow();
}

void ToolsUIBehaviour::LateUpdate() {
    if (m_MapObjectBehaviour.Get() != nullptr) Refresh();
}

void ToolsUIBehaviour::Refresh() {
    const MapObjectBehaviour* object = m_MapObjectBehaviour.Get();
    if (object == nullptr) return;
    if (engine::Button* apply = applyButton.Get()) apply->SetInteractable(object->m_CanBeMoved);

    // Under a canvas world coordinates are screen pixels. The grab area lies over the centre of
    // the object's picture (its component node without one); the bar stands over the topmost
    // opaque row of the picture, not over the transparent margin above it.
    engine::Vector3 centre = object->transform()->position();
    std::optional<float> top;
    const BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
    if (const engine::SpriteRenderer* sprite = base ? base->spriteRenderer.Get() : nullptr) {
        const engine::Bounds bounds = sprite->bounds();
        centre = bounds.center;
        top = ScreenPoint({bounds.center.x, sprite->opaqueBounds().max().y, 0}).y;
    }
    if (RaycastBlockerUIBehaviour* grab = raycastBlockerUIBehaviour.Get()) {
        const engine::Vector3 at = ScreenPoint(centre);
        grab->transform()->SetPosition({at.x, at.y, 0});
    }
    engine::RectTransform* bar =
        applyButton ? applyButton->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>()
                    : nullptr;
    if (bar == nullptr) return;
    bar->SetPosition(BarPosition(
        ScreenPoint(object->transform()->position()), top, bar->WorldBounds().size(),
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}));
}

engine::Vector3 ToolsUIBehaviour::BarPosition(engine::Vector3 node, std::optional<float> pictureTop,
                                              engine::Vector2 bar, engine::Vector2 screen) {
    // The object's badge point, brought down to just above the picture of an object lower than it,
    // so that the buttons stand over the object and not over its neighbours.
    float y = node.y + SHIELD_OFFSET;
    if (pictureTop) y = std::min(y, *pictureTop + BAR_GAP + bar.y / 2);
    // The whole bar on the screen.
    const auto inside = [](float v, float half, float length) {
        return length < 2 * half ? length / 2 : std::clamp(v, half, length - half);
    };
    return {inside(node.x, bar.x / 2, screen.x), inside(y, bar.y / 2, screen.y), 0};
}

}  // namespace farm
