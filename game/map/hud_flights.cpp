// Fly-to-HUD: where an item's icon flies, the flights themselves and the floating texts.

#include <algorithm>

#include "engine/core/port.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/storage_port.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/helicopter_port.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/toss_port.h"
#include "game/records/names.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// Null when the counter is gone: GetTarget hands that null on as the flight's end and does not
// fall back to defaultMoving.
engine::RectTransform* TargetOf(const engine::Ref<CountUIBehaviour>& counter) {
    const CountUIBehaviour* c = counter.Get();
    return c ? c->targetRectTransform.Get() : nullptr;
}

// The rect comes from the button's target graphic, which may sit on another object than the
// button, so icons fly to the picture itself. A button with no graphic gives its own rect, a
// missing button gives null.
engine::RectTransform* GraphicRectOf(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    if (b == nullptr) return nullptr;
    const engine::Graphic* graphic = b->targetGraphic();
    const engine::GameObject* owner = graphic ? graphic->gameObject() : b->gameObject();
    return owner->GetComponent<engine::RectTransform>();
}

// The parcel building's name id: its node's parent is where envelopes fly.
constexpr const char* PARCEL_NAME_ID = "outmap_parcel";

// The plus sign is fixed, so 5 gives "+5" and 0 gives "+0"; whether the text is shown is decided
// by withCountText, not here.
std::string CountText(int count) {
    return "+" + std::to_string(count);
}

// A flight from `from` to the item's target, carrying "+count" when count > 0 and starting at the
// size of `from` when withSize.
MovingUIBehaviour::Data FlightData(std::string_view name_id, int count,
                                   const engine::Ref<engine::RectTransform>& from, bool isAbove,
                                   bool hasSpread, bool withSize) {
    MovingUIBehaviour::Data data;
    data.name_id = std::string(name_id);
    // With count 0 flyText still holds "+0", but this flag is false, and FlightOf then logs an
    // empty text.
    data.withCountText = count > 0;
    data.flyText = CountText(count);
    data.startRectTransform = from;
    data.isAbove = isAbove;
    data.hasSpread = hasSpread;
    data.withSize = withSize;
    return data;
}

// The flight log's entry of such a flight, as its caller asked for it.
HudUIBehaviour::Flight FlightOf(const MovingUIBehaviour::Data& data) {
    // The values are matched to Flight's fields by position, so they must follow its declaration
    // order. The third, the end of the flight, stays empty because InstateMovingBase looks the
    // target up only after the entry is made.
    return {data.name_id,
            data.startRectTransform,
            {},
            data.withCountText ? data.flyText : std::string(),
            data.isAbove,
            data.hasSpread,
            data.withSize,
            0,
            false,
            0,
            {}};
}

}  // namespace

// Turns a place on the map into a rect an icon can fly to, by moving temp2 to the object's point
// on the screen. All map targets share that one rect: the result stands for this object only until
// the next call moves it. A null object or a missing temp2 gives defaultMoving.
engine::RectTransform* HudUIBehaviour::MapPointTarget(const engine::Transform* object) {
    engine::RectTransform* target = temp2.Get();
    if (target == nullptr || object == nullptr) return defaultMoving.Get();
    const engine::Vector3 world = object->position();
    engine::Vector3 screen = world;
    if (const engine::Camera* camera = engine::Camera::main())
        screen = camera->WorldToScreenPoint(world);
    else
        engine::Log::Warning("HudUIBehaviour.GetTarget: no main camera; the map point is taken as it is");
    // Only x and y are kept; the z of a screen point is its distance from the camera, which has no
    // meaning for the marker.
    target->SetPosition({screen.x, screen.y, 0});
    return target;
}

