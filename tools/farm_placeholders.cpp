// farm-placeholders: draws the project's placeholder pictures and sounds from a list.
//
//   farm-placeholders --spec <placeholders.json> --root <name>=<folder> [--root ...]
//
// Each item's "file" starts with the name of a root ("builtin/Images/test.png" is written to the
// folder given for "builtin"). The list (resources/placeholders.json):
//   "images": [{"file", "width", "height", "shape", "color", "accent"}]
//       shapes: "rect", "circle", "diamond", "triangle", "house", "checker"; colours "#RRGGBB" or
//       "#RRGGBBAA"; the accent is the outline (or the checker's second colour)
//   "sheets": [{"file", "cellWidth", "cellHeight", "sprites": [{"name", "shape", "color", "accent"}]}]
//       the cells side by side in one picture, with "<file>.meta.json" naming their rectangles
//   "sounds": [{"file", "frequency", "seconds"}]
//       a 16-bit mono WAV tone that fades out
// Everything is drawn here; nothing is taken from elsewhere.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_path.h"
#include "engine/json/json.h"
#include "engine/render/png.h"
#include "tools/wav.h"

namespace {

// One straight (non-premultiplied) colour with 8 bits per channel. Alpha starts at 255, so a
// default colour is opaque black.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Accepts exactly 7 or 9 characters, "#" included, and writes to `out` only once every pair has
// parsed, so a failed call leaves the caller's colour as it was.
bool ParseColor(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    std::uint8_t c[4] = {0, 0, 0, 255};
    // `i` steps over the hex pairs while `k` counts channels. "#FF000080" gives 255, 0, 0, 128;
    // "#FF0000" ends after three rounds and keeps the preset alpha of 255.
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        unsigned value = 0;
        if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1) return false;
        c[k] = static_cast<std::uint8_t>(value);
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// An RGBA picture in memory, four bytes per pixel, row by row from the top. It starts as all
// zeros, so whatever no shape covers stays fully transparent. `pixels` must keep the size that
// `width` and `height` imply, because Set computes its offsets from them.
class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h * 4), 0) {}
    int width, height;
    std::vector<std::uint8_t> pixels;

    // Replaces the pixel without blending, so a translucent colour is stored as given. Points
    // outside the canvas are ignored.
    void Set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // Widened to size_t before multiplying. On a canvas 64 wide, (3, 2) starts at byte (2 * 64
        // + 3) * 4 = 524.
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
};

// Whether the point (u, v), both 0..1 from the cell's top-left, is inside the shape; `edge`
// is set when it lies within `border` (in the same units) of the outline.
bool Inside(const std::string& shape, float u, float v, float border, bool& edge) {
    edge = false;
    // Offsets from the cell's centre. The 0.45 limits below leave a margin of 0.05 of the cell on
    // each side.
    const float dx = u - 0.5f, dy = v - 0.5f;
    if (shape == "circle") {
        const float r = std::sqrt(dx * dx + dy * dy);
        edge = r > 0.45f - border;
        return r <= 0.45f;
    }
    if (shape == "diamond") {
        const float d = std::fabs(dx) + std::fabs(dy);
        edge = d > 0.45f - border;
        return d <= 0.45f;
    }
    if (shape == "triangle") {
        // Apex at the top centre, base at the bottom.
        const float half = 0.45f * (v - 0.05f) / 0.9f;
        if (v < 0.05f || v > 0.95f || std::fabs(dx) > half) return false;
        edge = v > 0.95f - border || std::fabs(dx) > half - border;
        return true;
    }
    if (shape == "house") {
        if (v >= 0.45f) {  // the body
            if (u < 0.15f || u > 0.85f || v > 0.95f) return false;
            edge = u < 0.15f + border || u > 0.85f - border || v > 0.95f - border;
            return true;
        }
        // The same slope idea squeezed into the upper part: the roof reaches a half-width of 0.45
        // where the body, only 0.35 to each side, begins, so the eaves overhang by 0.1. The roof's
        // base gets no outline of its own.
        const float half = 0.45f * (v - 0.05f) / 0.4f;  // the roof
        if (v < 0.05f || std::fabs(dx) > half) return false;
        edge = std::fabs(dx) > half - border;
        return true;
    }
    // rect and checker fill the cell
    edge = u < border || v < border || u > 1 - border || v > 1 - border;
    return true;
}

