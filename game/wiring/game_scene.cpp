#include "game/wiring/game_scene.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/record.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/coopevents/coop_event_behaviour.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/limits_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/startup_pictures.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/animal_house_ui_behaviour.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/chef_behaviour.h"
#include "game/farming/chef_ui_behaviour.h"
#include "game/farming/farming_hud.h"
#include "game/farming/farming_map_kinds.h"
#include "game/farming/farming_template_types.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/fence_behaviour.h"
#include "game/map/floor_images.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/inventory_ui_behaviour.h"
#include "game/map/map_kinds.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_template_types.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/net/socket_connection_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/air_balloon_orders_behaviour.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/market_stand_left_ui_behaviour.h"
#include "game/orders/market_stand_player_ui_behaviour.h"
#include "game/orders/newspaper_ui_behaviour.h"
#include "game/orders/order_board_behaviour.h"
#include "game/orders/orders_template_types.h"
#include "game/orders/parcel_open_ui_behaviour.h"
#include "game/orders/salesman_behaviour.h"
#include "game/orders/ship_behaviour.h"
#include "game/orders/ship_orders_behaviour.h"
#include "game/orders/toss_ui_behaviour.h"
#include "game/orders/truck_behaviour.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/event_ui_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/progression/tutorial_arrow_ui_behaviour.h"
#include "game/progression/tutorial_manager.h"
#include "game/progression/tutorial_show_ui_behaviour.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/progression/unlock_windows.h"
#include "game/progression/update_reward_behaviour.h"
#include "game/records/sorting_layers.h"
#include "game/records/statics.h"
#include "game/shop/ad_manager.h"
#include "game/shop/bank_manager.h"
#include "game/shop/bank_offer_icon_ui_behaviour.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/shop/daily_bonus_5day_ui_behaviour.h"
#include "game/shop/offer_manager.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "game/social/help_ui_behaviour.h"
#include "game/social/social_template_types.h"
#include "game/social/social_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/preloader_ui_behaviour.h"
#include "game/ui/text_util.h"
#include "game/ui/touch_particles.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"
#include "game/wiring/main_manager_answers.h"