// The checks run in order and the first match wins: exact names, then item types, then the storage
// buildings, and defaultMoving for whatever is left. The call is not a pure lookup, since a map
// target moves temp2, and its result can be null when a counter or button is gone.
engine::RectTransform* HudUIBehaviour::GetTarget(std::string_view name_id) {
    if (name_id == NameIds::NAME_ID_COIN) return TargetOf(coinsCountUI);
    if (name_id == NameIds::NAME_ID_RUBY) return TargetOf(rubiesCountUI);
    if (name_id == NameIds::NAME_ID_XP) return TargetOf(xpCountUI);

    // The table holds pointers to the members, so a counter is looked at only once its name has
    // matched.
    const std::pair<std::string_view, const engine::Ref<CountUIBehaviour>*> tokenCounters[] = {
        {"yellow_token", &tokensYellowCountUI},
        {"green_token", &tokensGreenCountUI},
        {"blue_token", &tokensBlueCountUI},
        {"white_token", &tokensWhiteCountUI},
        {"gold_token", &tokensGoldCountUI}};
    for (const auto& [token, counter] : tokenCounters) {
        if (name_id != token) continue;
        const BaseUIBehaviour* panel = tokensBaseUI.Get();
        // A counter inside a closed panel is no visible goal, so "blue_token" flies to the blue
        // counter only while the panel is active along with its parents, and to the common tokens
        // rect otherwise.
        if (panel != nullptr && panel->gameObject()->activeInHierarchy()) return TargetOf(*counter);
        return tokens.Get();
    }

    if (name_id == "toss_point") {
        engine::RectTransform* image = engine::Port<TossPort>::Get().TossPointImage();
        return image ? image : defaultMoving.Get();
    }
    if (name_id == "big" || name_id == "small") return GraphicRectOf(tossButton);
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    if (name_id == "trophy") {
        // The building that carries the achievements marker.
        const engine::GameObject* shield = map ? map->achievementsShield.Get() : nullptr;
        return shield ? MapPointTarget(shield->transform()->parent()) : defaultMoving.Get();
    }
    if (name_id == "envelop") {
        const engine::Transform* node = map ? map->FindChild(PARCEL_NAME_ID) : nullptr;
        return node ? MapPointTarget(node->parent()) : defaultMoving.Get();
    }
    if (name_id == "flag_yellow" || name_id == "flag_violet" || name_id == "flag_blue") {
        // Both conditions are needed: the flag pole must exist and the helicopter must be
        // unlocked. In a scene without a helicopter the port's Null answers false, so flags go to
        // defaultMoving.
        const BaseMapObjectBehaviour* flags = map ? map->helicopterFlags.Get() : nullptr;
        if (engine::Port<HelicopterPort>::Get().HelicopterUnlocked() && flags != nullptr)
            return MapPointTarget(flags->transform());
        return defaultMoving.Get();
    }
    // Placeable things land in the inventory, so they are caught here before the storage port is
    // asked.
    if (NameIds::IsNameType(name_id, {NameIds::TYPE_AUTO_BUILDING}) || NameIds::IsAnyDecoration(name_id))
        return GraphicRectOf(inventoryButton);
    if (const engine::Transform* building = engine::Port<StoragePort>::Get().TryGetTarget(name_id))
        return MapPointTarget(building);
    return defaultMoving.Get();
}

// --- flights --------------------------------------------------------------------------------------

void HudUIBehaviour::InstateMoving(std::string_view name_id, engine::Vector2 screenPosition, bool isAbove,
                                   bool hasSpread) {
    // Count 0 means a flight without a count text.
    InstateMoving(name_id, 0, screenPosition, isAbove, hasSpread);
}

void HudUIBehaviour::InstateMoving(std::string_view name_id, int count, engine::Vector2 screenPosition,
                                   bool isAbove, bool hasSpread) {
    Record("InstateMoving " + std::string(name_id) + " " + std::to_string(count));
    // temp is the shared start marker of flights that begin at a screen point. It has to be moved
    // before the icon is launched, because the data refers to the rect and holds no coordinates.
    if (engine::RectTransform* start = temp.Get())
        start->SetPosition({screenPosition.x, screenPosition.y, 0});
    MovingUIBehaviour::Data data = FlightData(name_id, count, temp, isAbove, hasSpread, false);
    // The entry is made before the launch, as the data is moved away below; a flight is therefore
    // logged even if no icon can be made for it.
    RecordFlight(FlightOf(data));
    InstateMovingBase(std::move(data));
}

