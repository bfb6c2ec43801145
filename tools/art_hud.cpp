/*
 * Paints the HUD pictures as layered discs, bottom layer first, with shades derived from one hex
 * colour per picture. DrawHudPictures runs two tables of names and colours through Button and
 * Token, then adds the plus. The glyphs come from the caller's emoji font, whose cache lets the
 * tokens share one rendered star.
 */
#include "tools/art_hud.h"

#include <algorithm>
#include <cstdio>

namespace farm_art {

namespace {

// Side lengths in pixels of the square pictures; the insets below are fixed pixels, so changing a
// size also changes the proportions.
constexpr int BUTTON = 128;
constexpr int TOKEN = 96;

// A round button: a soft shadow, a dark rim, a disc of the colour with a lighter top, the glyph.
Image Button(EmojiFont& emoji, const char* glyph, const char* color) {
    Image c(BUTTON, BUTTON);
    const float m = BUTTON / 2.0f;
    const Rgba fill = Hex(color);
    c.FillSoftEllipse(m, m + 6, m - 4, m - 6, {0, 0, 0, 0.35f}, 0.7f);
    // Radius 58 under a fill of radius 52 leaves a rim 6 px wide.
    c.FillEllipse(m, m, m - 6, m - 6, Shade(fill, 0.45f));
    c.FillEllipse(m, m, m - 12, m - 12, fill);
    // The highlight spans y 24 to 72, inside the fill's 12 to 116.
    c.FillEllipse(m, m - 16, m - 26, m - 40, Shade(fill, 1.25f));
    // A missing glyph is reported and the button stays blank, but is still returned.
    Centre(c, Glyph(emoji, glyph), m, m + 2, BUTTON * 0.56f);
    return c;
}

// A token: a coin of its colour with a star.
Image Token(EmojiFont& emoji, const char* color) {
    Image c(TOKEN, TOKEN);
    const float m = TOKEN / 2.0f;
    const Rgba fill = Hex(color);
    // Radii 44, 39 and 28: a 5 px rim, the coin's colour, then a lighter centre.
    c.FillEllipse(m, m, m - 4, m - 4, Shade(fill, 0.5f));
    c.FillEllipse(m, m, m - 9, m - 9, fill);
    c.FillEllipse(m, m, m - 20, m - 20, Shade(fill, 1.2f));
    Centre(c, Glyph(emoji, "⭐"), m, m, TOKEN * 0.42f);
    return c;
}

// The plus of the buy buttons: a green disc with a white cross.
Image Plus() {
    Image c(64, 64);
    c.FillEllipse(32, 32, 30, 30, Hex("#1E6B2A"));
    c.FillEllipse(32, 32, 26, 26, Hex("#4CB848"));
    // Two opaque bars, 36 by 10 px, crossing at the centre (32, 32).
    c.FillPolygon({{27, 14}, {37, 14}, {37, 50}, {27, 50}}, Hex("#FFFFFF"));
    c.FillPolygon({{14, 27}, {50, 27}, {50, 37}, {14, 37}}, Hex("#FFFFFF"));
    return c;
}

}  // namespace

std::vector<HudPicture> DrawHudPictures(EmojiFont& emoji) {
    std::vector<HudPicture> out;
    const struct {
        const char* name;
        const char* glyph;
        const char* color;
    } buttons[] = {
        {"shop", "🛒", "#F0A030"},     {"quests", "📜", "#C8873A"}, {"settings", "⚙️", "#8E9AA6"},
        {"social", "👥", "#4A90D9"},      {"chat", "💬", "#5BBF6A"},   {"inventory", "🎒", "#A0683C"},
        {"home", "🏡", "#E0703A"},        {"toss", "🎯", "#D9534F"},   {"event", "🎉", "#9B59B6"},
        {"salesman", "🧳", "#B8860B"}, {"offer", "🎁", "#E84393"},  {"tokens", "🎟️", "#6C5CE7"},
        {"energy", "⚡", "#F4C20D"},      {"debug", "🔧", "#555555"},
    };
    for (const auto& b : buttons) out.push_back({b.name, Button(emoji, b.glyph, b.color)});
    const struct {
        const char* name;
        const char* color;
    } tokens[] = {{"token_white", "#E8EEF2"},
                  {"token_green", "#3FAE4A"},
                  {"token_yellow", "#F2C230"},
                  {"token_blue", "#3478D6"},
                  {"token_gold", "#D4A017"}};
    for (const auto& t : tokens) out.push_back({t.name, Token(emoji, t.color)});
    out.push_back({"plus", Plus()});
    return out;
}

}  // namespace farm_art
