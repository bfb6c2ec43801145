#pragma once
// Grid and arc layouts.
//
// LayoutUIEntity divides a rectangle into a grid of equal cells and gives the anchored position of
// the element with a given number (relative to the container's top-left corner, y up, so rows go
// to negative y); elements shrink, keeping their proportions, when the gap between them would fall
// below the minimum. RadialLayoutUIEntity spaces elements evenly along the upper half of an
// ellipse (positions relative to its centre). Angles are stored in radians; the properties named
// after an angle return degrees. The three components apply them to the children of a panel, and
// RadialBackgroundUIBehaviour is the fan drawn behind an arc.
//
// Counts below 1 (columns, rows, arc slots) have no geometry: they are logged and taken as 1, so
// positions stay finite.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace farm {

class RadialBackgroundUIBehaviour;

// Moves `moved` by what it takes to show `shown` (a part of what `moved` carries) whole on the
// screen; a part larger than the screen keeps its left and top edges on it. Nothing for a part that
// is missing or hidden.
void KeepOnScreen(engine::Transform* moved, const engine::RectTransform* shown);

class LayoutUIEntity {
public:
    LayoutUIEntity() = default;
    LayoutUIEntity(engine::Vector2 elementSize, float minSpace);

    void SetValues(engine::Vector2 size, engine::Vector2Int elementsCount);
    void SetValues(engine::Vector2Int elementsCount) { SetValues(m_Size, elementsCount); }
    void SetValues(engine::Vector2 size) { SetValues(size, m_ElementsCount); }

    // The centre of element n; a horizontal list shifts x by `global`, a vertical one y up by it.
    engine::Vector2 GetAnchoredPosition(int positionNumber, bool isVerticalFill, bool isVerticalOrder,
                                        float global) const;

    int visibleElementsCount() const { return m_VisibleElementsCount; }
    float spaceX() const { return m_SpaceX; }
    float spaceY() const { return m_SpaceY; }
    float offsetX() const { return m_SpaceX + m_ElementSize.x; }
    float offsetY() const { return m_SpaceY + m_ElementSize.y; }
    engine::Vector2 elementSize() const { return m_ElementSize; }
    engine::Vector2Int elementsCount() const { return m_ElementsCount; }
    engine::Vector2 size() const { return m_Size; }

private:
    static float GetSpace(float size, int elementsCount, float elementSize) {
        return size / static_cast<float>(elementsCount) - elementSize;
    }
    engine::Vector2 m_ElementSize{};
    engine::Vector2 m_MaxElementSize{};
    int m_VisibleElementsCount = 1;
    float m_SpaceX = 0;
    float m_SpaceY = 0;
    engine::Vector2Int m_ElementsCount{1, 1};
    engine::Vector2 m_Size{};
    float m_MinSpace = 0;
};

class RadialLayoutUIEntity {
public:
    static constexpr float DEG = 57.29578f;
    static constexpr float RAD = 0.017453292f;
    static constexpr float PI = 3.14159265358979f;

    RadialLayoutUIEntity() = default;
    RadialLayoutUIEntity(bool rotated, engine::Vector2 elem, engine::Vector2 radius, float maxAngle,
                         int maxElementsCount, RadialBackgroundUIBehaviour* background = nullptr);

    // Slots in use: at most the arc's slots; the used part is centred on the top.
    void SetElementsCount(int n);
    float GetAngle(int positionNumber, float global, bool invert) const;
    engine::Vector2 GetAnchoredPosition(int positionNumber, float global, bool invert) const {
        return GetAnchoredPosition(GetAngle(positionNumber, global, invert));
    }
    engine::Vector2 GetAnchoredPosition(float angle) const;

    float startAngle() const { return m_StartAngle * DEG; }
    float space() const { return m_Space * DEG; }
    float maxAngle() const { return m_MaxAngle * DEG; }
    float offsetAngle() const { return m_ElementSpaceAngle * DEG; }
    float viewAngle() const { return m_ViewAngle * DEG; }
    int visibleElementsCount() const { return m_ElementsCount; }
    static float maxAngleLimit() { return PI; }

private:
    friend class RadialLayoutsUIBehaviour;
    engine::Vector2 m_Radius{};
    float m_StartAngle = 0;
    float m_ElementSpaceAngle = 0;
    float m_MaxAngle = 0;
    float m_Space = 0;
    float m_ViewAngle = 0;
    int m_MaxElementsCount = 1;
    int m_ElementsCount = 0;
    engine::Ref<RadialBackgroundUIBehaviour> m_RadialBackgroundUI;
};

// A grid of the active children, filled row by row.
class LayoutUIBehaviour : public engine::Behaviour {
public:
    int rows = 1;

    void Initialize(float minSpace);
    void UpdateElements();
    void AlignElements();
    bool IsActive(int i) const;
    int activeCount() const;
    const LayoutUIEntity& layout() const { return m_LayoutUI; }

private:
    engine::Ref<engine::RectTransform> m_CurrentRectTransform;
    std::vector<engine::Ref<engine::RectTransform>> m_RectTransforms;
    LayoutUIEntity m_LayoutUI;
};

// One arc of the active children.
class RadialLayoutUIBehaviour : public engine::Behaviour {
public:
    int elements = 1;
    int maxElements = 1;
    bool rotated = false;
    engine::Vector2 radius{100, 100};
    float maxAngle = 150;
    engine::Ref<RadialBackgroundUIBehaviour> radialBackgroundUI;

    void OnCloned(const engine::CloneMap& map) override;
    void Initialize();
    void UpdateElements();
    void AlignElements();
    bool IsActive(int i) const;

private:
    std::vector<engine::Ref<engine::RectTransform>> m_RectTransforms;
    RadialLayoutUIEntity m_RadialLayoutUI;
};

// Concentric arcs filled one after another (the radial item menu).
class RadialLayoutsUIBehaviour : public engine::Behaviour {
public:
    struct Layout {
        int maxElements = 3;
        engine::Vector2 radius{100, 100};
        float scale = 1;
        float maxAngle = 150;
    };
    std::vector<Layout> layouts{Layout{}};
    bool rotated = false;
    // Count only the active children.
    bool expand = false;
    // Place from right to left.
    bool invert = false;
    engine::Ref<engine::Transform> background;
    // A ring used alone when the count equals its size; -1 for none.
    int exceptionIndex = -1;

    void OnCloned(const engine::CloneMap& map) override;
    void Initialize();
    void UpdateElements();
    void AlignElements();
    bool IsActive(int i) const;

private:
    void Place(bool createArcs);
    std::vector<engine::Ref<engine::RectTransform>> m_RectTransforms;
    std::vector<RadialLayoutUIEntity> m_RadialLayoutUIs;
};

// The fan-shaped background behind an arc, filled to the arc's angle.
class RadialBackgroundUIBehaviour : public engine::Behaviour {
public:
    static constexpr float MAX_ANGLE_LIMIT = 180;

    engine::Ref<engine::Image> background;
    engine::Ref<engine::RectTransform> leftBorder;
    engine::Ref<engine::Image> mask;
    // The rotation last given to the background, degrees.
    float localEulerAnglesZ = 0;

    void OnCloned(const engine::CloneMap& map) override;
    void SetFill(float f);
    void SetAngle(float degrees);
    static void SetLocalEulerAngles(engine::Transform* rect, float z);
};

}  // namespace farm