void HudUIBehaviour::InstateMovingWithSize(std::string_view name_id, engine::RectTransform* rectTransform,
                                           bool isAbove, bool hasSpread) {
    Record("InstateMovingWithSize " + std::string(name_id));
    MovingUIBehaviour::Data data = FlightData(name_id, 0, rectTransform, isAbove, hasSpread, true);
    RecordFlight(FlightOf(data));
    InstateMovingBase(std::move(data));
}

void HudUIBehaviour::InstateMovingWithSize(std::string_view name_id, int count,
                                           engine::RectTransform* rectTransform, bool isAbove,
                                           bool hasSpread) {
    Record("InstateMovingWithSize " + std::string(name_id) + " " + std::to_string(count));
    MovingUIBehaviour::Data data = FlightData(name_id, count, rectTransform, isAbove, hasSpread, true);
    RecordFlight(FlightOf(data));
    InstateMovingBase(std::move(data));
}

void HudUIBehaviour::InstateMovingWithSize(const Icon& icon, bool isAbove, bool hasSpread,
                                           bool withSpreadSize, float spreadSize) {
    InstateMovingWithSize(icon, 0, isAbove, hasSpread, withSpreadSize, spreadSize);
}

void HudUIBehaviour::InstateMovingWithSize(const Icon& icon, int count, bool isAbove, bool hasSpread,
                                           bool withSpreadSize, float spreadSize) {
    Record("InstateMovingWithSize icon " + icon.name_id + " " + std::to_string(count));
    MovingUIBehaviour::Data data =
        FlightData(icon.name_id, count, icon.rectTransform, isAbove, hasSpread, true);
    data.withMediumSize = withSpreadSize;
    data.mediumIconWidth = spreadSize;
    // Every icon flight starts at its size; its log entry keeps the spread asked for instead.
    Flight flight = FlightOf(data);
    flight.withSize = withSpreadSize;
    flight.spreadSize = spreadSize;
    RecordFlight(std::move(flight));
    InstateMovingBase(std::move(data));
}

// Completes a flight whose end follows from its item: the target and the callback are set here,
// replacing whatever the data carried. On arrival the callback reports the item through
// OnValuesChanged.
MovingUIBehaviour* HudUIBehaviour::InstateMovingBase(MovingUIBehaviour::Data data) {
    engine::RectTransform* target = GetTarget(data.name_id);
    // The HUD may be destroyed while the icon is in the air, so the callback holds a Ref and does
    // nothing once it is empty. The name is copied into it because data is moved on.
    engine::Ref<HudUIBehaviour> self(this);
    data.callback = [self, name_id = data.name_id] {
        if (HudUIBehaviour* hud = self.Get()) hud->OnValuesChanged(name_id, true);
    };
    data.endRectTransform = target;
    return InstateMovingBaseWithCallback(std::move(data));
}

MovingUIBehaviour* HudUIBehaviour::InstateMovingBase(
    std::string_view name_id, engine::RectTransform* rectTransform, engine::RectTransform* target,
    bool isAbove, bool hasSpread, bool withSize, std::function<void()> callback, bool mute, float flyTime) {
    Record("InstateMovingBase " + std::string(name_id));
    // Here the caller chooses the target and the callback, so OnValuesChanged is not called by
    // this overload. The log takes a copy of the callback, which must happen before it is moved
    // into the data.
    RecordFlight({std::string(name_id),
                  rectTransform,
                  target,
                  {},
                  isAbove,
                  hasSpread,
                  withSize,
                  0,
                  mute,
                  flyTime,
                  callback});
    MovingUIBehaviour::Data data;
    data.name_id = std::string(name_id);
    data.startRectTransform = rectTransform;
    data.endRectTransform = target;
    data.callback = std::move(callback);
    data.isAbove = isAbove;
    data.flyTime = flyTime;
    data.hasSpread = hasSpread;
    data.withSize = withSize;
    data.mute = mute;
    return InstateMovingBaseWithCallback(std::move(data));
}

