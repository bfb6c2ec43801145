#include "game/map/hud_ui_behaviour.h"

#include "engine/ui/rect_transform.h"

namespace farm {}  // namespace farm
