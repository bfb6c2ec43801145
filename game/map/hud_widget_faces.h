#pragma once
// The faces of the HUD's widgets over map objects (game/map/hud_build_progress.cpp): the
// friend-help avatar (HelpUIBehaviour, game/social) and the build-progress badge
// (ProductionBuildProgressUIBehaviour, game/farming) derive from them, so the HUD binds, keeps,
// orders and refreshes them without naming their classes. The HUD makes each widget from its
// template; when the template brings no such component, it adds the one its subsystem registered
// under TYPE_NAME with the template types.

#include <cstdint>

#include "engine/core/game_object.h"
#include "game/records/social_records.h"

namespace farm {

class HelpAvatarFace : public engine::Behaviour {
public:
    static constexpr const char* TYPE_NAME = "HelpUIBehaviour";

    // The help record the avatar shows.
    virtual const records::HelpData& data() const = 0;
    // Binds the record; false, with nothing bound, when no map object is registered under its
    // map id.
    virtual bool SetData(const records::HelpData& value) = 0;
    // The avatars' drawing order: -1 when this one is drawn before `other`, 1 after, 0 either.
    virtual int CompareDepth(const HelpAvatarFace& other) const = 0;
    // The avatar takes a tap on its object.
    virtual void AvatarClick() = 0;
};

class BuildProgressBadgeFace : public engine::Behaviour {
public:
    static constexpr const char* TYPE_NAME = "ProductionBuildProgressUIBehaviour";

    // The map id of the building the badge follows.
    virtual std::uint64_t mapId() const = 0;
    // Binds the badge to the building registered under the map id.
    virtual void Bind(std::uint64_t mapId) = 0;
    // The per-frame refresh over the building.
    virtual void Refresh() = 0;
    // The badges' drawing order: -1 when this one is drawn before `other`, 1 after, 0 either.
    virtual int CompareDepth(const BuildProgressBadgeFace& other) const = 0;
};

}  // namespace farm
