#include "tools/art_windows.h"

#include <algorithm>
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

}  // namespace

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
    return out;
}

}  // namespace farm_art
