#include "engine/ui/font.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/work_ahead.h"
#include "engine/ui/ttf_font.h"

namespace engine {

// --- GlyphAtlasPage ----------------------------------------------------------------------------

GlyphAtlasPage::GlyphAtlasPage(int width, int height, std::string name)
    : m_Width(width),
      m_Height(height),
      m_Name(std::move(name)),
      m_Pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

bool GlyphAtlasPage::Insert(int w, int h, const std::uint8_t* rgba, int pitchBytes, Rect& uv) {
    constexpr int GAP = 1;  // keeps neighbouring cells from bleeding into each other when filtered
    if (w <= 0 || h <= 0 || w + GAP > m_Width || h + GAP > m_Height) return false;
    if (m_PenX + w + GAP > m_Width) {
        m_PenX = 0;
        m_PenY += m_RowHeight + GAP;
        m_RowHeight = 0;
    }
    if (m_PenY + h + GAP > m_Height) return false;
    if (m_Texture) {
        // Take the pixels back from the published texture: moved when only this page holds it,
        // copied when a frame still draws it.
        if (m_Texture.use_count() == 1)
            m_Pixels = m_Texture->TakePixels();
        else
            m_Pixels = m_Texture->rgba();
        m_Texture.reset();
    }
    if (m_Pixels.empty())
        m_Pixels.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4, 0);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&m_Pixels[(static_cast<size_t>(m_PenY + y) * static_cast<size_t>(m_Width) +
                               static_cast<size_t>(m_PenX)) *
                              4],
                    rgba + static_cast<size_t>(y) * static_cast<size_t>(pitchBytes),
                    static_cast<size_t>(w) * 4);
    }
    uv = {static_cast<float>(m_PenX) / static_cast<float>(m_Width),
          static_cast<float>(m_PenY) / static_cast<float>(m_Height),
          static_cast<float>(w) / static_cast<float>(m_Width),
          static_cast<float>(h) / static_cast<float>(m_Height)};
    m_PenX += w + GAP;
    m_RowHeight = std::max(m_RowHeight, h);
    return true;
}

std::shared_ptr<const Texture> GlyphAtlasPage::texture() {
    if (!m_Texture) {
        m_Texture = Texture::Create(m_Width, m_Height, std::move(m_Pixels), m_Name);
        m_Pixels = {};
    }
    return m_Texture;
}

// --- Fonts -------------------------------------------------------------------------------------

namespace {
std::shared_ptr<FontMetrics>& DefaultSlot() {
    static std::shared_ptr<FontMetrics> font;
    return font;
}

// The default font being read on a thread of its own.
std::unique_ptr<WorkAhead<std::shared_ptr<TtfFont>>>& DefaultAheadSlot() {
    static std::unique_ptr<WorkAhead<std::shared_ptr<TtfFont>>> slot;
    return slot;
}

// Waits for a reading started by OpenDefaultAhead and writes its lines. True when there was one
// (its font, or null when it failed, is then in `font`).
bool FinishDefaultAhead(std::shared_ptr<TtfFont>& font) {
    std::unique_ptr<WorkAhead<std::shared_ptr<TtfFont>>> ahead = std::move(DefaultAheadSlot());
    if (!ahead) return false;
    font = ahead->Take();
    return true;
}

// The fonts share one FreeType library, which reads one font at a time: every call here lets a
// reading ahead end first.
void AwaitDefaultAhead() {
    std::shared_ptr<TtfFont> font;
    if (FinishDefaultAhead(font) && !DefaultSlot() && font) DefaultSlot() = std::move(font);
}
}  // namespace

std::shared_ptr<FontMetrics> Fonts::Default() {
    std::shared_ptr<FontMetrics>& slot = DefaultSlot();
    std::shared_ptr<TtfFont> ahead;
    const bool readAhead = FinishDefaultAhead(ahead);
    if (!slot) {
        slot = readAhead ? std::move(ahead) : TtfFont::Open(DEFAULT_FONT_PATH);
        if (!slot) {
            Log::Error("Fonts: the default font ", DEFAULT_FONT_PATH,
                       " cannot be read; texts are laid out with a fixed-advance font and not drawn");
            slot = std::make_shared<FixedFont>(0.55f, 1.15f, "fallback");
        }
    }
    return slot;
}

void Fonts::OpenDefaultAhead() {
    if (DefaultSlot() || DefaultAheadSlot()) return;
    DefaultAheadSlot() = std::make_unique<WorkAhead<std::shared_ptr<TtfFont>>>(
        [] { return TtfFont::Open(DEFAULT_FONT_PATH); });
}

std::shared_ptr<FontMetrics> Fonts::Cjk() {
    AwaitDefaultAhead();
    static std::shared_ptr<FontMetrics> cjk;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FILE* f = std::fopen(CJK_FONT_PATH, "rb")) {
            std::fclose(f);
            cjk = TtfFont::Open(CJK_FONT_PATH, 0);
        } else {
            Log::Info("Fonts: no CJK font at ", CJK_FONT_PATH, "; CJK texts use the default font");
        }
    }
    return cjk ? cjk : Default();
}

void Fonts::SetDefault(std::shared_ptr<FontMetrics> font) {
    AwaitDefaultAhead();
    DefaultSlot() = std::move(font);
}

namespace {
const RegisterReset fontReset(EngineStatics(), "default font", ResetStage::State,
                              [] { Fonts::SetDefault(nullptr); });
}  // namespace

}  // namespace engine
