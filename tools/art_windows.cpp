#include "tools/art_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace farm_art {

namespace {

constexpr int BUTTON = 96;
constexpr int MARK = 72;

// A round button: a dark rim, a disc of the colour with a lighter top, the glyph.
Image Button(EmojiFont& emoji, const char* glyph, const char* color) {
    Image c(BUTTON, BUTTON);
    const float m = BUTTON / 2.0f;
    const Rgba fill = Hex(color);
    c.FillSoftEllipse(m, m + 4, m - 3, m - 4, {0, 0, 0, 0.3f}, 0.7f);
    c.FillEllipse(m, m, m - 4, m - 4, Shade(fill, 0.45f));
    c.FillEllipse(m, m, m - 9, m - 9, fill);
    c.FillEllipse(m, m - 12, m - 20, m - 30, Shade(fill, 1.25f));
    Centre(c, Glyph(emoji, glyph), m, m + 1, BUTTON * 0.54f);
    return c;
}

// A bare glyph.
Image Mark(EmojiFont& emoji, const char* glyph, int size) {
    Image c(size, size);
    Centre(c, Glyph(emoji, glyph), size / 2.0f, size / 2.0f, static_cast<float>(size) * 0.92f);
    return c;
}

// A flag mark of the flag's own colour.
Image Flag(EmojiFont& emoji, const char* color) {
    return Tinted(Mark(emoji, "🚩", MARK), Hex(color), 0.8f);
}

// A band of the dial between two radii and two angles (degrees from the right, counter-clockwise),
// around (cx, cy).
void Band(Image& c, float cx, float cy, float inner, float outer, float from, float to, Rgba color) {
    constexpr float DEG = 3.14159265f / 180;
    std::vector<Point> outline;
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float a = (from + (to - from) * static_cast<float>(i) / steps) * DEG;
        outline.push_back({cx + outer * std::cos(a), cy - outer * std::sin(a)});
    }
    for (int i = steps; i >= 0; --i) {
        const float a = (from + (to - from) * static_cast<float>(i) / steps) * DEG;
        outline.push_back({cx + inner * std::cos(a), cy - inner * std::sin(a)});
    }
    c.FillPolygon(outline, color);
}

// The capacity gauge's dial: a half disc whose band runs from green (empty, left) through yellow
// to red (full, right); the needle turns over it about the middle of its lower edge.
Image Dial() {
    constexpr int W = 300, H = 168;
    Image c(W, H);
    const float cx = W / 2.0f, cy = H - 12.0f;
    Band(c, cx, cy, 0, 146, 0, 180, Hex("#8B5A2B"));
    Band(c, cx, cy, 0, 138, 0, 180, Hex("#FFF4D6"));
    const Rgba green = Hex("#4CB848"), yellow = Hex("#F2C230"), red = Hex("#D9534F");
    constexpr int SEGMENTS = 18;
    for (int i = 0; i < SEGMENTS; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / SEGMENTS;
        const Rgba color = t < 0.5f ? Mix(green, yellow, t * 2) : Mix(yellow, red, (t - 0.5f) * 2);
        const float from = 170 - 160 * static_cast<float>(i) / SEGMENTS;
        const float to = 170 - 160 * static_cast<float>(i + 1) / SEGMENTS;
        Band(c, cx, cy, 92, 128, to, from, color);
    }
    for (int tick = 0; tick <= 4; ++tick) {
        const float a = 170 - 40.0f * static_cast<float>(tick);
        Band(c, cx, cy, 80, 92, a - 1.2f, a + 1.2f, Hex("#5A3A1E"));
    }
    return c;
}

// The gauge's needle, upright, turning about the hub at its foot.
Image Needle() {
    constexpr int W = 24, H = 132;
    Image c(W, H);
    const float m = W / 2.0f;
    c.FillPolygon({{m, 2}, {m + 5, H - 14.0f}, {m - 5, H - 14.0f}}, Hex("#7B1F16"));
    c.FillPolygon({{m, 6}, {m + 3, H - 16.0f}, {m - 3, H - 16.0f}}, Hex("#C0392B"));
    c.FillEllipse(m, H - 12.0f, 10, 10, Hex("#5A3A1E"));
    c.FillEllipse(m, H - 12.0f, 5, 5, Hex("#D9C49A"));
    return c;
}

}  // namespace

std::vector<WindowPicture> DrawWindowIcons(EmojiFont& emoji) {
    std::vector<WindowPicture> out;
    // The production upgrade window's Time effect.
    out.push_back({"production_upgrade_time", Mark(emoji, "⏱️", BUTTON)});
    return out;
}

std::vector<WindowPicture> DrawWindowPictures(EmojiFont& emoji) {
    std::vector<WindowPicture> out;
    out.push_back({"close", Button(emoji, "✖️", "#D9534F")});
    out.push_back({"forward", Button(emoji, "▶️", "#4CB848")});
    out.push_back({"backward", Button(emoji, "◀️", "#4CB848")});
    out.push_back({"upgrade", Button(emoji, "⏫", "#6C5CE7")});
    out.push_back({"lock", Mark(emoji, "🔒", MARK)});
    out.push_back({"done", Mark(emoji, "✅", MARK)});
    out.push_back({"timer", Mark(emoji, "⏳", MARK)});
    out.push_back({"sparkle", Mark(emoji, "✨", MARK)});
    out.push_back({"arrow", Mark(emoji, "👉", BUTTON)});
    out.push_back({"storage", Mark(emoji, "📦", BUTTON)});
    out.push_back({"flag_yellow", Flag(emoji, "#F2C230")});
    out.push_back({"flag_violet", Flag(emoji, "#8E44AD")});
    out.push_back({"flag_blue", Flag(emoji, "#3478D6")});
    // The animal house window: an empty stall that takes one more animal.
    out.push_back({"add_slot", Button(emoji, "➕", "#E0B060")});
    out.push_back({"dial", Dial()});
    out.push_back({"needle", Needle()});
    return out;
}

}  // namespace farm_art
