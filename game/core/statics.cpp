#include "game/core/statics.h"

namespace farm {

engine::StaticResets& GameStatics() {
    static engine::StaticResets registry;
    return registry;
}

void ResetGameStatics() {
    GameStatics().RunAll();
}

}  // namespace farm