// Paints one shape into the w by h cell whose top-left corner is (x0, y0). Image uses a single
// cell for the whole canvas, Sheet one cell per sprite.
void DrawShape(Canvas& canvas, int x0, int y0, int w, int h, const std::string& shape, Rgba color,
               Rgba accent) {
    // Two pixels of the shorter side, expressed in cell units: 2 / 64 = 0.03125 for a 64 by 64
    // cell. Since u and v are scaled separately, a 128 by 64 cell gets side borders 4 pixels wide.
    const float border = 2.0f / static_cast<float>(std::max(1, std::min(w, h)));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The half pixel samples at pixel centres, which keeps the shape symmetric within its
            // cell.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            if (shape == "checker") {
                // Squares of 8 pixels counted from the cell's own corner, so the pattern restarts
                // in each cell. (0, 0) takes the main colour, (8, 0) the accent, (8, 8) the main
                // colour again.
                const bool odd = ((x / 8) + (y / 8)) % 2 == 1;
                canvas.Set(x0 + x, y0 + y, odd ? accent : color);
                continue;
            }
            bool edge = false;
            if (Inside(shape, u, v, border, edge)) canvas.Set(x0 + x, y0 + y, edge ? accent : color);
        }
    }
}

// Replaces an existing file and creates missing folders first. Binary mode keeps bytes that look
// like line ends in the WAV data unchanged.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Wav(float frequency, float seconds) {
    constexpr int RATE = 22050;
    // At least one sample, which also keeps the fade's divisor above zero. 0.2 seconds gives 4410
    // samples, or 8820 bytes.
    const int samples = std::max(1, static_cast<int>(seconds * RATE));
    std::string data;
    data.reserve(static_cast<std::size_t>(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / RATE;
        // Falls linearly from 1 towards 0, so the tone ends near silence instead of with a click.
        // The peak of 12000 stays well inside the 16-bit range.
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(samples);
        const auto s =
            static_cast<std::int16_t>(std::sin(2.0f * 3.14159265f * frequency * t) * fade * 12000.0f);
        // Low byte first, as WavFile expects its samples; -2 becomes FE FF.
        data.push_back(static_cast<char>(s & 0xff));
        data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    return farm::tools::WavFile(data, RATE);
}

// Turns list items into files. Each item method reports its own problem through Fail and returns,
// so one bad item does not stop the rest, and main derives the exit code from `failures`. `roots`
// must be filled before the first item is drawn.
class Generator {
public:
    std::map<std::string, std::filesystem::path> roots;
    int failures = 0;

    // The output file of an item, or empty (counted as a failure) when its name is unusable.
    std::filesystem::path Target(const std::string& file) {
        const std::size_t slash = file.find('/');
        auto root = slash == std::string::npos ? roots.end() : roots.find(file.substr(0, slash));
        // The whole name is checked before any part of it is joined to a root folder, so an unsafe
        // name never becomes an output path.
        if (root == roots.end() || !engine::IsSafeRelativePath(file)) {
            Fail("\"" + file + "\" names no known root or is no safe path");
            return {};
        }
        // With "builtin" mapped to "out", "builtin/Images/test.png" becomes "out/Images/test.png".
        return root->second / file.substr(slash + 1);
    }

    void Fail(const std::string& text) {
        std::fprintf(stderr, "farm-placeholders: %s\n", text.c_str());
        ++failures;
    }

    bool Colors(const engine::JsonNode& item, Rgba& color, Rgba& accent) {
        const std::string c = item["color"].AsString("#808080"), a = item["accent"].AsString("#202020");
        // Parsing stops at the first bad colour, so an item with two bad colours counts as one
        // failure.
        if (ParseColor(c, color) && ParseColor(a, accent)) return true;
        Fail("bad colour in " + item.ToString());
        return false;
    }

    void Image(const engine::JsonNode& item) {
        const auto file = Target(item["file"].AsString());
        const int w = item["width"].AsInt(64), h = item["height"].AsInt(64);
        Rgba color, accent;
        // Both Target and Colors have already reported their failure, so this returns silently
        // rather than counting it twice.
        if (file.empty() || !Colors(item, color, accent)) return;
        // The upper limit also keeps the canvas's int product in range: 2048 * 2048 * 4 is
        // 16777216 bytes.
        if (w < 1 || h < 1 || w > 2048 || h > 2048) return Fail("bad size in " + item.ToString());
        Canvas canvas(w, h);
        DrawShape(canvas, 0, 0, w, h, item["shape"].AsString("rect"), color, accent);
        std::filesystem::create_directories(file.parent_path());
        if (!engine::SavePng(file, canvas.pixels, w, h)) Fail("cannot write " + file.string());
    }

    void Sheet(const engine::JsonNode& item) {
        const auto file = Target(item["file"].AsString());
        const int cw = item["cellWidth"].AsInt(64), ch = item["cellHeight"].AsInt(64);
        const engine::JsonNode sprites = item["sprites"];
        if (file.empty()) return;
        if (cw < 1 || ch < 1 || cw > 1024 || ch > 1024 || !sprites.IsArray() || sprites.Count() == 0)
            return Fail("bad sheet " + item.ToString());
        // One row of equal cells: three sprites of 64 by 32 need a canvas of 192 by 32.
        Canvas canvas(cw * static_cast<int>(sprites.Count()), ch);
        std::string meta = "{\"sprites\": [";
        int index = 0;
        for (const auto& member : sprites) {
            const engine::JsonNode& sprite = member.value;
            Rgba color, accent;
            // Leaving from inside the loop drops the whole sheet, as nothing is written until
            // every sprite has been drawn.
            if (!Colors(sprite, color, accent)) return;
            const std::string name = sprite["name"].AsString();
            // The name goes into the hand-built JSON below as it is, and a quote would end the
            // string early.
            if (name.empty() || name.find('"') != std::string::npos)
                return Fail("bad sprite name in " + item.ToString());
            DrawShape(canvas, index * cw, 0, cw, ch, sprite["shape"].AsString("rect"), color, accent);
            // The rectangle repeats the offset just drawn at, so the two must change together.
            // With 64 by 64 cells the second sprite gets [64, 0, 64, 64].
            meta += std::string(index ? ", " : "") + "{\"name\": \"" + name + "\", \"rect\": [" +
                    std::to_string(index * cw) + ", 0, " + std::to_string(cw) + ", " + std::to_string(ch) +
                    "]}";
            ++index;
        }
        meta += "]}\n";
        std::filesystem::create_directories(file.parent_path());
        // The picture comes first; if it cannot be saved, no metadata is written for it.
        if (!engine::SavePng(file, canvas.pixels, canvas.width, canvas.height))
            return Fail("cannot write " + file.string());
        std::filesystem::path metaFile = file;
        // `+=` appends to the file name itself, giving "crops.png.meta.json"; `/=` would add a
        // path component.
        metaFile += ".meta.json";
        if (!WriteFile(metaFile, meta)) Fail("cannot write " + metaFile.string());
    }

    void Sound(const engine::JsonNode& item) {
        const auto file = Target(item["file"].AsString());
        const float frequency = item["frequency"].AsFloat(440), seconds = item["seconds"].AsFloat(0.2f);
        if (file.empty()) return;
        // The 30 second cap limits a sound to 661500 samples, about 1.3 MB.
        if (frequency <= 0 || seconds <= 0 || seconds > 30) return Fail("bad sound " + item.ToString());
        if (!WriteFile(file, Wav(frequency, seconds))) Fail("cannot write " + file.string());
    }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: farm-placeholders --spec <placeholders.json> --root <name>=<folder> [--root ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Generator generator;
    std::string spec;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--spec" && i + 1 < argc) {
            spec = argv[++i];
        } else if (arg == "--root" && i + 1 < argc) {
            const std::string value = argv[++i];
            const std::size_t eq = value.find('=');
            // Only the first "=" splits, so the folder may contain more of them. An empty root
            // name is refused, and a repeated name keeps its last folder.
            if (eq == std::string::npos || eq == 0) return Usage();
            generator.roots[value.substr(0, eq)] = value.substr(eq + 1);
        } else {
            // Also reached when "--spec" or "--root" is the last argument and has no value.
            return Usage();
        }
    }
    if (spec.empty() || generator.roots.empty()) return Usage();
    std::ifstream in(spec, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const engine::JsonNode list = engine::JsonNode::Parse(text.str());
    // A file that could not be opened leaves `in` failed, so it ends up here together with text
    // that is not a JSON object.
    if (!in || !list.IsObject()) {
        std::fprintf(stderr, "farm-placeholders: %s is not a readable JSON object\n", spec.c_str());
        return 1;
    }
    // Items run in list order, so a later item with the same target file replaces the earlier one.
    for (const auto& item : list["images"]) generator.Image(item.value);
    for (const auto& item : list["sheets"]) generator.Sheet(item.value);
    for (const auto& item : list["sounds"]) generator.Sound(item.value);
    return generator.failures == 0 ? 0 : 1;
}
