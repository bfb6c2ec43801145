/*
 * Turns the live scene into text records and puts them on disk. AfterFrame counts frames and, when
 * a write is due, has Describe build the whole text in memory before it replaces the old file
 * through a partial one. Describe walks the scene afresh on each call and keeps nothing between
 * calls; the writers in the unnamed namespace append to the one stream it passes them. Names go
 * through Field, so splitting a line at its spaces gives the same number of fields whatever the
 * objects are called. The grid, object and placing records need a main camera, the ui records do
 * not.
 */
#include "app/screen_points.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/ui/input_range_ui_behaviour.h"

namespace farm::app {
namespace {

// A name as one field: spaces become "_", an empty name "-".
std::string Field(std::string text) {
    // An empty field would leave two spaces in a row and shift the fields after it, so a
    // placeholder keeps the count.
    if (text.empty()) return "-";
    for (char& c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
    return text;
}

// The walk goes from the object up to its root, so the chain is read backwards to put the root
// first. Spaces are replaced once, on the finished path: "Shop Button" under "hud" under "Canvas"
// gives "Canvas/hud/Shop_Button".
std::string PathOf(const engine::GameObject& object) {
    std::vector<const engine::GameObject*> chain;
    for (const engine::Transform* t = object.transform(); t != nullptr; t = t->parent())
        chain.push_back(t->gameObject());
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name;
    }
    return Field(path);
}

// The screen's y runs up from the bottom; the window's down from the top.
int WindowX(float screenX) {
    return static_cast<int>(std::lround(screenX));
}
// In a window 720 pixels high, a screen y of 700 becomes 20. Nothing is clamped: a point outside
// the window comes out negative or beyond its size.
int WindowY(float screenY) {
    return static_cast<int>(std::lround(static_cast<float>(engine::Screen::height()) - screenY));
}

// The pictures the element shows, its own first, then those below it, each once, joined by ","
// ("-" when none).
std::string PicturesOf(const engine::GameObject& object) {
    std::vector<std::string> names;
    const auto add = [&](const engine::Image* image) {
        // Unnamed sprites are dropped before Field could turn them into "-", which stands for no
        // picture at all.
        if (image == nullptr || image->sprite() == nullptr || image->sprite()->name().empty()) return;
        const std::string name = Field(image->sprite()->name());
        for (const std::string& n : names)
            if (n == name) return;
        names.push_back(name);
    };
    // The element's own image goes in first; should the search below return it again, the test for
    // a known name drops it.
    add(object.GetComponent<engine::Image>());
    for (const engine::Image* image : object.GetComponentsInChildren<engine::Image>()) add(image);
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
    return out.empty() ? "-" : out;
}

void WriteElement(std::ostringstream& out, const engine::GameObject& object, bool on) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    // The bounds come from the RectTransform, so an object without one gets no record.
    if (rect == nullptr) return;
    const engine::Rect bounds = rect->WorldBounds();
    const engine::Vector2 centre = bounds.center();
    out << "ui " << PathOf(object) << ' ' << WindowX(centre.x) << ' ' << WindowY(centre.y) << ' '
        << static_cast<int>(std::lround(bounds.width)) << ' ' << static_cast<int>(std::lround(bounds.height))
        << ' ' << (on ? 1 : 0) << ' ' << PicturesOf(object) << '\n';
}

// Three projected tile centres are enough, as a reader adds multiples of the two steps. With tile
// (0, 0) at (640, 100) and tile (1, 0) at (672, 116), the x step is (32, 16). The y flip is done
// before the subtraction, so the steps already point the window's way.
void WriteGrid(std::ostringstream& out, const engine::Camera& camera) {
    const auto at = [&](int i, int j) {
        const engine::Vector3 world = TerrainManager::GetPosition({i, j});
        const engine::Vector3 p = camera.WorldToScreenPoint({world.x, world.y, 0});
        return engine::Vector2{p.x, static_cast<float>(engine::Screen::height()) - p.y};
    };
    const engine::Vector2 origin = at(0, 0), x = at(1, 0), y = at(0, 1);
    // Two decimals are kept because a reader multiplies the steps by tile indexes: half a pixel
    // lost to rounding would be 20 pixels at tile 40.
    out.setf(std::ios::fixed);
    out.precision(2);
    out << "grid " << origin.x << ' ' << origin.y << ' ' << x.x - origin.x << ' ' << x.y - origin.y << ' '
        << y.x - origin.x << ' ' << y.y - origin.y << '\n';
    // The stream is shared with the records that follow, so its number format goes back to the
    // standard defaults.
    out.unsetf(std::ios::fixed);
    out.precision(6);
}

std::string NameOf(const MapObjectBehaviour& object) {
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    return Field(base != nullptr ? base->name_id : object.gameObject()->name);
}

void WriteObject(std::ostringstream& out, const MapObjectBehaviour& object, const engine::Camera& camera) {
    const BaseMapObjectBehaviour* base = object.baseMapObjectBehaviour.Get();
    // The transform's position serves only when no collider is found on the object or below it.
    engine::Vector3 centre = object.transform()->position();
    if (const auto* collider = object.GetComponentInChildren<engine::Collider2D>())
        centre = collider->bounds().center;
    const engine::Vector3 p = camera.WorldToScreenPoint({centre.x, centre.y, 0});
    out << "object " << (base != nullptr ? base->map_id : 0) << ' ' << NameOf(object) << ' '
        << object.m_BottomIndexes.x << ' ' << object.m_BottomIndexes.y << ' ' << object.m_Size.x << ' '
        << object.m_Size.y << ' ' << (object.isRotated ? 1 : 0) << ' ' << WindowX(p.x) << ' ' << WindowY(p.y)
        << '\n';
}

// Takes the tile from m_MoveBottomIndexes, where WriteObject takes m_BottomIndexes, so the same
// object can show two different tiles while it is moved.
void WritePlacing(std::ostringstream& out, const MapObjectBehaviour& object, const char* kind) {
    out << "placing " << NameOf(object) << ' ' << object.m_MoveBottomIndexes.x << ' '
        << object.m_MoveBottomIndexes.y << ' ' << object.m_Size.x << ' ' << object.m_Size.y << ' '
        << (object.isRotated ? 1 : 0) << ' ' << (object.m_CanBeMoved ? 1 : 0) << ' ' << kind << '\n';
}

}  // namespace

