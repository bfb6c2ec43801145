/*
 * Measures and draws glyphs with FreeType. Open reads the font file into m_Data; GetFace then
 * makes one Face per pixel size and style over those bytes and keeps it in m_Faces. The metric
 * methods read that Face, with BoxOf caching glyph boxes, while Glyph has Render draw white pixels
 * with coverage in alpha and stores them on an atlas page. BoxOf and Render share FreeType's
 * single glyph slot, which a new FT_Load_Glyph overwrites, so neither can rely on what the other
 * left there.
 */
#include "engine/ui/ttf_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int PAGE_SIZE = 512;
constexpr int MAX_PIXEL_SIZE = 400;
// The italic slant, tan(12 degrees) in 16.16.
constexpr FT_Fixed ITALIC_SHEAR = 0x0366A;

int ClampSize(int size) {
    return std::clamp(size, 1, MAX_PIXEL_SIZE);
}

// 26.6 fixed point to whole pixels.
int Floor26(FT_Pos v) {
    // Masking rounds towards minus infinity where a plain division would round towards zero: -10
    // gives -64 / 64 = -1, not 0.
    return static_cast<int>((v & -64) / 64);
}
int Ceil26(FT_Pos v) {
    // Adding 63 carries a fraction over to the next whole pixel: 65 gives 128 / 64 = 2, while 64
    // stays 1.
    return Floor26(v + 63);
}

// The library handle every face is opened with. Made on first use and kept for the process: faces
// held by statics may close after any exit-time destructor would have run.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            Log::Error("TtfFont: FreeType cannot start");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

// Code points that a line lays out as an invisible, zero-advance space: the format controls, the
// variation selectors and the other default-ignorable code points (the Hangul fillers excepted,
// which fonts draw as ordinary spacing glyphs).
bool IsHiddenIgnorable(char32_t cp) {
    return cp == 0x00AD || cp == 0x034F || cp == 0x061C || (cp >= 0x17B4 && cp <= 0x17B5) ||
           (cp >= 0x180B && cp <= 0x180F) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFF8) ||
           (cp >= 0x1D173 && cp <= 0x1D17A) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// Prefers a full Unicode map, then the BMP and symbol maps; otherwise the face's own choice stays.
void ChooseCharmap(FT_Face face) {
    FT_CharMap found = nullptr;
    // The two passes set the priority: a full map anywhere in the list beats a BMP map listed
    // before it. Within a pass the first match wins.
    for (int i = 0; i < face->num_charmaps && !found; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == 3 && map->encoding_id == 10) found = map;
    }
    for (int i = 0; i < face->num_charmaps && !found; ++i) {
        FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
            (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0)
            found = map;
    }
    if (found) FT_Set_Charmap(face, found);
}

// The glyphs the face's glyph definition table classes as marks (class 3). A mark laid out alone
// has no advance of its own: its cell is only as wide as its ink.
std::vector<bool> MarkGlyphs(FT_Face face) {
    std::vector<bool> marks;
    // The first table call passes no buffer and just asks for the length; six bytes are needed to
    // reach the class definition's offset at byte 4. A font without the table gives an empty
    // result, so none of its glyphs is treated as a mark.
    FT_ULong length = 0;
    if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_GDEF, 0, nullptr, &length) != 0 || length < 6)
        return marks;
    std::vector<std::uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GDEF, 0, table.data(), &length) != 0) return marks;
    // Big-endian read that gives 0 past the end, so a cut-off table yields no mark class instead
    // of an overrun.
    auto u16 = [&](size_t at) -> unsigned {
        return at + 2 <= table.size() ? (static_cast<unsigned>(table[at]) << 8) | table[at + 1] : 0;
    };
    const size_t classDef = u16(4);
    if (classDef == 0) return marks;
    auto mark = [&](unsigned glyph) {
        if (glyph >= marks.size()) marks.resize(glyph + 1, false);
        marks[glyph] = true;
    };
    constexpr unsigned MARK_CLASS = 3;
    if (u16(classDef) == 1) {
        const unsigned start = u16(classDef + 2), count = u16(classDef + 4);
        for (unsigned i = 0; i < count; ++i)
            if (u16(classDef + 6 + 2 * i) == MARK_CLASS) mark(start + i);
    } else if (u16(classDef) == 2) {
        const unsigned ranges = u16(classDef + 2);
        for (unsigned r = 0; r < ranges; ++r) {
            const size_t at = classDef + 4 + 6 * static_cast<size_t>(r);
            if (u16(at + 4) != MARK_CLASS) continue;
            // g is wider than 16 bits, so a range ending at 0xFFFF still ends the loop.
            for (unsigned g = u16(at); g <= u16(at + 2); ++g) mark(g);
        }
    }
    return marks;
}

