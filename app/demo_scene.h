#pragma once
// A scene to look at the engine's drawing and UI toolkit (`farm --demo`): sprites on sorting
// layers, and a panel with texts, buttons, a toggle, a slider and a masked scrolling list.

namespace farm::app {

void BuildDemoScene();

}  // namespace farm::app
