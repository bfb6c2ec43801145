#pragma once
// ISpeedUpByLvlUp: implemented by the map objects whose timers a level-up may finish (crops,
// trees, animals); the map registry's level-up pass calls it on each (MapObjectsManager).

namespace farm {

class ISpeedUpByLvlUp {
public:
    virtual ~ISpeedUpByLvlUp() = default;
    // Finishes the running timer when the player's level now allows it; true when it did.
    virtual bool TrySpeedUpByLvlUp() = 0;
};

}  // namespace farm