// The step all flights end in: isAbove picks the layer, the template is copied there and the copy
// receives the data. Callers must expect null when no icon was made.
MovingUIBehaviour* HudUIBehaviour::InstateMovingBaseWithCallback(MovingUIBehaviour::Data data) {
    const MovingUIBehaviour* source = movingUITemplate.Get();
    engine::RectTransform* parent = data.isAbove ? parentAbove.Get() : parentBelow.Get();
    if (source == nullptr || parent == nullptr) {
        // A HUD without its panel (a bare component) draws no icon, so none arrives.
        engine::Log::Debug("HudUIBehaviour: no panel to fly ", data.name_id, " on");
        return nullptr;
    }
    MovingUIBehaviour* icon = engine::Instantiate(*source, parent->transform());
    if (icon == nullptr) {
        engine::Log::Error("HudUIBehaviour: the flying icon of ", data.name_id, " could not be made");
        // The callback still runs without an icon, so what depends on the arrival, such as the
        // counter update, is not lost.
        if (data.callback) data.callback();
        return nullptr;
    }
    icon->gameObject()->SetActive(true);
    icon->Set(std::move(data));
    return icon;
}

void HudUIBehaviour::InstateMovingBaseWithoutRectTransform(const MovingUIBehaviour::Data& data,
                                                           engine::Vector2 screenPosition) {
    Record("InstateMovingBaseWithoutRectTransform " + data.name_id + " " + data.flyText);
    handedOver.push_back({data, screenPosition});
    // One entry is added per call, so dropping the oldest one is enough to keep the list at
    // HISTORY entries.
    if (handedOver.size() > HISTORY) handedOver.erase(handedOver.begin());
    if (engine::RectTransform* start = temp.Get())
        start->SetPosition({screenPosition.x, screenPosition.y, 0});
    MovingUIBehaviour::Data copy = data;
    // Only the copy starts at temp; handedOver keeps the data as it was given. InstateMovingBase
    // then sets the copy's target and callback.
    copy.startRectTransform = temp;
    InstateMovingBase(std::move(copy));
}

void HudUIBehaviour::FlyIcon(std::string_view name_id, engine::RectTransform* from) {
    InstateMovingWithSize(name_id, from, true, true);
}

bool HudUIBehaviour::HandOverPickup(const MovingUIBehaviour::Data& data, engine::Vector2 screen) {
    InstateMovingBaseWithoutRectTransform(data, screen);
    // True means the pickup was taken over, whether or not an icon could be made.
    return true;
}

// --- floating texts -------------------------------------------------------------------------------

FlyingTextBehaviour* HudUIBehaviour::InstateFlying(const std::string& text, engine::GameObject* object,
                                                   int fontSize, float time) {
    return InstateFlying(text, object, engine::Vector2{0, 0}, fontSize, time);
}

FlyingTextBehaviour* HudUIBehaviour::InstateFlying(const std::string& text, engine::GameObject* object,
                                                   engine::Vector2 offset, int fontSize, float time) {
    if (object == nullptr) return nullptr;
    const std::vector<std::int64_t>& flyings = FlyingTextBehaviour::flyings;
    // An object carries one floating text at a time: while its instance id is listed in flyings, a
    // further request gives null and its text is dropped.
    if (std::find(flyings.begin(), flyings.end(), object->GetInstanceID()) != flyings.end()) return nullptr;
    const FlyingTextBehaviour* source = flyingTextUITemplate.Get();
    engine::RectTransform* parent = parentAbove.Get();
    if (source == nullptr || parent == nullptr) return nullptr;
    FlyingTextBehaviour* flying = engine::Instantiate(*source, parent->transform());
    if (flying == nullptr) return nullptr;
    flying->gameObject()->SetActive(true);
    flying->Set(text, object, offset, fontSize, time);
    return flying;
}

}  // namespace farm
