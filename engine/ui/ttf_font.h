#pragma once
// A TrueType/OpenType font read through SDL_ttf. The file is read into memory once; a face is
// opened per size and style on first use and kept, with its advances and its glyph atlas.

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