namespace farm {

namespace {

// The interface is laid out for 1280 x 720 and scaled between matching width and height.
constexpr engine::Vector2 REFERENCE_RESOLUTION{1280, 720};
constexpr float REFERENCE_MATCH = 0.5f;
// Behind the windows until the farm map is drawn: the colour of the meadow.
constexpr engine::Color BACKGROUND{0.42f, 0.66f, 0.27f, 1};
constexpr const char* PRELOADER_TEMPLATE = "default_preloader";
constexpr const char* UPDATE_INFO_TEMPLATE = "default_update_reward_info";
constexpr const char* AMBIENCE_CLIP = "ambience";
constexpr float AMBIENCE_VOLUME = 0.35f;
// The floor under the whole 80 x 80 tile grid: its collider takes taps on the ground and bounds
// the camera's pan area (the tile diamonds span 160 x 80 world units around (0, -0.5)).
constexpr engine::Vector2 FLOOR_SIZE{160, 80};
constexpr engine::Vector3 FLOOR_POSITION{0, -0.5f, 0};
constexpr const char* TAG_FLOOR = "Floor";
constexpr const char* TAG_OUTMAP = "Outmap";
constexpr const char* EFFECT_SORTING_LAYER = "Sky";
// The out-of-map objects stand in two rows of the border band beyond the playable area's far
// left edge, next to the land that is open from the start: columns of two along x, the most used
// buildings nearest the open corner, companions (the truck by its board, the flags by the
// helicopter, the spots by the fishing buildings) side by side.
constexpr int OUTMAP_FIRST_X = -38;
constexpr int OUTMAP_COLUMN_STEP = 6;
constexpr int OUTMAP_FRONT_ROW_Y = 32;
constexpr int OUTMAP_BACK_ROW_Y = 36;
constexpr int OUTMAP_BACK_ROW_SHIFT = 2;
constexpr engine::Vector2Int OUTMAP_SIZE{4, 4};
// Behind every object of the playable area (whose depth sort gives orders from 0 up), the far
// ones behind the near ones.
constexpr int OUTMAP_SORTING_ORDER = -100;
// Where the built-in pictures of the out-of-map buildings are, and the air balloon's building.
const std::string OUTMAP_PICTURES_FOLDER = "Images/MapObjects/";
const std::string OUTMAP_BALLOON_PICTURES_FOLDER = "Images/outmap/";
// The mine's clips: idle, hover, and the digging clip that the mining trigger plays once.
constexpr const char* MINE_CONTROLLER = "Controllers/mine";
constexpr std::uint64_t OUTMAP_SLOTS[] = {
    MapObjectsManager::MAP_ID_ORDERS_BOARD,
    MapObjectsManager::MAP_ID_TRUCK,
    MapObjectsManager::MAP_ID_MARKET_STAND,
    MapObjectsManager::MAP_ID_NEWSPAPER,
    MapObjectsManager::MAP_ID_HELICOPTER,
    MapObjectsManager::MAP_ID_HELICOPTER_FLAGS,
    MapObjectsManager::MAP_ID_CHEF,
    MapObjectsManager::MAP_ID_SALESMAN,
    MapObjectsManager::MAP_ID_ACHIEVEMENTS,
    MapObjectsManager::MAP_ID_PARCEL,
    MapObjectsManager::MAP_ID_MINE,
    MapObjectsManager::MAP_ID_FISHERMAN_BOX,
    MapObjectsManager::MAP_ID_FISHING,
    MapObjectsManager::MAP_ID_FISHING_SPOT_BEGINNER,
    MapObjectsManager::MAP_ID_FISHING_SPOT_SMALL,
    MapObjectsManager::MAP_ID_FISHING_SPOT_MEDIUM,
    MapObjectsManager::MAP_ID_FISHING_SPOT_BIG,
    MapObjectsManager::MAP_ID_FISHING_SPOT_CRAB,
    MapObjectsManager::MAP_ID_SHIP_ORDERS,
    MapObjectsManager::MAP_ID_ROWND_THE_WORLD,
    MapObjectsManager::MAP_ID_COOP_HOUSE,
    MapObjectsManager::MAP_ID_COOP_EVENT,
    MapObjectsManager::MAP_ID_GLOBAL_EVENT,
    MapObjectsManager::MAP_ID_LEADERBOARD,
    MapObjectsManager::MAP_ID_ANIMALS_FAIR,
    MapObjectsManager::MAP_ID_FORTUNE_WHEEL,
};

// The bottom tile of an out-of-map object's place; one more column for an id the table lacks.
engine::Vector2Int OutmapBottom(std::uint64_t mapId) {
    const std::size_t count = std::size(OUTMAP_SLOTS);
    std::size_t slot = count;
    for (std::size_t i = 0; i < count; ++i)
        if (OUTMAP_SLOTS[i] == mapId) slot = i;
    const int column = static_cast<int>(slot / 2);
    const bool back = slot % 2 == 1;
    return {OUTMAP_FIRST_X + OUTMAP_COLUMN_STEP * column + (back ? OUTMAP_BACK_ROW_SHIFT : 0),
            back ? OUTMAP_BACK_ROW_Y : OUTMAP_FRONT_ROW_Y};
}
constexpr engine::Vector2 HINT_SIZE{380, 150};
constexpr float HINT_PADDING = 14;
constexpr engine::Color HINT_BACKGROUND{0.16f, 0.11f, 0.07f, 0.92f};
constexpr engine::Color HINT_TEXT{1, 0.97f, 0.88f, 1};

template <class T>
T* ComponentAt(engine::GameObject* root, const char* path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// A full-canvas image that starts hidden (the curtains the windows darken the game with).
engine::Image* Curtain(const char* name, engine::Transform* canvas, engine::Color color) {
    engine::RectTransform* rect = engine::CreateUIRect(name, canvas);
    rect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetEnabled(false);
    return image;
}

engine::Text* HintText(const char* name, engine::RectTransform* panel, float top, float height, int size,
                       engine::FontStyle style) {
    engine::RectTransform* rect = engine::CreateUIRect(name, panel);
    rect->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-HINT_PADDING * 2, height});
    auto* text = rect->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(size);
    text->SetFontStyle(style);
    text->SetColor(HINT_TEXT);
    text->SetAlignment(engine::TextAnchor::UpperCenter);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(size / 2);
    text->SetResizeTextMaxSize(size);
    text->SetRaycastTarget(false);
    return text;
}

// The game's one tooltip: a small panel with a title and a description, above the windows and
// hidden until a pressed element asks for it.
HintUIBehaviour* BuildHint(engine::Transform* canvas) {
    engine::RectTransform* panel = engine::CreateUIRect("Hint", canvas);
    panel->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, HINT_SIZE);
    auto* background = panel->gameObject()->AddComponent<engine::Image>();
    background->SetColor(HINT_BACKGROUND);
    background->SetRaycastTarget(false);
    auto* hint = panel->gameObject()->AddComponent<HintUIBehaviour>();
    hint->rectTransform = panel;
    hint->isCheckWidthConstraints = true;
    hint->textUIs = {HintText("Title", panel, HINT_PADDING, 30, 26, engine::FontStyle::Bold),
                     HintText("Description", panel, HINT_PADDING + 36, HINT_SIZE.y - HINT_PADDING * 2 - 36,
                              22, engine::FontStyle::Normal)};
    panel->gameObject()->SetActive(false);
    return hint;
}

