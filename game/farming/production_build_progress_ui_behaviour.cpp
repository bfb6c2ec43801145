// The build-progress badge over a production building under construction.

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

// Divisor and rounding step of Price, where a started hour counts as a whole one.
constexpr int SECONDS_PER_HOUR = 3600;

// Falls back to 0 without a MainManager, which makes Price return 0 for whatever time is left.
int HourCost() {
    const MainManager* main = MainManager::Singleton();
    return main ? main->settings.production_build_hour_cost : 0;
}

// Refresh repeats the same request frame after frame, so SetActive is reached only when the state
// really changes. An unset reference is ignored.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

ProductionBuildProgressUIBehaviour::Data ProductionBuildProgressUIBehaviour::Data::FromServerId(
    const std::string& serverId) {
    const WWWManager* www = WWWManager::Singleton();
    return Data(www ? www->GetClientMapId(serverId) : 0);
}

// With hourCost 5, 3600.9 seconds left are cut to 3600, (3600 + 3599) / 3600 gives 1 hour and the
// price is 5. At 3601 seconds the division gives 2 hours and the price is 10.
int ProductionBuildProgressUIBehaviour::Price(double secondsLeft, int hourCost) {
    // Written as a negated test so that NaN also ends here, not only zero and negative times.
    if (!(secondsLeft > 0)) return 0;
    // Whole seconds, so that less than one second left costs nothing.
    const long long whole = static_cast<long long>(std::min(secondsLeft, static_cast<double>(INT_MAX)));
    // The sum and the product below are computed in long long. The seconds were capped at INT_MAX
    // before the cast, so neither can overflow, and the clamp brings the result back into int
    // range.
    const long long hours = (whole + SECONDS_PER_HOUR - 1) / SECONDS_PER_HOUR;
    return static_cast<int>(std::clamp<long long>(hours * hourCost, INT_MIN, INT_MAX));
}

void ProductionBuildProgressUIBehaviour::Awake() {
    // A second pass would add the unlock listener again, and one tap would then run UnlockClick
    // twice.
    if (m_Wired) return;
    m_Wired = true;
    engine::Ref<ProductionBuildProgressUIBehaviour> self(this);
    // SpeedUpClick is attached either to the confirming component or to the bare button, not to
    // both, because a tap reaching it by two ways could pay twice.
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get()) {
        approve->Initialize([self] {
            if (ProductionBuildProgressUIBehaviour* badge = self.Get()) badge->SpeedUpClick();
        });
    } else if (engine::Button* button = speedupButton.Get()) {
        button->onClick.AddListener([self] {
            if (ProductionBuildProgressUIBehaviour* badge = self.Get()) badge->SpeedUpClick();
        });
    }
    if (engine::Button* button = unlockButton.Get())
        button->onClick.AddListener([self] {
            if (ProductionBuildProgressUIBehaviour* badge = self.Get()) badge->UnlockClick();
        });
}

void ProductionBuildProgressUIBehaviour::SetData(const Data& value) {
    m_Data = value;
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    m_ProductionBehaviour = map ? map->GetMapObject<ProductionBehaviour>(value.map_id) : nullptr;
    ProductionBehaviour* building = m_ProductionBehaviour.Get();
    // An unknown map id leaves the badge unbound: the title stays as it was, the fill's length
    // becomes 0 and Refresh returns early.
    if (building == nullptr)
        engine::Log::Warning("ProductionBuildProgressUIBehaviour: no production building with map id ",
                             value.map_id);
    if (engine::Text* title = titleText.Get(); title && building)
        if (const BaseMapObjectBehaviour* base = building->baseMapObjectBehaviour())
            title->SetText(UIText(base->name_id));
    // The length has to be set before the Refresh below, which computes the fill from maxValue.
    if (FillUIBehaviour* fill = progressFill.Get()) {
        fill->Initialize();
        fill->maxValue = building ? static_cast<float>(building->buildTime) : 0.0f;
    }
    Refresh();
}

