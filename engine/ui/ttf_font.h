#pragma once
// A TrueType/OpenType font read through FreeType. The file is read into memory once; a face is
// opened per size and style on first use and kept, with its glyph metrics and its glyph atlas.
//
// Sizes are pixels per em. The metrics are whole pixels: the line skip and the ascent are the
// face's scaled values rounded up, an advance is the hinted advance rounded up. Bold and italic
// are drawn from the regular outlines when the face is neither: bold smears each glyph one pixel
// to the right per tenth of the size (and widens its advance by as much), italic slants it by 12
// degrees. A glyph's image is its cell on a line: as wide as its ink or its advance, whichever
// reaches further, and as tall as the face's ascent to descent, white with the coverage as alpha.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/font.h"

namespace engine {

class TtfFont final : public FontMetrics {
public:
    // Reads the font file; nullptr when it cannot be read or parsed (logged). `faceIndex` picks a
    // face of a collection (.ttc).
    static std::shared_ptr<TtfFont> Open(const std::string& path, int faceIndex = 0);
    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    const std::string& name() const override { return m_Name; }
    float LineHeight(int size, FontStyle style) override;
    float Ascent(int size, FontStyle style) override;
    float Advance(char32_t codePoint, int size, FontStyle style) override;
    float Kerning(char32_t left, char32_t right, int size, FontStyle style) override;
    bool HasGlyph(char32_t codePoint) override;
    bool Glyph(char32_t codePoint, int size, FontStyle style, float rasterScale, GlyphImage& out) override;

    // Faces opened so far (one per size and style in use).
    size_t openFaceCount() const { return m_Faces.size(); }

private:
    struct Face;
    TtfFont() = default;
    Face* GetFace(int pixelSize, FontStyle style);

    std::string m_Name;
    std::string m_Path;
    int m_FaceIndex = 0;
    std::vector<unsigned char> m_Data;
    std::map<std::pair<int, int>, std::unique_ptr<Face>> m_Faces;
};

}  // namespace engine