// A rendered glyph as 8-bit coverage, rows of `pitch` bytes.
struct Coverage {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> pixels;
};

// Copies FreeType's bitmap into 8-bit coverage: one-bit and 2/4-bit grey maps widen to 0..255.
void ToCoverage(const FT_Bitmap& src, int width, Coverage& out) {
    // For bold, width exceeds the bitmap's own width; the extra columns on the right stay 0 here
    // until Render spreads the ink into them. out.rows has to be set before the call.
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(out.rows), 0);
    for (int y = 0; y < out.rows; ++y) {
        const unsigned char* row = src.buffer + static_cast<std::ptrdiff_t>(y) * src.pitch;
        std::uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        const int w = static_cast<int>(src.width);
        for (int x = 0; x < w; ++x) {
            switch (src.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    dst[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                    break;
                case FT_PIXEL_MODE_GRAY2: {
                    const int level = (row[x / 4] >> (6 - 2 * (x % 4))) & 0x3;
                    // The high bit of each pair counts only through its top half.
                    const int kept = ((level << 6) & 0xA0) >> 6;
                    dst[x] = kept ? static_cast<std::uint8_t>(256 * kept / 3 - 1) : 0;
                    break;
                }
                case FT_PIXEL_MODE_GRAY4: {
                    const int level = (row[x / 2] >> (4 - 4 * (x % 2))) & 0xF;
                    // Level 15 gives 255 and level 1 gives 16. Level 0 is handled apart because 0
                    // - 1 would wrap to 255 in a byte.
                    dst[x] = level ? static_cast<std::uint8_t>(256 * level / 15 - 1) : 0;
                    break;
                }
                case FT_PIXEL_MODE_BGRA:
                    dst[x] = row[x * 4 + 3];
                    break;
                default:
                    dst[x] = row[x];
                    break;
            }
        }
    }
}
}  // namespace

// One size and style of the font, owning its FreeType face and what is cached for it. Boxes are
// kept by glyph index and serve measuring; images are kept by code point, because Render draws
// some code points with another glyph or without an advance.
struct TtfFont::Face {
    // A glyph's box as laid out: its ink's offset from the pen (x) and the baseline (y, up), its
    // ink size and its advance in 26.6, all with the style's widening.
    struct Box {
        int left = 0, top = 0, width = 0, rows = 0;
        FT_Pos advance = 0;
    };

    FT_Face face = nullptr;
    int pixelSize = 0;
    bool bold = false, italic = false;
    std::vector<bool> marks;  // by glyph index
    int ascent = 0, height = 0, lineSkip = 0, overhang = 0;
    std::unordered_map<FT_UInt, std::optional<Box>> boxes;
    std::unordered_map<char32_t, GlyphImage> glyphs;
    std::unordered_map<char32_t, bool> failed;  // glyphs that could not be rendered
    std::vector<std::shared_ptr<GlyphAtlasPage>> pages;

    ~Face() {
        if (face) FT_Done_Face(face);
    }

    const Box* BoxOf(FT_UInt index);
    bool Render(char32_t cp, int& w, int& h, std::vector<std::uint8_t>& rgba);
};

