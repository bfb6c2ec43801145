#pragma once
// OrderBoardBehaviour: the order board. Stand-in that records the loads the start-up asks for and
// the completions a tap asks for.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/order_board_port.h"
#include "game/map/outmap_object.h"

namespace farm {

class OrderBoardBehaviour : public engine::Behaviour,
                            public OutmapObject,
                            public engine::SingletonAccess<OrderBoardBehaviour>,
                            public OrderBoardPort {
public:
    // OrderBoardPort (game/map/order_board_port.h): the tap that collects the truck's reward.
    void CompleteBoardOrder() override { CompleteOrder(); }

    // Requests the order list from the server (the level is not sent).
    void LoadData(int level) {
        ++loadCount;
        engine::Log::Debug("OrderBoardBehaviour.LoadData ", level);
    }

    // Collects the reward of the order the truck brought back (one request at a time).
    void CompleteOrder() {
        ++completeOrderCount;
        engine::Log::Debug("OrderBoardBehaviour.CompleteOrder");
    }

    int loadCount = 0;
    int completeOrderCount = 0;
};

}  // namespace farm
