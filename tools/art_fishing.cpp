#include "tools/art_fishing.h"

#include <cmath>

namespace farm_art {

namespace {

constexpr float PI = 3.14159265f;

// A floating leaf: a round pad with a wedge cut to its centre, a darker rim and light veins.
Image Leaf() {
    Image c(72, 48);
    const float cx = 36, cy = 24, rx = 32, ry = 19;
    std::vector<Point> pad, inner;
    // The wedge opens towards the lower right, between these angles.
    const float from = 0.35f, to = 0.85f;
    pad.push_back({cx, cy});
    inner.push_back({cx, cy});
    for (int i = 0; i <= 40; ++i) {
        const float a = to + (2 * PI - (to - from)) * static_cast<float>(i) / 40;
        pad.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
        inner.push_back({cx + std::cos(a) * (rx - 3), cy + std::sin(a) * (ry - 2.5f)});
    }
    c.FillSoftEllipse(cx + 2, cy + 3, rx, ry, {0, 0.1f, 0.2f, 0.25f}, 0.7f);
    c.FillPolygon(pad, Hex("#2E7D32"));
    c.FillPolygon(inner, Hex("#66BB6A"));
    for (int v = 0; v < 5; ++v) {
        const float a = to + 0.6f + static_cast<float>(v) * 1.0f;
        const float ex = cx + std::cos(a) * (rx - 6), ey = cy + std::sin(a) * (ry - 5);
        const float nx = -std::sin(a) * 0.9f, ny = std::cos(a) * 0.6f;
        c.FillPolygon({{cx + nx, cy + ny}, {ex, ey}, {cx - nx, cy - ny}}, Hex("#A5D6A7"));
    }
    return c;
}

// The bob: a red cap over a white belly with a dark band, a short stick on top and ripples.
Image Bob() {
    Image c(56, 64);
    c.FillSoftEllipse(28, 54, 24, 6, {0.85f, 0.95f, 1, 0.6f}, 0.6f);
    c.FillEllipse(28, 54, 18, 4, {0.55f, 0.8f, 0.95f, 0.55f});
    c.FillPolygon({{27, 6}, {29, 6}, {29, 22}, {27, 22}}, Hex("#3E2723"));
    c.FillEllipse(28, 40, 13, 13, Hex("#FAFAFA"));
    std::vector<Point> cap;
    for (int i = 0; i <= 24; ++i) {
        const float a = PI + PI * static_cast<float>(i) / 24;
        cap.push_back({28 + std::cos(a) * 13, 38 + std::sin(a) * 14});
    }
    c.FillPolygon(cap, Hex("#E53935"));
    c.FillPolygon({{15, 37}, {41, 37}, {41, 40}, {15, 40}}, Hex("#263238"));
    c.FillEllipse(23, 30, 3.5f, 3, {1, 1, 1, 0.7f});
    return c;
}

// The paper boat: a folded white hull with a centre peak, shaded on one side, on a ripple.
Image PaperBoat() {
    Image c(96, 64);
    c.FillSoftEllipse(48, 55, 42, 7, {0.85f, 0.95f, 1, 0.6f}, 0.6f);
    c.FillPolygon({{8, 36}, {88, 36}, {74, 54}, {22, 54}}, Hex("#ECEFF1"));
    c.FillPolygon({{48, 36}, {88, 36}, {74, 54}, {48, 54}}, Hex("#CFD8DC"));
    c.FillPolygon({{26, 36}, {48, 6}, {48, 36}}, Hex("#FFFFFF"));
    c.FillPolygon({{48, 6}, {70, 36}, {48, 36}}, Hex("#B0BEC5"));
    c.FillPolygon({{8, 36}, {88, 36}, {88, 38}, {8, 38}}, Hex("#90A4AE"));
    return c;
}

}  // namespace

std::vector<FishingPicture> DrawFishingPictures() {
    std::vector<FishingPicture> out;
    out.push_back({"leaf", Leaf()});
    out.push_back({"bob", Bob()});
    out.push_back({"paper_boat", PaperBoat()});
    return out;
}

}  // namespace farm_art
