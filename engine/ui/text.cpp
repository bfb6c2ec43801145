/*
 * Turns a string and its settings into glyph quads. Setters mark the graphic dirty only on a real
 * change; OnPopulateMesh then lays the string out with m_Generator and adds a quad per visible
 * character. Measuring goes through the separate m_LayoutGenerator, because each layout overwrites
 * the generator's previous result and would otherwise disturb the one that matches the mesh.
 */
#include "engine/ui/text.h"

#include "engine/ui/canvas.h"

namespace engine {

Text::Text(const Text& other)
    : Graphic(other),
      ILayoutElement(other),
      m_Text(other.m_Text),
      m_Font(other.m_Font),
      m_Settings(other.m_Settings) {}

void Text::SetText(std::string value) {
    if (value == m_Text) return;
    m_Text = std::move(value);
    SetAllDirty();
}

std::shared_ptr<FontMetrics> Text::font() const {
    return m_Font ? m_Font : Fonts::Default();
}

void Text::SetFont(std::shared_ptr<FontMetrics> font) {
    if (font == m_Font) return;
    m_Font = std::move(font);
    SetAllDirty();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    // Font, colour, extents and pivot are filled in afresh on each call, so the values m_Settings
    // holds for them don't count.
    TextGenerationSettings s = m_Settings;
    s.font = font();
    s.color = color();
    s.generationExtents = extents;
    if (const RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
    return s;
}

const TextGenerator& Text::cachedTextGenerator() {
    mesh();
    return m_Generator;
}

float Text::preferredWidth() {
    return m_LayoutGenerator.GetPreferredWidth(m_Text, GetGenerationSettings({0, 0}));
}

float Text::preferredHeight() {
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0;
    return m_LayoutGenerator.GetPreferredHeight(m_Text, GetGenerationSettings({width, 0}));
}

float Text::RasterScale() const {
    if (m_CanvasScale > 0) return m_CanvasScale;
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

bool Text::MeshOutdated() const {
    return RasterScale() != m_MeshScale;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const TextGenerationSettings settings = GetGenerationSettings(r.size());
    // Recorded before the layout can fail, so a failed one does not leave the mesh outdated by its
    // scale. Layout stays in unscaled units; the scale goes only to the glyph lookup.
    m_MeshScale = RasterScale();
    if (!m_Generator.Populate(m_Text, settings)) return;
    const std::shared_ptr<FontMetrics>& f = settings.font;
    const int size = m_Generator.fontSizeUsedForBestFit();
    for (const TextCharacter& c : m_Generator.characters()) {
        if (c.codePoint == ' ' || c.codePoint == '\t' || c.codePoint == 0xA0 || c.codePoint == 0x3000)
            continue;
        GlyphImage image;
        if (f->Glyph(c.codePoint, size, settings.fontStyle, m_MeshScale, image)) {
            // The cursor is at the top of the line, so subtracting the height gives the
            // rectangle's lower edge.
            vh.AddRect({c.cursorPos.x, c.cursorPos.y - image.height, image.width, image.height}, c.color,
                       image.uv);
            vh.quads().back().atlas = image.page;
        } else {
            vh.AddRect({c.cursorPos.x, c.cursorPos.y - c.lineHeight, c.advance, c.lineHeight}, c.color);
        }
        vh.quads().back().solid = false;
    }
}

}  // namespace engine
