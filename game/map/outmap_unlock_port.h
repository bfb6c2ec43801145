#pragma once
// OutmapUnlockPort: the unlock requirements of a fixed out-of-map object, which the catalogue's
// hand-out reads from the object's owner, the fishing spots and the configuration
// (MainManager::OutmapUnlockInfo). The scene build's component implements it; a scene without one
// has no requirements for any object.

#include <string_view>

#include "engine/core/port.h"
#include "game/records/records.h"

namespace farm {

class OutmapUnlockPort : public engine::PortFace {
public:
    // The requirements of the object of that name id; none without the catalogue or for an object
    // that has none.
    virtual const records::UnlockInfo* OutmapUnlockInfo(std::string_view nameId) const = 0;

    struct Null;
};

struct OutmapUnlockPort::Null final : OutmapUnlockPort {
    const records::UnlockInfo* OutmapUnlockInfo(std::string_view nameId) const override { return nullptr; }
};

}  // namespace farm