// Gives null for a glyph that cannot be loaded. The pointer stays valid as the cache grows, since
// unordered_map does not move its elements.
const TtfFont::Face::Box* TtfFont::Face::BoxOf(FT_UInt index) {
    if (auto it = boxes.find(index); it != boxes.end()) return it->second ? &*it->second : nullptr;
    // The entry is made before loading, so a failure leaves it empty and the next call returns
    // null without trying again.
    std::optional<Box>& slot = boxes[index];
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return nullptr;
    const FT_GlyphSlot g = face->glyph;
    Box box;
    box.left = g->bitmap_left;
    box.top = g->bitmap_top;
    box.rows = static_cast<int>(g->bitmap.rows);
    box.width = static_cast<int>(g->bitmap.width);
    if (box.left == 0 && box.top == 0 && box.rows == 0 && box.width == 0) {
        // No preset bitmap box: take it from the outline's metrics.
        const FT_Glyph_Metrics& m = g->metrics;
        const int minx = Floor26(m.horiBearingX), maxx = Ceil26(m.horiBearingX + m.width);
        const int maxy = Floor26(m.horiBearingY), miny = maxy - Ceil26(m.height);
        box = {minx, maxy, maxx - minx, maxy - miny, 0};
    }
    box.advance = g->metrics.horiAdvance;
    if (bold) {
        box.width += overhang;
        box.advance += static_cast<FT_Pos>(overhang) * 64;
    }
    // Sheared ink leans right by the slant times the line's height: at a height of 20 that is
    // 4.25, cut to 4 pixels. An embedded bitmap is not sheared, so its box stays as it is.
    if (italic && g->format == FT_GLYPH_FORMAT_OUTLINE)
        box.width += static_cast<int>((ITALIC_SHEAR * height) >> 16);
    slot = box;
    return &*slot;
}

// Draws one code point as a line of its own: a cell from the line's top to its bottom (further
// when the ink reaches beyond), from the pen or the ink's left edge to the advance or the ink's
// right edge. False when the cell is empty or the glyph cannot be drawn.
bool TtfFont::Face::Render(char32_t cp, int& w, int& h, std::vector<std::uint8_t>& rgba) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;  // not a character: the replacement
    FT_UInt index = 0;
    FT_Pos lineAdvance = 0;
    if (IsHiddenIgnorable(cp)) {
        index = FT_Get_Char_Index(face, ' ');
        if (index == 0) return false;
    } else {
        index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
        FT_Fixed advance = 0;
        const bool mark = index < marks.size() && marks[index];
        // The advance comes in 16.16 pixels: 8.5 is 557056, and the rounded shift makes it 544,
        // which is 8.5 in 26.6. A mark keeps 0.
        if (!mark && FT_Get_Advance(face, index, FT_LOAD_DEFAULT, &advance) == 0)
            lineAdvance = (advance + (1 << 9)) >> 10;  // 16.16 to 26.6
    }
    const Box* box = BoxOf(index);
    if (!box) return false;

    // The cell: the pen at x 0, the baseline at the ascent.
    const int inkX = box->left, inkY = ascent - box->top;
    const int minX = std::min(0, inkX), minY = std::min(0, inkY);
    const int maxX = std::max({0, inkX + box->width, Floor26(lineAdvance)});
    const int maxY = std::max(height, inkY + box->rows);
    w = maxX - minX;
    h = maxY - minY;
    if (w <= 0 || h <= 0) return false;
    const int startX = -minX, startY = -minY;

    // Loaded again although BoxOf has just run: on a cache hit the slot still holds whatever was
    // loaded last, and colour bitmaps need FT_LOAD_COLOR.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Matrix shear{1 << 16, ITALIC_SHEAR, 0, 1 << 16};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    Coverage ink;
    FT_Glyph copy = nullptr;
    const FT_Bitmap* bitmap = nullptr;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        // The copy is owned here: it is released on failure, and otherwise only after ToCoverage
        // has read the bitmap, which points into it.
        if (FT_Get_Glyph(slot, &copy) != 0) return false;
        if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(copy);
            return false;
        }
        const auto* bg = reinterpret_cast<FT_BitmapGlyph>(copy);
        bitmap = &bg->bitmap;
        ink.left = bg->left;
        ink.top = bg->top;
    } else {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
        bitmap = &slot->bitmap;
        ink.left = slot->bitmap_left;
        ink.top = slot->bitmap_top;
    }
    ink.width = static_cast<int>(bitmap->width);
    ink.rows = ink.width == 0 ? 0 : static_cast<int>(bitmap->rows);
    if (bold) ink.width += overhang;
    ToCoverage(*bitmap, ink.width, ink);
    if (copy) FT_Done_Glyph(copy);
    if (bold) {
        // Each pass adds every pixel's left neighbour, so the ink spreads one pixel right.
        for (int y = 0; y < ink.rows; ++y) {
            std::uint8_t* row = ink.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(ink.width);
            // x runs from right to left so that row[x - 1] still holds the previous pass's value;
            // the other way round, ink would smear along the whole row. One pass turns 200, 100, 0
            // into 200, 255, 100.
            for (int pass = 0; pass < overhang; ++pass)
                for (int x = ink.width - 1; x > 0; --x)
                    row[x] = static_cast<std::uint8_t>(std::min(255, row[x] + row[x - 1]));
        }
    }

    // The colour is white even where alpha is 0, so filtering between neighbouring pixels brings
    // in no dark fringe.
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    // The cell was sized from BoxOf's box, which can differ from the drawn ink, for example where
    // the shear moves a descender left. Both loops clip to the cell, so no write lands outside
    // rgba.
    const int x0 = startX + ink.left, y0 = startY + ascent - ink.top;
    for (int y = std::max(0, -y0); y < ink.rows && y0 + y < h; ++y) {
        for (int x = std::max(0, -x0); x < ink.width && x0 + x < w; ++x) {
            rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0 + x)) * 4 +
                 3] =
                ink.pixels[static_cast<size_t>(y) * static_cast<size_t>(ink.width) + static_cast<size_t>(x)];
        }
    }
    return true;
}

