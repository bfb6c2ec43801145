/*
 * Keeps the list of enabled cameras, picks the main one from it, and converts between world units
 * and screen pixels. Enabling adds a camera to the list, and disabling or destroying it takes it
 * out, so main() does not meet a destroyed one. Both conversions start from view(), which combines
 * position, size and screen pixels.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Enabled cameras in the order they were enabled. Never destroyed, so that cameras still alive
// when the process ends can leave it safely.
std::vector<Camera*>& Cameras() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}
}  // namespace

Camera* Camera::main() {
    Camera* any = nullptr;
    for (Camera* c : Cameras()) {
        if (c->gameObject()->CompareTag(MAIN_CAMERA_TAG)) return c;
        if (!any) any = c;
    }
    return any;
}

void Camera::OnEnable() {
    auto& cameras = Cameras();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

Camera::~Camera() {
    std::erase(Cameras(), this);
}

void Camera::SetOrthographicSize(float size) {
    // Written as !(size > 0) so that NaN is refused too; view() divides by the size.
    if (!(size > 0) || !std::isfinite(size)) {
        Log::Warning("Camera ", gameObject() ? gameObject()->name : std::string("?"), ": size ", size,
                     " ignored");
        return;
    }
    m_Size = size;
}

int Camera::pixelWidth() const {
    // At least 1, as is the height, so that aspect() has no zero divisor when the screen reports
    // 0.
    return std::max(1, Screen::width());
}
int Camera::pixelHeight() const {
    return std::max(1, Screen::height());
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

WorldView Camera::view() const {
    const Vector3 p = transform()->position();
    WorldView v;
    v.center = {p.x, p.y};
    v.width = pixelWidth();
    v.height = pixelHeight();
    // The view is 2 * m_Size units tall: size 5 on 1000 pixels gives 100 pixels per unit.
    v.pixelsPerUnit = static_cast<float>(v.height) / (2 * m_Size);
    return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const WorldView v = view();
    const Vector2 top = v.ToPixels({world.x, world.y});
    return {top.x, static_cast<float>(v.height) - top.y, world.z - transform()->position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const WorldView v = view();
    // With the centre at x 2, 800 pixels across and 100 per unit, screen x 600 gives 2 + 200 / 100
    // = 4.
    const float x = v.center.x + (screen.x - v.width * 0.5f) / v.pixelsPerUnit;
    const float y = v.center.y + (screen.y - v.height * 0.5f) / v.pixelsPerUnit;
    return {x, y, transform()->position().z + screen.z};
}

}  // namespace engine
