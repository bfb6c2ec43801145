#pragma once
// Lookups shared by the HUD's tap dispatch, its item menu and the answers the kinds give them
// (game/map/farming_port.h): a kind's component near a tapped object, and the windows the taps open.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ui/ui_manager.h"

namespace farm::hud {

// A kind's component among the children of the object's parent (or on the object): a tapped
// collider sits next to the kind's component under the map object's node.
template <class T>
T* AmongParentsChildren(engine::GameObject* object) {
    engine::Transform* parent = object->transform()->parent();
    return (parent ? parent->gameObject() : object)->GetComponentInChildren<T>(true);
}

// A kind's component on the object or the nearest of its parents (a tapped collider sits on a
// child of the kind's component node).
template <class T>
T* OnSelfOrParents(engine::GameObject* object) {
    for (engine::Transform* t = object ? object->transform() : nullptr; t != nullptr; t = t->parent())
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    return nullptr;
}

// The window is open.
template <class T>
bool IsActive(const engine::Ref<T>& window) {
    const engine::GameObject* object = UIManager::ObjectOf(window.handle());
    return object != nullptr && object->activeInHierarchy();
}

// Requests the window by its name; a window the scene does not have yet is logged.
template <class T>
bool ShowWindow(const engine::Ref<T>& window, const char* what) {
    UIManager* ui = UIManager::Singleton();
    const std::string name = UIManager::NameOf(window);
    if (ui == nullptr || name.empty()) {
        engine::Log::Info("HudUIBehaviour: the ", what, " window is not in the scene yet");
        return false;
    }
    ui->Show(name);
    return true;
}

}  // namespace farm::hud
