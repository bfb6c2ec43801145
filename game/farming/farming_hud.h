#pragma once
// The farming's answers to the HUD and the map's windows (game/map/farming_port.h): what a plain tap
// and a carried item do to the farming's kinds (fields, trees, animals, storages, production
// buildings, animal houses, fishing spots, the fisherman box), what the item menu shows of them
// and what an item dropped from it does, the crops the map's tools ask about, and the HUD's
// capacity pop-up. The scene build puts the component on the managers' object.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "game/map/farming_port.h"

namespace farm {

class FarmingHudBehaviour : public engine::Behaviour, public FarmingPort {
public:
    bool PlainTap(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) override;
    bool CarriedTap(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                    const std::string& item, bool bound) override;
    bool IsFishingSpot(std::uint64_t mapId) const override;
    bool TapFishingSpot(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object,
                        bool locked) override;
    bool TapFishermanBox(HudUIBehaviour& hud, engine::GameObject* tapped,
                         BaseMapObjectBehaviour* object) override;
    void BeforePlainTap(HudUIBehaviour& hud) override;
    void ClearConstructionSelection() override;

    void DescribeForMenu(engine::GameObject* tapped, RadialUIBehaviour::Subject& subject) override;
    bool KindCountdown(engine::GameObject& shown, double& left) override;
    std::optional<double> CropCountdown(engine::GameObject& shown) override;
    void TreeShield(engine::GameObject* object) override;
    void FieldSelection(engine::GameObject* object) override;
    void TreeAcceptHelp(engine::GameObject* tapped) override;
    void TreeAskFriends(engine::GameObject* shown) override;
    void StartMine(const records::Item& tool) override;
    bool DropOnFishingSpot(std::uint64_t mapId, const records::Item& item) override;

    bool FieldRipe(const engine::GameObject& object) const override;
    std::optional<std::string> CropNameId(const engine::GameObject& object) const override;
    void RemoveCrop(engine::GameObject& object) override;

    void CapacityAnnounce(const engine::Ref<CapacityUIBehaviour>& gauge, std::string_view nameId) override;
    void CapacityLanded(const engine::Ref<CapacityUIBehaviour>& gauge, std::string_view nameId) override;
};

}  // namespace farm
