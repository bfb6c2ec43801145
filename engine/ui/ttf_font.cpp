#include "engine/ui/ttf_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int PAGE_SIZE = 512;
constexpr int MAX_PIXEL_SIZE = 400;

int StyleFlags(FontStyle style) {
    switch (style) {
        case FontStyle::Bold:
            return TTF_STYLE_BOLD;
        case FontStyle::Italic:
            return TTF_STYLE_ITALIC;
        case FontStyle::BoldAndItalic:
            return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        case FontStyle::Normal:
            break;
    }
    return TTF_STYLE_NORMAL;
}

int ClampSize(int size) {
    return std::clamp(size, 1, MAX_PIXEL_SIZE);
}
}  // namespace

struct TtfFont::Face {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    float lineSkip = 0, ascent = 0;
    std::unordered_map<char32_t, float> advances;
    std::unordered_map<char32_t, GlyphImage> glyphs;
    std::unordered_map<char32_t, bool> failed;  // glyphs that could not be rendered
    std::vector<std::shared_ptr<GlyphAtlasPage>> pages;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

std::shared_ptr<TtfFont> TtfFont::Open(const std::string& path, int faceIndex) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error("TtfFont: SDL_ttf cannot start: ", TTF_GetError());
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Error("TtfFont: cannot read ", path);
        return nullptr;
    }
    std::shared_ptr<TtfFont> font(new TtfFont());
    // Read at once: the file is most of a megabyte.
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size > 0) {
        font->m_Data.resize(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(font->m_Data.data()), size)) font->m_Data.clear();
    }
    font->m_Path = path;
    font->m_FaceIndex = faceIndex;
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    font->m_Name = dot == std::string::npos ? file : file.substr(0, dot);
    if (font->m_Data.empty() || !font->GetFace(16, FontStyle::Normal)) {
        Log::Error("TtfFont: ", path, " is not a readable font");
        return nullptr;
    }
    return font;
}

TtfFont::~TtfFont() = default;

TtfFont::Face* TtfFont::GetFace(int pixelSize, FontStyle style) {
    pixelSize = ClampSize(pixelSize);
    const auto key = std::make_pair(pixelSize, static_cast<int>(style));
    if (auto it = m_Faces.find(key); it != m_Faces.end()) return it->second.get();
    if (m_Data.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(m_Data.data(), static_cast<int>(m_Data.size()));
    if (!rw) return nullptr;
    TTF_Font* f = TTF_OpenFontIndexRW(rw, 1, pixelSize, m_FaceIndex);
    if (!f) {
        Log::Error("TtfFont: ", m_Name, " at ", pixelSize, " px: ", TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(f, StyleFlags(style));
    TTF_SetFontKerning(f, 1);
    auto face = std::make_unique<Face>();
    face->font = f;
    face->pixelSize = pixelSize;
    face->lineSkip = static_cast<float>(TTF_FontLineSkip(f));
    face->ascent = static_cast<float>(TTF_FontAscent(f));
    Face* raw = face.get();
    m_Faces.emplace(key, std::move(face));
    return raw;
}

float TtfFont::LineHeight(int size, FontStyle style) {
    Face* face = GetFace(size, style);
    return face ? face->lineSkip : static_cast<float>(size);
}

float TtfFont::Ascent(int size, FontStyle style) {
    Face* face = GetFace(size, style);
    return face ? face->ascent : static_cast<float>(size) * 0.8f;
}

float TtfFont::Advance(char32_t cp, int size, FontStyle style) {
    Face* face = GetFace(size, style);
    if (!face) return static_cast<float>(size) * 0.5f;
    if (auto it = face->advances.find(cp); it != face->advances.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    float value = 0;
    if (TTF_GlyphMetrics32(face->font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
        value = static_cast<float>(advance);
    face->advances.emplace(cp, value);
    return value;
}

float TtfFont::Kerning(char32_t left, char32_t right, int size, FontStyle style) {
    Face* face = GetFace(size, style);
    if (!face) return 0;
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(face->font, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

bool TtfFont::HasGlyph(char32_t cp) {
    Face* face = GetFace(16, FontStyle::Normal);
    return face && TTF_GlyphIsProvided32(face->font, static_cast<Uint32>(cp)) != 0;
}

bool TtfFont::Glyph(char32_t cp, int size, FontStyle style, float rasterScale, GlyphImage& out) {
    if (cp <= 0x20 || cp == 0xA0) return false;  // blanks have no image
    const float scale = rasterScale > 0 ? rasterScale : 1;
    const int pixelSize = ClampSize(static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    Face* face = GetFace(pixelSize, style);
    if (!face) return false;
    const float toCanvas = static_cast<float>(std::max(size, 1)) / static_cast<float>(pixelSize);
    if (auto it = face->glyphs.find(cp); it != face->glyphs.end()) {
        out = it->second;
        out.width *= toCanvas;
        out.height *= toCanvas;
        return true;
    }
    if (face->failed.count(cp)) return false;

    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(face->font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        if (rgba) SDL_FreeSurface(rgba);
        face->failed.emplace(cp, true);
        return false;
    }
    GlyphImage image;
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    bool placed = false;
    if (!face->pages.empty())
        placed = face->pages.back()->Insert(rgba->w, rgba->h, pixels, rgba->pitch, image.uv);
    if (!placed) {
        const int w = std::max(PAGE_SIZE, rgba->w + 1), h = std::max(PAGE_SIZE, rgba->h + 1);
        auto page = std::make_shared<GlyphAtlasPage>(
            w, h, m_Name + " " + std::to_string(pixelSize) + "px #" + std::to_string(face->pages.size()));
        placed = page->Insert(rgba->w, rgba->h, pixels, rgba->pitch, image.uv);
        face->pages.push_back(std::move(page));
    }
    SDL_UnlockSurface(rgba);
    image.page = face->pages.back();
    image.width = static_cast<float>(rgba->w);
    image.height = static_cast<float>(rgba->h);
    SDL_FreeSurface(rgba);
    if (!placed) {
        face->failed.emplace(cp, true);
        return false;
    }
    face->glyphs.emplace(cp, image);
    out = image;
    out.width *= toCanvas;
    out.height *= toCanvas;
    return true;
}

}  // namespace engine