// Every press of the primary pointer leaves a short burst of sparks where it touched, above the
// windows.
void BuildTouchParticles(engine::Transform* canvas) {
    engine::RectTransform* layer = engine::CreateUIRect("TouchParticles", canvas);
    layer->StretchToParent();
    auto* touch = layer->gameObject()->AddComponent<ParticleOnTouch>();
    engine::GameObject* burst = engine::CreateUIObject("Burst", layer->transform());
    auto* particles = burst->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings& settings = particles->settings;
    settings.duration = 0.3f;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.startLifetime = 0.45f;
    settings.startSpeed = 260;
    settings.startSize = 14;
    settings.endSize = 4;
    settings.startColor = {1, 0.95f, 0.6f, 1};
    settings.endColor = {1, 0.8f, 0.3f, 0};
    settings.emissionRate = 0;
    settings.burstCount = 10;
    settings.maxParticles = 10;
    settings.gravity = {0, -500};
    settings.drawOnCanvas = true;
    burst->SetActive(false);
    touch->m_particleEmitter = particles;
}

// Text fitting, the fonts by script: one component for the whole run, kept across restarts.
void EnsureTextUtil() {
    if (engine::SingletonAccess<TextUtil>::Find() != nullptr) return;
    engine::GameObject* object = engine::GameObject::Create("TextUtil");
    auto* util = object->AddComponent<TextUtil>();
    util->gameFont = engine::Fonts::Default();
    util->CJKFont = engine::Fonts::Cjk();
    util->unicodeFont = engine::Fonts::Default();
}

void AddManagers(engine::GameObject* go) {
    go->AddComponent<WWWManager>();
    go->AddComponent<SocketConnectionManager>();
    go->AddComponent<UIManager>();
    go->AddComponent<TimeManager>();
    go->AddComponent<LocalizationManager>();
    auto* audio = go->AddComponent<AudioManager>();
    audio->ambienceAudioSource.SetClip(engine::Audio::LoadClip(AMBIENCE_CLIP));
    audio->ambienceAudioSource.SetLoop(true);
    audio->ambienceAudioSource.SetVolume(AMBIENCE_VOLUME);
    go->AddComponent<ProfileManager>();
    go->AddComponent<StoragesManager>();
    go->AddComponent<StoreManager>();
    go->AddComponent<LimitsManager>();
    go->AddComponent<MapObjectsManager>();
    go->AddComponent<TerrainManager>();
    go->AddComponent<QuestsManager>();
    go->AddComponent<AchievementsManager>();
    go->AddComponent<TutorialManager>();
    go->AddComponent<AdManager>();
    go->AddComponent<BankManager>();
    go->AddComponent<OfferManager>();
    go->AddComponent<DailyBonus5DayUIBehaviour>();
    go->AddComponent<SocialUIBehaviour>();
    go->AddComponent<OrderBoardBehaviour>();
    go->AddComponent<ChefBehaviour>();
    go->AddComponent<FarmingHudBehaviour>();
}

// The effects the map objects play (construction smoke, the completion sparkle), kept inactive
// under their own node; the visual component plays a copy at the object, scaled to its size.
engine::GameObject* EffectTemplate(const char* name, engine::Transform* parent, const char* sprite,
                                   const engine::ParticleSettings& settings) {
    engine::GameObject* effect = engine::GameObject::Create(name, parent);
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    particles->settings = settings;
    particles->settings.sprite = engine::Resources::Load<engine::Sprite>(sprite);
    // Above the farm, so the smoke of a building is not hidden by its neighbours in front.
    particles->SetSortingLayerName(EFFECT_SORTING_LAYER);
    effect->SetActive(false);
    return effect;
}

void BuildEffectTemplates(MapObjectsManager& map) {
    engine::Transform* effects = engine::GameObject::Create("effect_templates")->transform();
    // Grey puffs that swell and drift up over the footprint (played scaled by its longer side).
    engine::ParticleSettings smoke;
    smoke.duration = 0.6f;
    smoke.startLifetime = 1.1f;
    smoke.startSpeed = 0.5f;
    smoke.startSize = 0.35f;
    smoke.endSize = 0.9f;
    smoke.startColor = {0.86f, 0.84f, 0.8f, 0.9f};
    smoke.endColor = {0.92f, 0.92f, 0.92f, 0};
    smoke.emissionRate = 12;
    smoke.burstCount = 14;
    smoke.maxParticles = 40;
    smoke.spreadAngle = 110;
    smoke.gravity = {0, 0.2f};
    map.smokeTemplate = EffectTemplate("smoke", effects, "Images/Particles/smoke", smoke);
    // Golden sparkles bursting out and falling, then a few more while the effect lasts.
    engine::ParticleSettings complete;
    complete.duration = 1.5f;
    complete.startLifetime = 1.2f;
    complete.startSpeed = 3.5f;
    complete.startSize = 0.55f;
    complete.endSize = 0.15f;
    complete.startColor = {1, 0.92f, 0.45f, 1};
    complete.endColor = {1, 0.7f, 0.2f, 0};
    complete.emissionRate = 8;
    complete.burstCount = 30;
    complete.maxParticles = 60;
    complete.spreadAngle = 360;
    complete.gravity = {0, -3};
    map.completeTemplate = EffectTemplate("complete", effects, "Images/Particles/sparkle", complete);
    // A campfire's flame over its logs: a picture copied under every campfire, drawn while the
    // campfire is not carried.
    engine::GameObject* fire = engine::GameObject::Create("fire", effects);
    fire->AddComponent<engine::SpriteRenderer>()->SetSprite(
        engine::Resources::Load<engine::Sprite>("Images/Particles/fire"));
    fire->transform()->SetLocalPosition({0, 0.3f, 0});
    fire->SetActive(false);
    map.fireTemplate = fire;
    // Fireworks over a bought land patch: bursts of coloured sparks rising high and falling back,
    // wide enough to cover the patch.
    engine::ParticleSettings fireworks;
    fireworks.duration = 1.8f;
    fireworks.startLifetime = 1.4f;
    fireworks.startSpeed = 6.5f;
    fireworks.startSize = 0.8f;
    fireworks.endSize = 0.2f;
    fireworks.startColor = {1, 0.55f, 0.85f, 1};
    fireworks.endColor = {0.45f, 0.8f, 1, 0};
    fireworks.emissionRate = 20;
    fireworks.burstCount = 60;
    fireworks.maxParticles = 120;
    fireworks.spreadAngle = 360;
    fireworks.gravity = {0, -4};
    map.fireworksTemplate = EffectTemplate("fireworks", effects, "Images/Particles/sparkle", fireworks);
}

