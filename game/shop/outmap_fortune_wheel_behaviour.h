#pragma once
// OutmapFortuneWheelBehaviour: the fortune wheel on the map. Stand-in that keeps the wheel state
// a reply's profile carries and records the taps on its building.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/map/fortune_wheel_port.h"
#include "game/map/outmap_object.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/records/shop_records.h"
#include "game/records/statics.h"

namespace farm {

class OutmapFortuneWheelBehaviour : public engine::Behaviour, public OutmapObject, public FortuneWheelPort {
public:
    // FortuneWheelPort (game/map/fortune_wheel_port.h): a tap on the wheel's building.
    void FortuneWheelTap() override { HandleClick(); }

    // Applies "profile"."fortune_wheel" when present.
    static void UpdateProfileData(const engine::JsonNode& reply) {
        const engine::JsonNode wheel = reply["profile"]["fortune_wheel"];
        if (wheel.IsNone()) return;
        engine::Log::Debug("OutmapFortuneWheelBehaviour.UpdateProfileData");
        lastWheelState = wheel;
    }

    static inline engine::JsonNode lastWheelState;

    // A tap on the wheel's building: its window, the countdown to its reset, or a reload of its
    // state, by how far the player's wheel has come.
    void HandleClick() {
        ++handleClickCount;
        engine::Log::Debug("OutmapFortuneWheelBehaviour.HandleClick");
    }
    int handleClickCount = 0;

    using Info = records::FortuneWheelInfo;
    static inline Info info;

    // The player's wheel state.
    struct Data {
        // When the player's level has reached the wheel's unlock level, starts the wheel's updates.
        static void CheckInited(int level) {
            engine::Log::Debug("OutmapFortuneWheelBehaviour.Data.CheckInited ", level);
            checkedLevels.push_back(level);
        }
        // Applies the profile's wheel state when the wheel is unlocked for the player's level.
        static void InitOnGameStart(const engine::JsonNode& profile) {
            ++initOnGameStartCount;
            engine::Log::Debug("OutmapFortuneWheelBehaviour.Data.InitOnGameStart");
        }
        static inline std::vector<int> checkedLevels;
        static inline int initOnGameStartCount = 0;
    };
};

inline const engine::RegisterReset fortuneWheelStatics(
    GameStatics(), "fortune wheel", engine::ResetStage::State, [] {
        OutmapFortuneWheelBehaviour::lastWheelState = engine::JsonNode();
        OutmapFortuneWheelBehaviour::info = {};
        OutmapFortuneWheelBehaviour::Data::checkedLevels.clear();
        OutmapFortuneWheelBehaviour::Data::initOnGameStartCount = 0;
    });

}  // namespace farm
