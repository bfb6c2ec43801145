#pragma once
// Lets window templates name the framework's window components (the window base, the dialogs, the
// settings and information windows and the click catcher) and set their fields, after the
// engine's own component types the windows are built of (engine::RegisterEngineTemplateTypes:
// RectTransform, Image, Text, Button, layout groups and the rest).
//
// A window effect is written {"alpha": bool, "movement": 0 None, 1 Left, 2 Right, 3 Center,
// 4 Bottom, 5 Top, "duration": seconds, "easying": curve, "easyingScale": curve}, a curve as a
// list of keys [time, value] or [time, value, inTangent, outTangent].

namespace engine {
class AnimationCurve;
class JsonNode;
}  // namespace engine

namespace farm {

// Reads a curve written as above into `out`; false, leaving `out` as it was, when the node is
// not a list of such keys.
bool ReadCurve(const engine::JsonNode& node, engine::AnimationCurve& out);

// Call once at start-up, before any window template is instantiated; a second call changes
// nothing.
void RegisterWindowTemplateTypes();

}  // namespace farm
