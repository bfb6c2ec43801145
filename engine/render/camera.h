#pragma once
// The orthographic camera. Its object's position is the centre of the view; `orthographicSize`
// is half the visible world height in world units; the visible width follows the screen's
// aspect. Screen points are in pixels with the origin at the bottom-left (as touches are);
// the camera's rotation and scale are not applied.

#include "engine/core/game_object.h"
#include "engine/render/renderer_component.h"

namespace engine {

class Camera final : public Behaviour {
public:
    static constexpr std::string_view MAIN_CAMERA_TAG = "MainCamera";

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera of any tag; nullptr when there is none. Never kept across frames by the engine.
    static Camera* main();

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    float orthographicSize() const { return m_Size; }
    // A size that is not a positive finite number is logged and ignored.
    void SetOrthographicSize(float size);

    // The colour the frame is cleared to.
    Color backgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color color) { m_Background = color; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // z: the world point's distance in front of the camera (world z minus the camera's z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z: the screen point's z is added to the camera's z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The mapping the renderers use this frame.
    WorldView view() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_Size = 5;
    Color m_Background = Color::Black();
};

}  // namespace engine