void ProductionBuildProgressUIBehaviour::Refresh() {
    ProductionBehaviour* building = m_ProductionBehaviour.Get();
    const BaseMapObjectBehaviour* base = building ? building->baseMapObjectBehaviour() : nullptr;
    // Without its building the badge keeps its last place and look.
    if (base == nullptr) return;
    transform()->SetPosition(base->uiPositionTransform());

    const double left = building->buildCompletedTime() - ServerNow();
    if (left <= 0) {
        SetShown(speedupUI, false);
        SetShown(progressUI, false);
        SetShown(readyUI, true);
        return;
    }
    SetShown(progressUI, true);
    SetShown(readyUI, false);
    const bool selected = selectedProductionBehaviour.Get() == building;
    // The confirmation is reset whenever the button appears or disappears, so a state left from an
    // earlier selection does not carry over.
    if (engine::GameObject* speedup = speedupUI.Get(); speedup && speedup->activeSelf() != selected) {
        speedup->SetActive(selected);
        if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get()) approve->ResetState();
    }
    if (engine::Text* text = progressText.Get())
        text->SetText(MainManager::SecondsAuto2MaxNoLeadingZeroes(left));
    // The fill grows as time passes: with a buildTime of 600 and 150 seconds left it is set to
    // 450.
    if (FillUIBehaviour* fill = progressFill.Get()) fill->SetValue(fill->maxValue - static_cast<float>(left));
    const int price = Price(left, HourCost());
    // lastCost starts at -1, so a first price of 0 is written too. SpeedUpClick charges this same
    // field, which keeps the sum paid equal to the number on the button.
    if (price != lastCost) {
        lastCost = price;
        if (engine::Text* cost = speedupButtonCostText.Get()) cost->SetText(std::to_string(price));
    }
}

void ProductionBuildProgressUIBehaviour::SpeedUpClick() {
    ProductionBehaviour* building = m_ProductionBehaviour.Get();
    // A negative lastCost means that no price has been shown yet, so there is nothing to charge.
    if (building == nullptr || lastCost < 0) return;
    ProfileManager* profile = ProfileManager::Singleton();
    // The rubies are taken first, and CompleteByRuby is told so with true. On a refusal the
    // building stays under construction.
    if (profile != nullptr && profile->TryTakeItem(MainManager::NAME_ID_RUBY, lastCost, true)) {
        building->CompleteByRuby(true);
    } else {
        selectedProductionBehaviour = nullptr;
    }
}

void ProductionBuildProgressUIBehaviour::UnlockClick() {
    ProductionBehaviour* building = m_ProductionBehaviour.Get();
    // The same limit as in Refresh: the time is up at equality, when the ready mark appears.
    if (building != nullptr && ServerNow() >= building->buildCompletedTime())
        building->CompleteByRuby();
    else
        selectedProductionBehaviour = nullptr;
}

int ProductionBuildProgressUIBehaviour::Compare(const ProductionBuildProgressUIBehaviour& a,
                                                const ProductionBuildProgressUIBehaviour& b) {
    const float za = a.transform()->position().z;
    const float zb = b.transform()->position().z;
    if (za > zb) return -1;
    if (za < zb) return 1;
    return 0;
}

int ProductionBuildProgressUIBehaviour::CompareDepth(const BuildProgressBadgeFace& other) const {
    const auto* badge = dynamic_cast<const ProductionBuildProgressUIBehaviour*>(&other);
    return badge ? Compare(*this, *badge) : 0;
}

void ProductionBuildProgressUIBehaviour::Remove() {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    if (hud == nullptr) return;
    // The removal may destroy this badge, so the second call goes through the local pointer and no
    // member is touched after it.
    hud->RemoveProductionBuildProgressUI(this);
    hud->InstantiateProductionBuildProgressUIBehaviours();
}

}  // namespace farm