ScreenPoints::ScreenPoints(std::filesystem::path file) : m_File(std::move(file)) {}

std::string ScreenPoints::Describe(long long frame) {
    std::ostringstream out;
    out << "frame " << frame << ' ' << engine::Screen::width() << ' ' << engine::Screen::height() << '\n';
    const engine::Camera* camera = engine::Camera::main();
    if (camera != nullptr) WriteGrid(out, *camera);
    for (const engine::Selectable* selectable : engine::FindObjectsOfType<engine::Selectable>())
        WriteElement(out, *selectable->gameObject(), selectable->IsInteractable());
    // An element with no check method set counts as interactable, and the test's order keeps the
    // unset method from being called.
    for (const DragDropElementUIBehaviour* element : engine::FindObjectsOfType<DragDropElementUIBehaviour>())
        WriteElement(out, *element->gameObject(),
                     !element->IsInteractableCheckMethod || element->IsInteractableCheckMethod());
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map != nullptr && camera != nullptr) {
        for (const MapObjectBehaviour* object : map->GetAllMapObjects())
            if (object != nullptr) WriteObject(out, *object, *camera);
        // At most one placing record is written; a new object takes precedence over a moved one.
        if (const MapObjectBehaviour* placed = map->newMapObjectBehaviour())
            WritePlacing(out, *placed, "new");
        else if (const MapObjectBehaviour* moved = map->movingMapObjectBehaviour())
            WritePlacing(out, *moved, "moved");
    }
    return out.str();
}

void ScreenPoints::AfterFrame() {
    ++m_Frame;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_Due) return;
    // The next write is counted from now, not from the missed due time, so a long frame causes no
    // burst of writes. It is set before writing, so a failed write also waits out the interval.
    m_Due = now + WRITE_INTERVAL;
    std::filesystem::path partial = m_File;
    partial += ".partial";
    {
        // The inner block closes the stream, which flushes it, before the rename puts the file in
        // place.
        std::ofstream out(partial, std::ios::trunc);
        out << Describe(m_Frame);
        if (!out) {
            Failed(partial.string(), "cannot write");
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, m_File, error);
    if (error) Failed(m_File.string(), error.message());
}

void ScreenPoints::Failed(const std::string& file, const std::string& why) {
    if (m_Failed) return;
    m_Failed = true;
    engine::Log::Error("farm: the screen points could not be written to ", file, ": ", why, " (said once)");
}

}  // namespace farm::app