std::shared_ptr<TtfFont> TtfFont::Open(const std::string& path, int faceIndex) {
    if (!Library()) return nullptr;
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
    // Making a face proves that FreeType can read the data. It stays cached, and HasGlyph uses the
    // same one.
    if (font->m_Data.empty() || !font->GetFace(16, FontStyle::Normal)) {
        Log::Error("TtfFont: ", path, " is not a readable font");
        return nullptr;
    }
    return font;
}

// Defined here because Face is an incomplete type outside this file, and destroying m_Faces needs
// the complete one.
TtfFont::~TtfFont() = default;

TtfFont::Face* TtfFont::GetFace(int pixelSize, FontStyle style) {
    pixelSize = ClampSize(pixelSize);
    const auto key = std::make_pair(pixelSize, static_cast<int>(style));
    if (auto it = m_Faces.find(key); it != m_Faces.end()) return it->second.get();
    FT_Face f = nullptr;
    // FreeType reads m_Data in place and does not copy it, so the bytes must stay put and
    // unchanged while a face is open.
    if (const FT_Error error = FT_New_Memory_Face(Library(), m_Data.data(),
                                                  static_cast<FT_Long>(m_Data.size()), m_FaceIndex, &f)) {
        Log::Error("TtfFont: ", m_Name, " at ", pixelSize, " px: cannot load the font (FreeType error ",
                   error, ")");
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    // Face owns f from here on, so the early returns below close it. A failure is not cached: the
    // next call tries again.
    face->face = f;
    face->pixelSize = pixelSize;
    ChooseCharmap(f);
    if (FT_IS_SCALABLE(f)) {
        if (const FT_Error error = FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0)) {
            Log::Error("TtfFont: ", m_Name, " at ", pixelSize, " px: cannot set the size (FreeType error ",
                       error, ")");
            return nullptr;
        }
        // y_scale turns font units into 26.6 pixels: an ascender of 1900 in a 2048-unit font at 16
        // px is 14.84, so ascent becomes 15. The descender is normally negative, so subtracting it
        // adds the part below the baseline.
        const FT_Fixed scale = f->size->metrics.y_scale;
        face->ascent = Ceil26(FT_MulFix(f->ascender, scale));
        face->height = Ceil26(FT_MulFix(f->ascender - f->descender, scale));
        face->lineSkip = Ceil26(FT_MulFix(f->height, scale));
    } else {
        // A bitmap font: the size picks one of its strikes.
        if (f->num_fixed_sizes <= 0 || FT_Select_Size(f, std::min(pixelSize, f->num_fixed_sizes - 1)) != 0) {
            Log::Error("TtfFont: ", m_Name, " at ", pixelSize, " px: no bitmap strike to use");
            return nullptr;
        }
        face->ascent = Ceil26(f->size->metrics.ascender);
        face->height = Ceil26(f->size->metrics.height);
        face->lineSkip = face->height;
    }
    // A tenth of the size: 1 at 16 px, 4 at 40 px, and 0 below 10, where bold then adds nothing.
    face->overhang = f->size->metrics.y_ppem / 10;
    face->marks = MarkGlyphs(f);
    const bool boldOrItalic = style == FontStyle::BoldAndItalic;
    // Bold and italic are synthesised just where the file's own face lacks them, so a bold font is
    // not thickened twice.
    face->bold = (style == FontStyle::Bold || boldOrItalic) && !(f->style_flags & FT_STYLE_FLAG_BOLD);
    face->italic = (style == FontStyle::Italic || boldOrItalic) && !(f->style_flags & FT_STYLE_FLAG_ITALIC);
    Face* raw = face.get();
    m_Faces.emplace(key, std::move(face));
    return raw;
}

