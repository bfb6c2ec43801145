#include "tools/art_chef.h"

namespace farm_art {

namespace {

// A white cook's cap: three puffs over a band, with a soft outline so it reads on any ground.
Image Cap() {
    constexpr int SIZE = 56;
    constexpr float K = SIZE / 40.0f;  // laid out on a 40 px grid
    Image c(SIZE, SIZE);
    const Rgba rim = Hex("#9A8C7A");
    const Rgba white = Hex("#FFFFFF");
    const auto p = [](float x, float y) { return Point{x * K, y * K}; };
    for (const float x : {11.0f, 20.0f, 29.0f}) c.FillEllipse(x * K, 15 * K, 10 * K, 10 * K, rim);
    c.FillPolygon({p(7, 22), p(33, 22), p(32, 37), p(8, 37)}, rim);
    for (const float x : {11.0f, 20.0f, 29.0f}) c.FillEllipse(x * K, 15 * K, 8.5f * K, 8.5f * K, white);
    c.FillPolygon({p(9, 22), p(31, 22), p(30, 35), p(10, 35)}, white);
    c.FillPolygon({p(9, 29), p(31, 29), p(30.5f, 31), p(9.5f, 31)}, Hex("#E3DCCF"));
    return c;
}

// A glyph on a disc of the colour (the windows' round buttons).
Image RoundButton(EmojiFont& emoji, const char* glyph, const char* color) {
    constexpr int SIZE = 96;
    Image c(SIZE, SIZE);
    const float m = SIZE / 2.0f;
    const Rgba fill = Hex(color);
    c.FillSoftEllipse(m, m + 4, m - 3, m - 4, {0, 0, 0, 0.3f}, 0.7f);
    c.FillEllipse(m, m, m - 4, m - 4, Shade(fill, 0.45f));
    c.FillEllipse(m, m, m - 9, m - 9, fill);
    c.FillEllipse(m, m - 12, m - 20, m - 30, Shade(fill, 1.25f));
    Centre(c, Glyph(emoji, glyph), m, m + 1, SIZE * 0.54f);
    return c;
}

Image Portrait(EmojiFont& emoji) {
    constexpr int SIZE = 160;
    Image c(SIZE, SIZE);
    c.FillSoftEllipse(SIZE / 2.0f, SIZE / 2.0f + 6, SIZE / 2.0f - 4, SIZE / 2.0f - 6, {0, 0, 0, 0.25f}, 0.7f);
    c.FillEllipse(SIZE / 2.0f, SIZE / 2.0f, SIZE / 2.0f - 6, SIZE / 2.0f - 6, Hex("#FFF3D6"));
    Centre(c, Glyph(emoji, "🧑‍🍳"), SIZE / 2.0f, SIZE / 2.0f, SIZE * 0.78f);
    return c;
}

}  // namespace

std::vector<ChefPicture> DrawChefPictures(EmojiFont& emoji) {
    std::vector<ChefPicture> out;
    out.push_back({"MapObjects/chef_cap", Cap(), 64});
    out.push_back({"Characters/chef", Portrait(emoji), 100});
    out.push_back({"Windows/hint", RoundButton(emoji, "❓", "#F0A030"), 100});
    return out;
}

}  // namespace farm_art
