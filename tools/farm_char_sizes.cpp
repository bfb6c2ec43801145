// farm-char-sizes: writes the character-size table that text fitting measures with.
//
//   farm-char-sizes --font <file.ttf> --out <char_sizes.json>
//
// The table is a JSON object from single characters to [advance width, line height] at font size
// 100, for every character of the game font's Latin, Latin-1, extended Latin, Greek, Cyrillic and
// punctuation ranges that the font has a glyph for, plus the line feed (no width) and the tab (the
// width of a space). When the font cannot be read, the engine's fallback font is measured instead,
// which is the font the game then draws with.

#include <boost/json.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/text_generator.h"
#include "engine/ui/ttf_font.h"

namespace {

constexpr int SIZE = 100;
constexpr char32_t RANGES[][2] = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0100, 0x017F}, {0x0391, 0x03C9}, {0x0400, 0x045F},
    {0x2010, 0x2027}, {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2116, 0x2122},
};

std::string Utf8(char32_t c) {
    std::string s;
    engine::AppendUtf8(s, c);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontPath, outPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--font")
            fontPath = argv[i + 1];
        else if (arg == "--out")
            outPath = argv[i + 1];
    }
    if (outPath.empty()) {
        std::fprintf(stderr, "usage: farm-char-sizes --font <file.ttf> --out <char_sizes.json>\n");
        return 2;
    }
    std::shared_ptr<engine::FontMetrics> font = engine::TtfFont::Open(fontPath);
    if (!font) {
        std::fprintf(stderr, "farm-char-sizes: cannot read %s; measuring the fallback font\n",
                     fontPath.c_str());
        font = engine::Fonts::Default();
    }
    const auto style = engine::FontStyle::Normal;
    const float lineHeight = font->LineHeight(SIZE, style);
    boost::json::object table;
    for (const auto& range : RANGES)
        for (char32_t c = range[0]; c <= range[1]; ++c) {
            if (!font->HasGlyph(c)) continue;
            table[Utf8(c)] = boost::json::array{font->Advance(c, SIZE, style), lineHeight};
        }
    table["\n"] = boost::json::array{0.0f, lineHeight};
    table["\t"] = boost::json::array{font->Advance(U' ', SIZE, style), lineHeight};

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(outPath).parent_path(), ec);
    std::ofstream out(outPath, std::ios::binary);
    out << boost::json::serialize(table) << '\n';
    if (!out) {
        std::fprintf(stderr, "farm-char-sizes: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
