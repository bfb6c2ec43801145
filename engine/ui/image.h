#pragma once
// Pictures: Image draws a sprite (simple, nine-sliced, or partly filled), RawImage a texture
// rectangle. Without a sprite or texture both draw a solid rectangle of their colour.

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins by method: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90
    // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2,
    // Right 3; Radial360 Bottom 0, Right 1, Top 2, Left 3.

    Image() = default;
    Image(const Image& other) = default;

    const std::shared_ptr<const Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<const Sprite> s);
    // Drawn in place of `sprite` while set.
    const std::shared_ptr<const Sprite>& overrideSprite() const { return m_OverrideSprite; }
    void SetOverrideSprite(std::shared_ptr<const Sprite> s);
    const std::shared_ptr<const Sprite>& activeSprite() const {
        return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
    }

    Type type() const { return m_Type; }
    void SetType(Type t) { Set(m_Type, t); }
    // Sliced: whether the centre of the nine slices is drawn.
    bool fillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool v) { Set(m_FillCenter, v); }
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m) { Set(m_FillMethod, m); }
    int fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int o) { Set(m_FillOrigin, o); }
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float a) { Set(m_FillAmount, mathf::Clamp01(a)); }
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v) { Set(m_FillClockwise, v); }

    // Sets the rectangle's size to the sprite's size in canvas units.
    void SetNativeSize();

    // ILayoutElement: the sprite's size (0 without a sprite).
    float minWidth() override { return 0; }
    float preferredWidth() override;
    float flexibleWidth() override { return -1; }
    float minHeight() override { return 0; }
    float preferredHeight() override;
    float flexibleHeight() override { return -1; }

    // Canvas units per sprite pixel factor: sprite pixels per unit / 100.
    float pixelsPerUnit() const;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetVerticesDirty();
    }
    void GenerateSliced(VertexHelper& vh, const Rect& r, const Sprite& s, Color c) const;
    void GenerateFilled(VertexHelper& vh, const Rect& r, const Rect& uv, std::shared_ptr<const Texture> tex,
                        Color c) const;

    std::shared_ptr<const Sprite> m_Sprite;
    std::shared_ptr<const Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    int m_FillOrigin = 0;
    float m_FillAmount = 1;
    bool m_FillClockwise = true;
};

class RawImage final : public Graphic {
public:
    const std::shared_ptr<const Texture>& texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<const Texture> t);
    // The part of the texture drawn: normalised, v down ({0, 0, 1, 1} the whole texture).
    Rect uvRect() const { return m_UvRect; }
    void SetUvRect(Rect r);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<const Texture> m_Texture;
    Rect m_UvRect{0, 0, 1, 1};
};

// Cuts drawing and taps below it to its rectangle (the axis-aligned bounds of its corners on the
// screen). Its own graphic, if any, is drawn only with `showMaskGraphic`.
class Mask final : public UIBehaviour {
public:
    bool showMaskGraphic = true;
    void OnEnable() override { JoinRect(); }
    void OnDisable() override { LeaveRect(); }
    Mask* AsMask() override { return this; }
};

}  // namespace engine
