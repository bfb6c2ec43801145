#pragma once
// Automatic layout: groups that place their children, a fitter that sizes its own rectangle, and
// elements that state their sizes.
//
// A layout rebuild of a root runs four sweeps: horizontal sizes are gathered children first, then
// set parents first; then the same for the vertical axis (heights may depend on widths, as for
// wrapped text). Changes mark the layout root dirty (the topmost ancestor chain of layout groups);
// dirty roots are rebuilt once per frame in the layout phase, shallowest first. A caller that
// reads sizes right after filling a panel rebuilds it at once with ForceRebuildLayoutImmediate.
//
// Settings are plain fields: the layout pass notices a changed setting, a child added, removed,
// switched on or off, or resized, and rebuilds.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Sizes an object states for layout. A negative value states nothing; among the elements of one
// object the highest priority that states a value wins, and equal priorities take the largest.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() { return -1; }
    virtual float preferredWidth() { return -1; }
    virtual float flexibleWidth() { return -1; }
    virtual float minHeight() { return -1; }
    virtual float preferredHeight() { return -1; }
    virtual float flexibleHeight() { return -1; }
    virtual int layoutPriority() { return 0; }
};

// Sets rectangles: its children's (a group) or its own (a self controller).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool isSelfController() const { return false; }
};

class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
    static float GetMinWidth(RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetMinHeight(RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(RectTransform* r) { return GetPreferredSize(r, 1); }
};

class LayoutRebuilder {
public:
    // Marks the layout root of `rect` for the next layout pass (ignored while a pass runs: the
    // pass itself is what changes the sizes).
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the layout under `root` now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The layout pass: notices changes, rebuilds every dirty root once.
    static void RebuildDirty();
    static size_t pendingCount();
    static void Reset();
};

// The layout components below register themselves while enabled so the layout pass can notice
// changes to their fields and children.
class LayoutWatched : public UIBehaviour {
public:
    LayoutWatched() = default;
    LayoutWatched(const LayoutWatched& other) : UIBehaviour(other) {}
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void SetDirty();
    // Whether something this component depends on changed since the last pass; takes a new
    // snapshot.
    bool CheckChanged();

protected:
    // The values whose change needs a rebuild (fields, children).
    virtual void Snapshot(std::vector<float>& out) const = 0;

private:
    std::vector<float> m_Snapshot;
    std::vector<float> m_Scratch;
    bool m_HasSnapshot = false;
};

class LayoutElement final : public UIBehaviour, public ILayoutElement {
public:
    // An ignored element is skipped by its parent's group (placed by hand).
    bool ignoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool v) { Set(m_IgnoreLayout, v); }
    float minWidth() override { return m_Min.x; }
    float preferredWidth() override { return m_Preferred.x; }
    float flexibleWidth() override { return m_Flexible.x; }
    float minHeight() override { return m_Min.y; }
    float preferredHeight() override { return m_Preferred.y; }
    float flexibleHeight() override { return m_Flexible.y; }
    int layoutPriority() override { return m_Priority; }
    void SetMinWidth(float v) { Set(m_Min.x, v); }
    void SetMinHeight(float v) { Set(m_Min.y, v); }
    void SetPreferredWidth(float v) { Set(m_Preferred.x, v); }
    void SetPreferredHeight(float v) { Set(m_Preferred.y, v); }
    void SetFlexibleWidth(float v) { Set(m_Flexible.x, v); }
    void SetFlexibleHeight(float v) { Set(m_Flexible.y, v); }
    void SetLayoutPriority(int v) { Set(m_Priority, v); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();
    bool m_IgnoreLayout = false;
    Vector2 m_Min{-1, -1}, m_Preferred{-1, -1}, m_Flexible{-1, -1};
    int m_Priority = 1;
};

class LayoutGroup : public LayoutWatched, public ILayoutElement, public ILayoutController {
public:
    LayoutGroup() = default;
    // A copy keeps the settings; it finds its own children at its first rebuild.
    LayoutGroup(const LayoutGroup& other)
        : LayoutWatched(other),
          ILayoutElement(other),
          ILayoutController(other),
          padding(other.padding),
          childAlignment(other.childAlignment) {}

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() override { return m_TotalMin[0]; }
    float preferredWidth() override { return m_TotalPreferred[0]; }
    float flexibleWidth() override { return m_TotalFlexible[0]; }
    float minHeight() override { return m_TotalMin[1]; }
    float preferredHeight() override { return m_TotalPreferred[1]; }
    float flexibleHeight() override { return m_TotalFlexible[1]; }
    void CalculateLayoutInputHorizontal() override;

    // The children it places: active, with a rectangle, not ignoring layout; in child order.
    const std::vector<RectTransform*>& rectChildren() const { return m_RectChildren; }

protected:
    void Snapshot(std::vector<float>& out) const override;
    virtual void SnapshotSettings(std::vector<float>& out) const = 0;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child from the top-left corner of this rectangle: x to the right, y downwards.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    float totalMinSize(int axis) const { return m_TotalMin[axis]; }
    float totalPreferredSize(int axis) const { return m_TotalPreferred[axis]; }
    float totalFlexibleSize(int axis) const { return m_TotalFlexible[axis]; }

    std::vector<RectTransform*> m_RectChildren;

private:
    std::array<float, 2> m_TotalMin{0, 0}, m_TotalPreferred{0, 0}, m_TotalFlexible{0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void SnapshotSettings(std::vector<float>& out) const override;

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    void SnapshotSettings(std::vector<float>& out) const override;

private:
    void SetCellsAlongAxis(int axis);
};

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter final : public LayoutWatched, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool isSelfController() const override { return true; }

protected:
    void Snapshot(std::vector<float>& out) const override;

private:
    void HandleSelfFittingAlongAxis(int axis);
};

}  // namespace engine