float TtfFont::LineHeight(int size, FontStyle style) {
    Face* face = GetFace(size, style);
    return face ? static_cast<float>(face->lineSkip) : static_cast<float>(size);
}

float TtfFont::Ascent(int size, FontStyle style) {
    Face* face = GetFace(size, style);
    return face ? static_cast<float>(face->ascent) : static_cast<float>(size) * 0.8f;
}

// A code point the font lacks has index 0 and gets the width of the missing-glyph box. Widths
// round up to whole pixels (8.5 gives 9) and include the bold overhang.
float TtfFont::Advance(char32_t cp, int size, FontStyle style) {
    Face* face = GetFace(size, style);
    if (!face) return static_cast<float>(size) * 0.5f;
    const Face::Box* box = face->BoxOf(FT_Get_Char_Index(face->face, static_cast<FT_ULong>(cp)));
    return box ? static_cast<float>(Ceil26(box->advance)) : 0.0f;
}

float TtfFont::Kerning(char32_t left, char32_t right, int size, FontStyle style) {
    Face* face = GetFace(size, style);
    if (!face) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face->face, FT_Get_Char_Index(face->face, static_cast<FT_ULong>(left)),
                       FT_Get_Char_Index(face->face, static_cast<FT_ULong>(right)), FT_KERNING_DEFAULT,
                       &delta) != 0)
        return 0;
    return static_cast<float>(delta.x >> 6);
}

bool TtfFont::HasGlyph(char32_t cp) {
    Face* face = GetFace(16, FontStyle::Normal);
    return face && FT_Get_Char_Index(face->face, static_cast<FT_ULong>(cp)) != 0;
}

bool TtfFont::Glyph(char32_t cp, int size, FontStyle style, float rasterScale, GlyphImage& out) {
    if (cp <= 0x20 || cp == 0xA0) return false;  // blanks have no image
    const float scale = rasterScale > 0 ? rasterScale : 1;
    // Size 14 at scale 1.5 draws at 21 px, and toCanvas, 14 / 21, brings a 12-pixel width back to
    // 8. The ratio also makes up for the clamp: size 300 at scale 2 draws at 400 and is multiplied
    // by 0.75.
    const int pixelSize = ClampSize(static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    Face* face = GetFace(pixelSize, style);
    if (!face) return false;
    const float toCanvas = static_cast<float>(std::max(size, 1)) / static_cast<float>(pixelSize);
    // The cached image stays in raster pixels, because size 21 at scale 1 shares this face with
    // size 14 at scale 1.5; the caller's copy is what gets scaled.
    if (auto it = face->glyphs.find(cp); it != face->glyphs.end()) {
        out = it->second;
        out.width *= toCanvas;
        out.height *= toCanvas;
        return true;
    }
    // Covers empty cells too, so a code point without an image is not rendered again on later
    // calls.
    if (face->failed.count(cp)) return false;

    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!face->Render(cp, w, h, rgba)) {
        face->failed.emplace(cp, true);
        return false;
    }
    GlyphImage image;
    bool placed = false;
    if (!face->pages.empty()) placed = face->pages.back()->Insert(w, h, rgba.data(), w * 4, image.uv);
    if (!placed) {
        // A glyph too big for a normal page gets one just larger than itself: a width of 600 makes
        // a page 601 wide.
        const int pw = std::max(PAGE_SIZE, w + 1), ph = std::max(PAGE_SIZE, h + 1);
        auto page = std::make_shared<GlyphAtlasPage>(
            pw, ph, m_Name + " " + std::to_string(pixelSize) + "px #" + std::to_string(face->pages.size()));
        placed = page->Insert(w, h, rgba.data(), w * 4, image.uv);
        face->pages.push_back(std::move(page));
    }
    image.page = face->pages.back();
    image.width = static_cast<float>(w);
    image.height = static_cast<float>(h);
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
