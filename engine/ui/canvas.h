#pragma once
// The canvas (the root of a UI tree drawn over the world), canvas groups and canvas renderers.
//
// A root canvas covers the screen: its rectangle is the screen size divided by the scale factor,
// its pivot sits at the screen centre, and its Transform scales canvas units to pixels. With a
// reference resolution the scale factor follows the screen: the reference's width and height are
// mapped to the screen's, blended by `matchWidthOrHeight` (0 width, 1 height) in log space.
// World coordinates under a canvas are screen pixels, origin bottom-left, y up (the touch space).
//
// Canvases draw after the world, in ascending `sortingOrder` (ties in scene order); inside one
// canvas everything draws in hierarchy order. A canvas under another canvas is part of it.

#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Canvas final : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    // Scale-with-screen-size against this reference resolution.
    void SetReferenceResolution(Vector2 reference, float match);
    // The factor from canvas units to pixels.
    float scaleFactor() const;
    // The constant factor used by ConstantPixelSize.
    void SetScaleFactor(float factor);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Brings the canvas rectangle in line with the screen (the UI pass does this every frame).
    void UpdateForScreen(int width, int height);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_ConstantScale = 1;
    float m_AppliedScale = 0;
    Vector2 m_AppliedScreen{-1, -1};
};

// Alpha, tap blocking and interactability for everything below it.
class CanvasGroup final : public UIBehaviour {
public:
    float alpha = 1;
    // False lets taps pass through everything below to what lies under it.
    bool blocksRaycasts = true;
    // True: groups above this one have no effect below it.
    bool ignoreParentGroups = false;

    bool interactable() const { return m_Interactable; }
    // Selectables below become (non-)interactable at once.
    void SetInteractable(bool value);

    void OnEnable() override {
        JoinRect();
        NotifyBelow();
    }
    void OnDisable() override {
        LeaveRect();
        NotifyBelow();
    }
    CanvasGroup* AsCanvasGroup() override { return this; }

    // Whether the groups on and above `object` allow interaction / block taps.
    static bool AllowsInteraction(const GameObject* object);
    static bool BlocksRaycasts(const GameObject* object);
    // Product of the group alphas on and above `object`.
    static float GroupAlpha(const GameObject* object);

private:
    void NotifyBelow();
    bool m_Interactable = true;
};

// The per-renderer colour and alpha of one graphic, applied over the graphic's own colour. Colour
// cross-fades and window fades act here, so they never change the graphic's `color`.
class CanvasRenderer final : public Component {
public:
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    float GetAlpha() const { return m_Color.a; }
    void SetAlpha(float a) { m_Color.a = a; }
    // A culled renderer draws nothing.
    bool cull = false;

private:
    Color m_Color = Color::White();
};

}  // namespace engine
