#pragma once
// LevelUpUIBehaviour: the level-up window. Stand-in with the rewards it holds back from the wallet
// until the player closes it.

#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/records.h"
#include "game/ui/window_faces.h"

namespace farm {

class LevelUpUIBehaviour : public LevelUpWindowFace {
public:
    // The window holds the level's rewards back until it is closed.
    bool isNeedToBlock = false;
    // The rewards it will add when closed (MainManager::Item); none when it holds none.
    std::optional<std::vector<records::Item>> rewards;

    // Fills the window for that level.
    void SetLvl(int level) override { lvl = level; }
    int lvl = 0;
    // Requests the window by its object name after its own delay.
    void ShowUI() override { ++showUICount; }
    std::optional<std::vector<records::Item>> HeldRewards() const override {
        return isNeedToBlock ? rewards : std::nullopt;
    }
    int showUICount = 0;
};

}  // namespace farm
