#pragma once
// A text graphic: a string laid out by the text generator in the rectangle, drawn glyph by glyph
// from the font's atlas (and reported as a text run in the draw list).

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_generator.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
public:
    Text() = default;
    Text(const Text& other);

    const std::string& text() const { return m_Text; }
    void SetText(std::string value);
    // Never null: the default font when none was set.
    std::shared_ptr<FontMetrics> font() const;
    void SetFont(std::shared_ptr<FontMetrics> font);
    FontStyle fontStyle() const { return m_Settings.fontStyle; }
    void SetFontStyle(FontStyle v) { Set(m_Settings.fontStyle, v); }
    int fontSize() const { return m_Settings.fontSize; }
    void SetFontSize(int v) { Set(m_Settings.fontSize, v); }
    float lineSpacing() const { return m_Settings.lineSpacing; }
    void SetLineSpacing(float v) { Set(m_Settings.lineSpacing, v); }
    TextAnchor alignment() const { return m_Settings.textAnchor; }
    void SetAlignment(TextAnchor v) { Set(m_Settings.textAnchor, v); }
    HorizontalWrapMode horizontalOverflow() const { return m_Settings.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode v) { Set(m_Settings.horizontalOverflow, v); }
    VerticalWrapMode verticalOverflow() const { return m_Settings.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode v) { Set(m_Settings.verticalOverflow, v); }
    bool resizeTextForBestFit() const { return m_Settings.resizeTextForBestFit; }
    void SetResizeTextForBestFit(bool v) { Set(m_Settings.resizeTextForBestFit, v); }
    int resizeTextMinSize() const { return m_Settings.resizeTextMinSize; }
    void SetResizeTextMinSize(int v) { Set(m_Settings.resizeTextMinSize, v); }
    int resizeTextMaxSize() const { return m_Settings.resizeTextMaxSize; }
    void SetResizeTextMaxSize(int v) { Set(m_Settings.resizeTextMaxSize, v); }
    bool supportRichText() const { return m_Settings.richText; }
    void SetSupportRichText(bool v) { Set(m_Settings.richText, v); }

    // The settings this text lays out with, for a rectangle of the given size.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the current mesh (laid out first when out of date).
    const TextGenerator& cachedTextGenerator();
    // A generator for measuring (preferred sizes, trial layouts).
    TextGenerator& cachedTextGeneratorForLayout() { return m_LayoutGenerator; }

    // ILayoutElement: the unwrapped width, and the height wrapped to the current width.
    float minWidth() override { return 0; }
    float preferredWidth() override;
    float flexibleWidth() override { return -1; }
    float minHeight() override { return 0; }
    float preferredHeight() override;
    float flexibleHeight() override { return -1; }

    void SetCanvasScale(float scale) override { m_CanvasScale = scale; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool MeshOutdated() const override;

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetAllDirty();
    }
    float RasterScale() const;

    std::string m_Text;
    std::shared_ptr<FontMetrics> m_Font;
    TextGenerationSettings m_Settings;
    TextGenerator m_Generator;
    TextGenerator m_LayoutGenerator;
    float m_MeshScale = 0;
    float m_CanvasScale = 0;  // as last told by the UI pass; 0 until then
};

}  // namespace engine
