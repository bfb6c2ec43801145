#pragma once
// The rectangle of a UI object: a component beside the object's Transform.
//
// Coordinates are canvas units with y up. A rectangle is placed in its parent's rectangle by two
// anchors (fractions of the parent's size), a pivot (a fraction of its own size), the offset of
// the pivot from the anchors' reference point (`anchoredPosition`) and the size beyond the
// anchors' span (`sizeDelta`). The Transform keeps the local position, scale and rotation; the
// rectangle keeps that local position in step with its anchors whenever a rectangle changes, so a
// child stays glued to its anchors when its parent is resized. A local position written straight
// to the Transform (a tween, SetPosition, SetParent keeping the world position) is taken as a new
// anchored position the next time the rectangle is read.
//
// Reading through RectTransform is always exact. A Transform read right after a re-parent, without
// any RectTransform call in between, sees the old local position until the next UI pass.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class UIBehaviour;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    // A copy has the same rectangle; its UI components register again when they are enabled.
    RectTransform(const RectTransform& other);

    Vector2 anchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_Pivot; }
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Sets anchors, pivot, position and size in one step (one propagation to the children).
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
             Vector2 sizeDelta);
    // Makes the rectangle fill its parent (anchors 0..1, no offsets).
    void StretchToParent();
    // Gives the rectangle this size along the axis, keeping its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Own rectangle in local coordinates (relative to the pivot).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }

    // Transform conveniences (the Transform holds these values).
    Vector3 localScale() const;
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 e);
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    // World position of the pivot (screen pixels under a canvas).
    Vector3 position() const;
    void SetPosition(Vector3 world);
    const Matrix2D& localToWorldMatrix() const;

    // Corners in world space (screen pixels under a canvas): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    // The axis-aligned bounds of the world corners, y up.
    Rect WorldBounds() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The screen point in this rectangle's local coordinates; false when the rectangle is
    // degenerate (zero scale).
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;

    RectTransform* parentRect() const;
    // Takes the Transform's current local position as this rectangle's position (for a rectangle
    // added to an object that was already placed).
    void AdoptLocalPosition();

    // Brings the Transform's local position in line with the anchors (and adopts a local position
    // written straight to the Transform). Called by every reader; the UI pass calls it for all.
    void Apply() const;

    // For a template that sets the fields of a rectangle it has just added: while held, the five
    // setters of anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta only take their
    // values, and ReleaseLayout lays the rectangle out once, leaving it, its Transform and its
    // object as the setters one by one would have. That holds for a rectangle that was never laid
    // out, on an object without children and not active in the hierarchy: nothing can have read
    // its layout or heard of a change. For any other rectangle holding does nothing.
    void HoldLayout();
    void ReleaseLayout();

    // The enabled UI components on this object (graphics, groups, masks), kept by the components
    // themselves as they are enabled and disabled, so the UI pass needs no type lookups.
    const std::vector<UIBehaviour*>& liveComponents() const { return m_Live; }
    void RegisterLive(UIBehaviour* component);
    void UnregisterLive(UIBehaviour* component);

private:
    friend class CanvasWalker;
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Applies with a known parent rectangle; returns whether this rectangle's own rect changed.
    bool ApplyWith(const Rect& parentRect) const;
    void ApplyChain() const;
    void Changed(bool alreadyChanged);  // applies a change of this rectangle and carries it to the children
    void ApplyChildren() const;
    void NotifyDimensionsChanged() const;
    // Whether a setter only takes its value (HoldLayout, until anything lays the rectangle out).
    bool Holding() const { return m_Held && !m_Bound; }
    // While holding, stores a setter's value in `field` and returns true.
    bool TakeHeld(Vector2& field, Vector2 v);

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100, 100};
    mutable Vector2 m_AnchoredPosition{};
    mutable Vector2 m_AppliedLocal{};  // the local position last written to the Transform
    mutable Rect m_AppliedRect{};      // the own rect when last applied (change detection)
    mutable bool m_Bound = false;      // false until the first Apply wrote the Transform
    bool m_Held = false;               // HoldLayout took effect; the setters only take their values
    bool m_HeldSet = false;            // a setter took its value while held
    mutable Ref<RectTransform> m_ParentCache;
    mutable const Transform* m_ParentKey = nullptr;
    std::vector<UIBehaviour*> m_Live;
};

// Creates a UI object: a GameObject with a RectTransform, under `parent` (or as a root).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
RectTransform* CreateUIRect(std::string name, Transform* parent = nullptr);
inline RectTransform* CreateUIRect(std::string name, RectTransform* parent) {
    return CreateUIRect(std::move(name), parent ? parent->transform() : nullptr);
}

}  // namespace engine