// The parents of the farm's map objects, and the fixed out-of-map objects around the playable
// area, each carrying its fixed map id in its visual component, its picture and its tap collider.
void BuildMap(engine::GameObject* managers) {
    auto* map = managers->GetComponent<MapObjectsManager>();
    if (map == nullptr) return;
    map->player_objects = engine::GameObject::Create("player_objects")->transform();
    map->static_objects = engine::GameObject::Create("static_objects")->transform();
    map->temp_objects = engine::GameObject::Create("temp_objects")->transform();
    BuildEffectTemplates(*map);

    engine::Transform* outmap = engine::GameObject::Create("outmap_objects")->transform();
    for (const auto& [mapId, nameId] : MapObjectsManager::MAP_ID_NAME_ID()) {
        engine::GameObject* root = engine::GameObject::Create(nameId, outmap);
        // The root stands at the footprint's centre, where the picture's pivot lies.
        const engine::Vector2Int bottom = OutmapBottom(mapId);
        const engine::Vector2 half = TerrainManager::GetLocalTop(OUTMAP_SIZE.x, OUTMAP_SIZE.y) * 0.5f;
        root->transform()->SetPosition(TerrainManager::GetPosition(bottom) +
                                       engine::Vector3{half.x, half.y, 0});
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        node->tag = TAG_OUTMAP;
        // Its picture, and the tap collider the visual component shapes from it once it starts.
        auto* sprite = node->AddComponent<engine::SpriteRenderer>();
        sprite->SetSortingOrder(OUTMAP_SORTING_ORDER - (bottom.x + bottom.y));
        if (auto picture = MainManager::LoadSpriteMap(nameId);
            picture && picture != MainManager::TestSprite())
            sprite->SetSprite(picture);
        else
            engine::Log::Warning("BuildMap: no picture for ", nameId);
        node->AddComponent<engine::PolygonCollider2D>();
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->map_id = mapId;
        base->name_id = nameId;
        base->spriteRenderer = sprite;
        const auto attach = [&](auto* component) {
            component->baseMapObjectBehaviour = base;
            return component;
        };
        switch (mapId) {
            case MapObjectsManager::MAP_ID_MINE:
                map->mine = attach(node->AddComponent<OutmapMineBehaviour>());
                // The digging clip ("production", fired by "mineT") and the hover clip.
                if (auto controller =
                        engine::Resources::Load<engine::RuntimeAnimatorController>(MINE_CONTROLLER)) {
                    auto* animator = node->AddComponent<engine::Animator>();
                    animator->SetController(std::move(controller));
                    base->animator = animator;
                } else {
                    engine::Log::Warning("BuildMap: no ", MINE_CONTROLLER, "; the mine does not dig");
                }
                break;
            case MapObjectsManager::MAP_ID_TRUCK:
                map->truckBehaviour = attach(node->AddComponent<TruckBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_ORDERS_BOARD:
                // The board's component is the one manager of the orders on the managers' object.
                if (auto* board = managers->GetComponent<OrderBoardBehaviour>())
                    map->orderBoardBehaviour = attach(board);
                break;
            case MapObjectsManager::MAP_ID_ACHIEVEMENTS:
                map->achievements = base;
                break;
            case MapObjectsManager::MAP_ID_MARKET_STAND:
                map->marketStandBehaviour = attach(node->AddComponent<MarketStandBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_ANIMALS_FAIR:
                map->animalsFair = base;
                break;
            case MapObjectsManager::MAP_ID_SHIP_ORDERS: {
                map->shipOrdersBehaviour = attach(node->AddComponent<ShipOrdersBehaviour>());
                engine::GameObject* ship = engine::GameObject::Create("ship", node->transform());
                map->shipBehaviour = ship->AddComponent<ShipBehaviour>();
                map->shipBehaviour->baseMapObjectBehaviour = base;
                break;
            }
            case MapObjectsManager::MAP_ID_GLOBAL_EVENT:
                map->globalEvent = base;
                break;
            case MapObjectsManager::MAP_ID_FISHERMAN_BOX: {
                auto* box = attach(node->AddComponent<FishermanBoxBehaviour>());
                auto* queue = node->AddComponent<BaseProductionBehaviour>();
                queue->baseMapObjectBehaviour = base;
                box->productionFlags = engine::GameObject::Create("flags", node->transform());
                queue->flags = box->productionFlags;
                map->fishermanBoxBehaviour = box;
                break;
            }
            case MapObjectsManager::MAP_ID_ROWND_THE_WORLD:
                map->airBalloon = attach(node->AddComponent<AirBalloonOrdersBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_FISHING_SPOT_BEGINNER:
            case MapObjectsManager::MAP_ID_FISHING_SPOT_SMALL:
            case MapObjectsManager::MAP_ID_FISHING_SPOT_MEDIUM:
            case MapObjectsManager::MAP_ID_FISHING_SPOT_BIG:
            case MapObjectsManager::MAP_ID_FISHING_SPOT_CRAB:
                // The spot's leaves, bob and paper boat are drawn over its picture.
                attach(node->AddComponent<FishingSpotBehaviour>())->BuildParts(sprite);
                break;
            case MapObjectsManager::MAP_ID_CHEF:
                // The chef's component is the one on the managers' object.
                if (auto* chef = managers->GetComponent<ChefBehaviour>()) {
                    map->chefBehaviour = attach(chef);
                    chef->BuildParts();
                }
                break;
            case MapObjectsManager::MAP_ID_SALESMAN:
                map->salesmanBehaviour = attach(node->AddComponent<SalesmanBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_COOP_HOUSE:
                map->coopHouseBehaviour = attach(node->AddComponent<CoopHouseBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_COOP_EVENT:
                map->coopEventBehaviour = attach(node->AddComponent<CoopEventBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_HELICOPTER:
                map->helicopter = attach(node->AddComponent<HelicopterBehaviour>());
                break;
            case MapObjectsManager::MAP_ID_HELICOPTER_FLAGS:
                map->helicopterFlags = base;
                break;
            case MapObjectsManager::MAP_ID_FORTUNE_WHEEL:
                map->fortuneWheel = attach(node->AddComponent<OutmapFortuneWheelBehaviour>());
                break;
            default:
                break;
        }
    }
    map->achievementsShield = engine::GameObject::Create("shield", map->achievements->transform());
    map->achievementsShield->SetActive(false);
}

// The windows the scene's build leaves to the start-up's last reply: installs that only append
// under the canvas, run in their order, each placing what it made right before `before`, the
// sibling that follows them all, so the canvas ends in the order a build at once gives it. They
// are inactive when made, so nothing of theirs wakes, starts or draws before it is shown.
using LaterInstall = std::function<void(UIManager& ui, engine::Transform* canvas)>;
struct LaterWindows {
    engine::Ref<UIManager> ui;
    engine::Ref<engine::Transform> canvas;
    engine::Ref<engine::Transform> before;
    std::vector<LaterInstall> installs;
};

// The current scene's windows still to build; empty once they are built.
std::optional<LaterWindows> laterWindows;
const engine::RegisterReset laterWindowsReset(GameStatics(), "scene windows built later",
                                              engine::ResetStage::State, [] { laterWindows.reset(); });

// The floating text over map objects: a copy of the HUD's floating text kept inactive on the
// HUD's layer under the windows. The farm has no text drawn in the world, so a text over a map
// object rises on the interface from the object's point on the screen, below every window.
void BuildMapFlyingText(MapObjectsManager& map, HudUIBehaviour& hud) {
    const FlyingTextBehaviour* source = hud.flyingTextUITemplate.Get();
    engine::RectTransform* layer = hud.parentBelow.Get();
    if (source == nullptr || layer == nullptr) {
        engine::Log::Warning("BuildMapFlyingText: the HUD has no floating text or layer below the windows");
        return;
    }
    FlyingTextBehaviour* copy = engine::Instantiate(*source, layer->transform());
    if (copy == nullptr) return;
    copy->gameObject()->name = "MapFlyingText";
    copy->gameObject()->SetActive(false);
    map.flyingTextTemplate = copy;
}

// The canvas and its windows, handed to the window manager; the loading screen's widgets are
// handed to the main manager.
void BuildInterface(UIManager& ui, MainManager& main) {
    engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution(REFERENCE_RESOLUTION, REFERENCE_MATCH);
    ui.canvas = canvas;
    engine::Transform* root = canvasObject->transform();

    // The HUD under every window; the icons that fly above the windows get a layer after them.
    HudUIBehaviour* hud = InstallHud(ui, root);
    if (hud != nullptr) InstallFishingSpeedUp(*hud, hud->transform());
    ui.curtainBottom = Curtain("CurtainBottom", root, {0, 0, 0, 0.45f});
    if (engine::GameObject* start = InstantiateUITemplate(PRELOADER_TEMPLATE, root)) {
        ui.startUI = start->GetComponent<PreloaderUIBehaviour>();
        ui.startUIActive = true;
        main.loadingProgressSlider = ComponentAt<FillUIBehaviour>(start, "Bar");
        main.loadingProgressTextUI = ComponentAt<engine::Text>(start, "ProgressText");
        main.uidTextUI = ComponentAt<engine::Text>(start, "UidText");
        main.versionTextUI = ComponentAt<engine::Text>(start, "VersionText");
    }
    ui.curtainTop = Curtain("CurtainTop", root, {0, 0, 0, 0.6f});
    // The framework's windows and the game's windows that only a tap or the initialisation opens
    // stand here, built when the start-up's last reply starts the initialisation
    // (BuildSceneWindowsNow): the window manager finds them all when it is initialised, and
    // nothing before that reaches them.
    const int laterAt = root->childCount();
    std::vector<LaterInstall> later;
    for (const char* name : FrameworkWindowTemplates())
        later.push_back(
            [name](UIManager&, engine::Transform* canvas) { InstantiateUITemplate(name, canvas); });
    for (CanvasWindowInstall install : FarmingCanvasWindowInstalls()) later.push_back(install);
    later.push_back(&InstallAnimalHouseWindow);
    later.push_back(&InstallUnlockWindows);
    later.push_back(
        [](UIManager& manager, engine::Transform* canvas) { ShopUIBehaviour::Install(manager, canvas); });
    later.push_back(
        [](UIManager& manager, engine::Transform* canvas) { InstallInventoryWindow(manager, canvas); });
    RegisterProductionWindowTemplateTypes();
    InstallCapacityPopup(ui);
    if (hud != nullptr) InstallTutorialArrow(*hud);
    if (engine::GameObject* update = InstantiateUITemplate(UPDATE_INFO_TEMPLATE, root))
        ui.updateRewardInfoBehaviour = update->GetComponent<UpdateRewardInfoBehaviour>();
    if (hud != nullptr) InstallHudAboveLayer(*hud, root);
    ui.curtainSlide = Curtain("CurtainSlide", root, {0, 0, 0, 0.5f});
    ui.curtainDebug = Curtain("CurtainDebug", root, {0, 0, 0, 0.3f});
    ui.hintUI = BuildHint(root);
    BuildTouchParticles(root);
    InstallErrorOverlay(ui, root);
    laterWindows = LaterWindows{&ui, root, root->GetChild(laterAt), std::move(later)};
}

}  // namespace

void RegisterMapKindTemplateTypes() {
    RegisterMapObjectTemplateTypes();
    RegisterFarmingTemplateTypes();
    RegisterOrdersTemplateTypes();
    RegisterSocialTemplateTypes();
    RegisterMapKinds();
    RegisterFarmingMapKinds();
}

void RegisterGameSceneTemplateTypes() {
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();
    RegisterMapKindTemplateTypes();
    RegisterHudTemplateTypes(&RegisterHudBankOfferTypes);
    RegisterRadialTemplateTypes();
    RegisterFishingTemplateTypes();
    RegisterProductionWindowTemplateTypes();
    RegisterChefWindowTemplateTypes();
    RegisterAnimalHouseWindowTemplateTypes();
    RegisterUnlockWindowTemplateTypes();
    RegisterInventoryWindowTemplateTypes();
    using engine::ComponentRegistry;
    if (!ComponentRegistry::Find("PreloaderUIBehaviour"))
        ComponentRegistry::Register<PreloaderUIBehaviour>("PreloaderUIBehaviour")
            .Field("logo", &PreloaderUIBehaviour::logo);
    if (!ComponentRegistry::Find("UpdateRewardInfoBehaviour")) {
        using U = UpdateRewardInfoBehaviour;
        ComponentRegistry::Register<U>("UpdateRewardInfoBehaviour")
            .Field("headerText", &U::headerText)
            .Field("descriptionText", &U::descriptionText)
            .Field("buttonText", &U::buttonText)
            .Field("button", &U::button);
    }
}

void DecodeGameScenePicturesAhead() {
    // The chef's picture before all others: the build reads its pixels (its outline places the
    // chef's parts), and the main thread decodes it itself unless a decoder is done with it by then;
    // it keeps that place when queued again below. Then the out-of-map buildings' pictures in the
    // order BuildMap takes them, then the air balloon's building picture, which its object takes
    // when it starts in the first frame.
    std::vector<std::string> pictures;
    std::string balloon;
    for (const auto& [mapId, nameId] : MapObjectsManager::MAP_ID_NAME_ID()) {
        if (mapId == MapObjectsManager::MAP_ID_CHEF)
            engine::Resources::DecodePicturesAhead(OUTMAP_PICTURES_FOLDER + nameId);
        pictures.push_back(OUTMAP_PICTURES_FOLDER + nameId);
        if (mapId == MapObjectsManager::MAP_ID_ROWND_THE_WORLD) balloon = nameId;
    }
    if (!balloon.empty()) pictures.push_back(OUTMAP_BALLOON_PICTURES_FOLDER + balloon);
    DecodeScenePicturesAhead(pictures);
}

void ParseGameSceneTemplatesAhead() {
    // In the order the build loads them: the HUD with its item menu and the fishing speed-up popup
    // it makes, the loading screen, the framework's windows, the game's windows, the update window
    // and the error overlay. A name missing here is parsed by its load, as without the reader.
    constexpr const char* BEFORE_FRAMEWORK[] = {"hud", "radial_menu", "fishing_speed_up", PRELOADER_TEMPLATE};
    constexpr const char* AFTER_FRAMEWORK[] = {
        "production",          "storage_upgrade", "storage_upgrade_complete", "chef",
        "unlock_fishing_spot", "fishing",         "storage_window",           "production_upgrade",
        "capacity_popup",      "animal_house",    "default_unlock",           "default_inventory",
        UPDATE_INFO_TEMPLATE,  "error_overlay",
    };
    // What the farm's objects are made from once the loading bar is full, in the order a farm
    // with every kind asks for them.
    constexpr const char* MAP_OBJECT_TEMPLATES[] = {
        "grass", "hurdle", "chest",      "storage", "field",      "plant",        "field_water",
        "tree",  "fruit",  "production", "product", "decoration", "autobuilding", "animal",
    };
    const auto window = [](std::string_view name) {
        engine::Resources::ParseTemplatesAhead(std::string(UI_TEMPLATE_FOLDER) + std::string(name));
    };
    for (const char* name : BEFORE_FRAMEWORK) window(name);
    for (const char* name : FrameworkWindowTemplates()) window(name);
    for (const char* name : AFTER_FRAMEWORK) window(name);
    for (const char* name : MAP_OBJECT_TEMPLATES)
        engine::Resources::ParseTemplatesAhead(std::string(AssetLookup::TEMPLATES_FOLDER) + "/" + name);
}

void ReadGameSceneBundlesAhead() {
    engine::BundleCache& cache =
        WWWManager::bundleCache != nullptr ? *WWWManager::bundleCache : engine::BundleCache::Default();
    // The bundles the initialisation loads (WWWManager::LoadAssetBundle with "start" and "").
    for (const char* extra : {"start", ""}) {
        const std::string url = WWWManager::AssetBundlesBaseUrl() + "assetsbundle" + extra;
        if (const auto name = engine::BundleCache::BundleNameFromUrl(url)) cache.ReadCachedAhead(*name);
    }
}

void BuildGameScene() {
    UseGameSortingLayers();
    RegisterGameSceneTemplateTypes();
    EnsureTextUtil();

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
    cameraObject->AddComponent<engine::Camera>()->SetBackgroundColor(BACKGROUND);
    // The farm camera drives the main camera it sits on.
    cameraObject->AddComponent<CameraManager>();

    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->tag = TAG_FLOOR;
    floor->transform()->SetPosition(FLOOR_POSITION);
    auto* floorCollider = floor->AddComponent<engine::BoxCollider2D>();
    floorCollider->SetSize(FLOOR_SIZE);
    // The painted ground: the tile grid of the playable area and the meadow around it.
    BuildFloorImages(floor);

    // The managers' object starts inactive so that the main manager's scene start runs only once
    // the interface it reads exists.
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->SetActive(false);
    AddManagers(managers);
    managers->AddComponent<GameStartUp>();
    auto* main = managers->AddComponent<MainManager>();
    managers->AddComponent<MainManagerAnswers>();
    managers->GetComponent<TerrainManager>()->floor = floorCollider;
    BuildMap(managers);
    UIManager* ui = managers->GetComponent<UIManager>();
    BuildInterface(*ui, *main);
    // The move toolbar of the HUD: over the map, under every window.
    ToolsUIBehaviour* tools = ToolsUIBehaviour::Build(ui->canvas->transform());
    tools->transform()->SetSiblingIndex(ui->curtainTop->transform()->GetSiblingIndex());
    if (HudUIBehaviour* hud = ui->hudUI.Get()) {
        hud->toolsUIBehaviour = tools;
        BuildMapFlyingText(*managers->GetComponent<MapObjectsManager>(), *hud);
    }
    managers->SetActive(true);
}

void BuildSceneWindowsNow() {
    if (!laterWindows) return;
    const LaterWindows later = std::move(*laterWindows);
    laterWindows.reset();
    UIManager* ui = later.ui.Get();
    engine::Transform* canvas = later.canvas.Get();
    if (ui == nullptr || canvas == nullptr) return;  // the scene that asked for them is gone
    for (const LaterInstall& install : later.installs) {
        const int first = canvas->childCount();
        install(*ui, canvas);
        if (engine::Transform* anchor = later.before.Get(); anchor != nullptr && anchor->parent() == canvas)
            for (int i = first; i < canvas->childCount(); ++i)
                canvas->GetChild(i)->SetSiblingIndex(anchor->GetSiblingIndex());
    }
}

void InstallSubsystemLinks() {
    WWWManager::SubsystemLinks& links = WWWManager::subsystems;
    links.showError = [](WWWManager::ErrorCode code, const std::string& url, std::string_view text,
                         std::string_view error) {
        UIManager* ui = UIManager::Singleton();
        if (ui == nullptr) return false;
        ui->ShowErroUI(code, url, std::string(text), std::string(error));
        return true;
    };
    links.levelUpShown = [] { return UIManager::IsCurrentWindowLevelUp(); };
    links.quests = [](const engine::JsonNode& reply) {
        if (QuestsManager* quests = QuestsManager::Singleton())
            for (const engine::JsonMember& task : reply["Events"]) quests->UpdateTask(task.value);
    };
    links.achievements = [](const engine::JsonNode& reply) {
        if (AchievementsManager* achievements = AchievementsManager::Singleton())
            achievements->UpdateAchievement(reply["Achievement_bonus"]);
    };
    links.visitors = [](const engine::JsonNode& reply) {
        if (MapObjectsManager* map = MapObjectsManager::Singleton()) map->UpdateVisitors(reply);
    };
    links.coopHouse = [](const engine::JsonNode& reply) {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        if (CoopHouseBehaviour* house = map ? map->coopHouseBehaviour.Get() : nullptr)
            house->UpdateProfileData(reply);
    };
    links.coopEvent = [](const engine::JsonNode& reply) {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        if (CoopEventBehaviour* board = map ? map->coopEventBehaviour.Get() : nullptr)
            board->UpdateProfileData(reply);
    };
    links.fortuneWheel = [](const engine::JsonNode& reply) {
        OutmapFortuneWheelBehaviour::UpdateProfileData(reply);
    };
    links.bought = [](BaseMapObjectBehaviour& object, const engine::JsonNode& product) {
        if (object.CompareTag("AutoBuilding")) {
            if (auto* building = object.gameObject()->GetComponentInChildren<AutoBuildingBehaviour>(true)) {
                building->produceTs = product["ts"].AsDouble();
                if (building->info.lifeTime > 0) {
                    const double now = WWWManager::core.currentTime ? WWWManager::core.currentTime() : 0.0;
                    building->removeTs = now + building->info.lifeTime;
                }
            }
        } else if (object.CompareTag("Production")) {
            if (auto* production = object.GetComponent<ProductionBehaviour>()) {
                production->SetBuildCompletedTime(product["build_complete_ts"].AsInt());
                const std::string id = product["id"].AsString();
                const std::string sname = product["sname"].AsString();
                production->CheckIsFirst(product.Has("id") && (id == sname || id == sname + "_1"));
                if (HudUIBehaviour* hud = HudUIBehaviour::Singleton())
                    hud->AddNewProductionBuildProgressUIBehaviour(object.map_id);
                ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = production;
            }
        }
    };
    links.placement = [](MapObjectBehaviour& object) -> std::optional<WWWManager::Placement> {
        BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
        if (base == nullptr) return std::nullopt;
        WWWManager::Placement placed{base,          base->handle(), base->map_id,
                                     base->name_id, std::nullopt,   object.isRotated};
        if (const TileEntity* entity = object.tileEntity) placed.tile = entity->indexes;
        return placed;
    };
    links.mapId = [](const BaseMapObjectBehaviour& object) { return object.map_id; };
    links.interactable = [](BaseMapObjectBehaviour& object, bool interactable) {
        object.SetInteractable(interactable);
    };
    links.plantDrops = [](std::uint64_t mapId, const std::string& rdrop, const std::string& tdrop) {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        FieldBehaviour* field = map ? map->GetMapObject<FieldBehaviour>(mapId) : nullptr;
        PlantBehaviour* plant = field ? field->plant.Get() : nullptr;
        if (plant == nullptr) return;
        plant->rm = rdrop;
        plant->tdrop = tdrop;
    };
    links.coopData = [](const engine::JsonNode& coop) {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        CoopHouseBehaviour* house = map ? map->coopHouseBehaviour.Get() : nullptr;
        if (house == nullptr || !house->data) return;
        if (CoopHouseBehaviour::CoopData* current = house->data->CurrentCoop()) current->UpdateParams(coop);
    };
    links.coopEventRankings = [](const engine::JsonNode& reply) {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        CoopEventBehaviour* board = map ? map->coopEventBehaviour.Get() : nullptr;
        if (board && board->data) board->data->UpdateRankings(reply);
    };
    links.sliceEnded = []() -> engine::Event<>* {
        CameraManager* camera = CameraManager::Singleton();
        return camera ? &camera->OnSliceEnded : nullptr;
    };
    links.tossEventId = []() -> std::optional<std::string> {
        TossUIBehaviour* toss = TossUIBehaviour::Singleton();
        if (toss && toss->m_Data && toss->m_Data->active) return toss->m_Data->eid;
        return std::nullopt;
    };
    links.salesmanActive = [] {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        SalesmanBehaviour* salesman = map ? map->salesmanBehaviour.Get() : nullptr;
        return salesman && salesman->m_Data && salesman->m_Data->activeAndNotCollected;
    };
}

}  // namespace farm
