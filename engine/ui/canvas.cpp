/*
 * Lays root canvases out to the screen and answers what the canvas groups above an object allow.
 * UpdateForScreen writes the result of scaleFactor into the Transform and the rectangle and
 * remembers what it applied, so an unchanged frame returns early; the setters and OnEnable zero
 * the remembered scale to force a new layout. The group queries share the upward walk ForGroupsUp
 * and cache nothing.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

// --- Canvas ------------------------------------------------------------------------------------

void Canvas::SetReferenceResolution(Vector2 reference, float match) {
    scaleMode = ScaleMode::ScaleWithScreenSize;
    referenceResolution = reference;
    matchWidthOrHeight = match;
    m_AppliedScale = 0;  // re-applied at the next update
}

void Canvas::SetScaleFactor(float factor) {
    // Zero, negative and NaN factors become 1, because UpdateForScreen divides the screen size by
    // this value.
    m_ConstantScale = factor > 0 ? factor : 1;
    m_AppliedScale = 0;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        const Canvas* root = rootCanvas();
        // The comparison with this keeps the call from recursing into itself.
        return root && root != this ? root->scaleFactor() : 1;
    }
    if (scaleMode == ScaleMode::ConstantPixelSize) return m_ConstantScale;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    // Blending the logarithms treats doubling and halving alike: 800x600 on a 1600x600 screen
    // gives 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41.
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    const float t = mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * t);
}

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    // Disabled canvases above are skipped, so a nested canvas becomes a root once every canvas
    // above it is disabled.
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (const Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    const Transform* t = transform();
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

void Canvas::UpdateForScreen(int width, int height) {
    if (!isRootCanvas()) return;
    const float s = scaleFactor();
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    if (s == m_AppliedScale && screen == m_AppliedScreen) return;
    m_AppliedScale = s;
    m_AppliedScreen = screen;
    RectTransform* rt = rectTransform();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    Transform* t = transform();
    Vector3 local{screen.x / 2, screen.y / 2, 0};
    // The screen centre is a world position, but the rectangle is placed relative to its parent,
    // hence the inverse matrix.
    if (const Transform* p = t->parent()) local = p->localToWorldMatrix().Inverse().MultiplyPoint(local);
    t->SetLocalScale({s, s, 1});
    // Size times scale gives the pixels back: 1600x1200 at s = 2 makes 800x600 units.
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {local.x, local.y}, {screen.x / s, screen.y / s});
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UISystem::RegisterCanvas(this);
    m_AppliedScale = 0;
    UpdateForScreen(Screen::width(), Screen::height());
}

void Canvas::OnDisable() {
    UISystem::UnregisterCanvas(this);
}

// --- CanvasGroup -------------------------------------------------------------------------------

void CanvasGroup::SetInteractable(bool value) {
    if (m_Interactable == value) return;
    m_Interactable = value;
    NotifyBelow();
}

void CanvasGroup::NotifyBelow() {
    if (!gameObject()) return;
    for (UIBehaviour* ui : gameObject()->GetComponentsInChildren<UIBehaviour>(true))
        ui->OnCanvasGroupChanged();
}

namespace {
// Visits active, enabled groups from the object itself up to the root. A false from fn ends the
// walk at once, while ignoreParentGroups ends it only after the other groups on the same object
// had their turn. A disabled group is passed over before its flag is read, so it cannot cut off
// its parents.
template <class Fn>
void ForGroupsUp(const GameObject* object, Fn&& fn) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForGroupsUp(object, [&](const CanvasGroup& g) {
        if (!g.interactable()) allowed = false;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
    bool blocks = true;
    ForGroupsUp(object, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts) blocks = false;
        return blocks;
    });
    return blocks;
}

float CanvasGroup::GroupAlpha(const GameObject* object) {
    float alpha = 1;
    ForGroupsUp(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

}  // namespace engine
