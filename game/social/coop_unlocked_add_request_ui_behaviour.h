#pragma once
// CoopUnlockedAddRequestUIBehaviour: the co-op window's goods request. Stand-in with the kept
// catalogue reply from which the lists of requestable goods are built.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/records/statics.h"

namespace farm {

class CoopUnlockedAddRequestUIBehaviour : public engine::Behaviour {
public:
    class AddRequestElementItem {
    public:
        // The kept "Shop/get" reply.
        static inline engine::JsonNode cachedJsonNode;
        // Once per run: builds the lists of goods a co-op member can request.
        static void PostInitFromJson() {
            if (postInited) return;
            postInited = true;
            engine::Log::Debug("CoopUnlockedAddRequestUIBehaviour.AddRequestElementItem.PostInitFromJson");
        }
        static inline bool postInited = false;
    };
};

inline const engine::RegisterReset coopAddRequestStatics(
    GameStatics(), "coop add-request cache", engine::ResetStage::State, [] {
        CoopUnlockedAddRequestUIBehaviour::AddRequestElementItem::cachedJsonNode = engine::JsonNode();
        CoopUnlockedAddRequestUIBehaviour::AddRequestElementItem::postInited = false;
    });

}  // namespace farm
