#include "tools/art_radial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace farm_art {

namespace {

constexpr float PI = 3.14159265f;

// The upper half of a ring between two radii, centred on the bottom edge of the picture.
std::vector<Point> HalfRing(float cx, float cy, float inner, float outer, int steps) {
    std::vector<Point> outline;
    for (int i = 0; i <= steps; ++i) {
        const float a = PI * static_cast<float>(i) / static_cast<float>(steps);
        outline.push_back({cx + std::cos(a) * outer, cy - std::sin(a) * outer});
    }
    for (int i = steps; i >= 0; --i) {
        const float a = PI * static_cast<float>(i) / static_cast<float>(steps);
        outline.push_back({cx + std::cos(a) * inner, cy - std::sin(a) * inner});
    }
    return outline;
}

// A rectangle with rounded corners of radius r.
std::vector<Point> RoundedRect(float x0, float y0, float x1, float y1, float r) {
    std::vector<Point> outline;
    const struct {
        float cx, cy, from;
    } corners[] = {
        {x1 - r, y0 + r, -PI / 2}, {x1 - r, y1 - r, 0}, {x0 + r, y1 - r, PI / 2}, {x0 + r, y0 + r, PI}};
    for (const auto& c : corners)
        for (int i = 0; i <= 8; ++i) {
            const float a = c.from + PI / 2 * static_cast<float>(i) / 8;
            outline.push_back({c.cx + std::cos(a) * r, c.cy + std::sin(a) * r});
        }
    return outline;
}

// The fan behind the items: a soft wooden band under both rings.
Image Ring() {
    Image c(340, 190);
    const float cx = 170, cy = 186;
    c.FillPolygon(HalfRing(cx, cy, 58, 168, 48), {0.23f, 0.14f, 0.06f, 0.30f});
    c.FillPolygon(HalfRing(cx, cy, 64, 162, 48), {0.96f, 0.86f, 0.62f, 0.55f});
    return c;
}

// One item's slot: a cream disc with a brown rim and a light top.
Image Slot() {
    Image c(100, 100);
    c.FillSoftEllipse(50, 54, 47, 45, {0, 0, 0, 0.30f}, 0.75f);
    c.FillEllipse(50, 50, 46, 46, Hex("#7A4A22"));
    c.FillEllipse(50, 50, 41, 41, Hex("#FFF3D2"));
    c.FillEllipse(50, 40, 30, 20, Hex("#FFFBEE"));
    return c;
}

// The panel under the object: a dark, rounded, slightly transparent board with a light edge.
Image Panel() {
    Image c(220, 110);
    c.FillPolygon(RoundedRect(0, 0, 220, 110, 22), {0.96f, 0.86f, 0.62f, 0.9f});
    c.FillPolygon(RoundedRect(4, 4, 216, 106, 19), {0.36f, 0.22f, 0.10f, 0.88f});
    return c;
}

// The help button: a blue disc with two shaking hands.
Image Help(EmojiFont& emoji) {
    Image c(96, 96);
    c.FillSoftEllipse(48, 52, 45, 43, {0, 0, 0, 0.35f}, 0.7f);
    c.FillEllipse(48, 48, 44, 44, Hex("#1F4F8A"));
    c.FillEllipse(48, 48, 39, 39, Hex("#4A90D9"));
    const Image& g = emoji.Glyph("🤝");
    if (g.Empty()) {
        std::fprintf(stderr, "farm-art: the emoji font has no picture for the help button\n");
        return c;
    }
    const float scale = 54.0f / static_cast<float>(std::max(g.width, g.height));
    c.Draw(g, 48 - static_cast<float>(g.width) * scale / 2, 48 - static_cast<float>(g.height) * scale / 2,
           scale);
    return c;
}

}  // namespace

std::vector<RadialPicture> DrawRadialPictures(EmojiFont& emoji) {
    std::vector<RadialPicture> out;
    out.push_back({"ring", Ring()});
    out.push_back({"slot", Slot()});
    out.push_back({"panel", Panel()});
    out.push_back({"help", Help(emoji)});
    return out;
}

}  // namespace farm_art
