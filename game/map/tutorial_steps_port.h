#pragma once
// TutorialStepsPort: what the HUD asks of the running tutorial: whether the order board may open
// and whether the shop button shows the planting pictures instead. The tutorial's manager
// implements it; a scene without one runs no tutorial.

#include "engine/core/port.h"

namespace farm {

class TutorialStepsPort : public engine::PortFace {
public:
    // While a tutorial runs, the order board's window opens for the main tutorial that waits for
    // it and for the salesman's tutorial only.
    virtual bool OrderBoardOpensInTutorial() const = 0;
    // During the tutorial, before the planting pictures were shown, the shop button shows them
    // instead of the shop: true when it did.
    virtual bool ShowTutorialPlanting() = 0;

    struct Null;
};

struct TutorialStepsPort::Null final : TutorialStepsPort {
    bool OrderBoardOpensInTutorial() const override { return false; }
    bool ShowTutorialPlanting() override { return false; }
};

}  // namespace farm
