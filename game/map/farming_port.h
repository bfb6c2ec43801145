#pragma once
// FarmingPort: what the HUD, its item menu and the map's tools ask of the farming's kinds (fields,
// crops, trees, animals, storages, production buildings, animal houses, the mine, the fishing spots,
// the fisherman box) and of the HUD's farming pop-ups. The farming's HUD component implements it
// (game/farming/farming_hud.h); a scene without one answers as a farm without those kinds: a tap
// reaches nothing, the menu shows nothing of them, and nothing is changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/port.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/records/records.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace farm {

class BaseMapObjectBehaviour;
class CapacityUIBehaviour;
class HudUIBehaviour;

class FarmingPort : public engine::PortFace {
public:
    // A plain tap on an object of a tag the farming's kinds answer ("Field", "Storage",
    // "Production", "AnimalHouse"): the answer records what the tap reached with
    // HudUIBehaviour::Reached. False, with nothing done, for every other tag.
    virtual bool PlainTap(HudUIBehaviour& hud, engine::GameObject* tapped,
                          BaseMapObjectBehaviour* object) = 0;
    // A carried item (or a running swipe) over an object of a tag the farming's kinds answer
    // ("Field", "Tree", "Animal", "RareAnimal"), recorded like a plain tap; false, with nothing
    // done, for every other tag. `bound`: the swipe may act on this tag (the first object it acted
    // on had it, or it acted on none yet).
    virtual bool CarriedTap(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                            const std::string& item, bool bound) = 0;
    // Whether the out-of-map object of that map id is a fishing spot.
    virtual bool IsFishingSpot(std::uint64_t mapId) const = 0;
    // A tap on a fishing spot past its prerequisites and level (`locked`: it still needs its
    // unlock), recorded on the HUD; false (nothing recorded) without the farming.
    virtual bool TapFishingSpot(HudUIBehaviour& hud, engine::GameObject* tapped,
                                BaseMapObjectBehaviour* object, bool locked) = 0;
    // A tap on the unlocked fisherman box, recorded on the HUD; false (nothing recorded) without
    // the farming.
    virtual bool TapFishermanBox(HudUIBehaviour& hud, engine::GameObject* tapped,
                                 BaseMapObjectBehaviour* object) = 0;
    // What every plain tap does first: the fishing speed-up pop-up closes.
    virtual void BeforePlainTap(HudUIBehaviour& hud) = 0;
    // Forgets the building under construction whose badge offers the speed-up.
    virtual void ClearConstructionSelection() = 0;
    // Fills the item menu's subject from the kind's component of the tapped object, by the
    // subject's tag; other tags are left as they are.
    virtual void DescribeForMenu(engine::GameObject* tapped, RadialUIBehaviour::Subject& subject) = 0;
    // The countdown of the animal or tree the menu shows: true (with `left` set) when the shown
    // object is one.
    virtual bool KindCountdown(engine::GameObject& shown, double& left) = 0;
    // The growth time left of the crop the menu shows; none when it shows no crop.
    virtual std::optional<double> CropCountdown(engine::GameObject& shown) = 0;
    // The tree behind the object redraws its help shield; the field behind a crop its outline
    // (both follow whether the menu shows them).
    virtual void TreeShield(engine::GameObject* object) = 0;
    virtual void FieldSelection(engine::GameObject* object) = 0;
    // The tree behind the tapped object is chopped with the record of the friend who took the
    // chopping.
    virtual void TreeAcceptHelp(engine::GameObject* tapped) = 0;
    // The tree the menu shows asks its friends for help.
    virtual void TreeAskFriends(engine::GameObject* shown) = 0;
    // An item dropped on the mine starts mining with it.
    virtual void StartMine(const records::Item& tool) = 0;
    // An item dropped on the fishing spot of that fixed map id; false (nothing done) when the id is
    // no fishing spot's.
    virtual bool DropOnFishingSpot(std::uint64_t mapId, const records::Item& item) = 0;
    // The field component on that object holds a ripe crop; false without a field.
    virtual bool FieldRipe(const engine::GameObject& object) const = 0;
    // The name id of the crop that the field component on that object holds; none without a field
    // or a crop.
    virtual std::optional<std::string> CropNameId(const engine::GameObject& object) const = 0;
    // The field component on that object lets its crop go; the field stays.
    virtual void RemoveCrop(engine::GameObject& object) = 0;
    // The HUD's capacity pop-up: a good starts to fly to its storage / one of its units landed.
    virtual void CapacityAnnounce(const engine::Ref<CapacityUIBehaviour>& gauge, std::string_view nameId) = 0;
    virtual void CapacityLanded(const engine::Ref<CapacityUIBehaviour>& gauge, std::string_view nameId) = 0;

    struct Null;
};

struct FarmingPort::Null final : FarmingPort {
    bool PlainTap(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) override {
        return false;
    }
    bool CarriedTap(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                    const std::string& item, bool bound) override {
        return false;
    }
    bool IsFishingSpot(std::uint64_t mapId) const override { return false; }
    bool TapFishingSpot(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object,
                        bool locked) override {
        return false;
    }
    bool TapFishermanBox(HudUIBehaviour& hud, engine::GameObject* tapped,
                         BaseMapObjectBehaviour* object) override {
        return false;
    }
    void BeforePlainTap(HudUIBehaviour& hud) override {}
    void ClearConstructionSelection() override {}
    void DescribeForMenu(engine::GameObject* tapped, RadialUIBehaviour::Subject& subject) override {}
    bool KindCountdown(engine::GameObject& shown, double& left) override { return false; }
    std::optional<double> CropCountdown(engine::GameObject& shown) override { return std::nullopt; }
    void TreeShield(engine::GameObject* object) override {}
    void FieldSelection(engine::GameObject* object) override {}
    void TreeAcceptHelp(engine::GameObject* tapped) override {}
    void TreeAskFriends(engine::GameObject* shown) override {}
    void StartMine(const records::Item& tool) override {}
    bool DropOnFishingSpot(std::uint64_t mapId, const records::Item& item) override { return false; }
    bool FieldRipe(const engine::GameObject& object) const override { return false; }
    std::optional<std::string> CropNameId(const engine::GameObject& object) const override {
        return std::nullopt;
    }
    void RemoveCrop(engine::GameObject& object) override {}
    void CapacityAnnounce(const engine::Ref<CapacityUIBehaviour>& gauge, std::string_view nameId) override {}
    void CapacityLanded(const engine::Ref<CapacityUIBehaviour>& gauge, std::string_view nameId) override {}
};

}  // namespace farm
