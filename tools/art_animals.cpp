#include "tools/art_animals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace farm_art {

namespace {

// `g` fitted into a box of `box` pixels (its longer side), bottom-centred at (cx, by).
void PlaceAt(Image& c, const Image& g, float cx, float by, float box) {
    if (g.Empty()) return;
    const float scale = box / static_cast<float>(std::max(g.width, g.height));
    c.Draw(g, cx - static_cast<float>(g.width) * scale / 2, by - static_cast<float>(g.height) * scale, scale);
}

// The fraction of the way along a glyph's width (from its left) and height (from its top) where
// its mouth lies, for an animal facing right.
constexpr float MOUTH_X = 0.92f, MOUTH_Y = 0.4f;

// The picture bilinearly sampled at (x, y) (pixel centres at half units), premultiplied.
Rgba Sample(const Image& g, float x, float y) {
    x -= 0.5f, y -= 0.5f;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    Rgba sum;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int px = ix + i, py = iy + j;
            if (px < 0 || py < 0 || px >= g.width || py >= g.height) continue;
            const Rgba& p = g.At(px, py);
            const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy) * p.a;
            sum.r += p.r * w, sum.g += p.g * w, sum.b += p.b * w, sum.a += w;
        }
    return sum;
}

// The animal with its head lowered by `nod` of its height: the front half above the feet bends
// down and a little forward, the more the higher and the further forward a point lies, so the
// feet stay on the ground and the back end stays as it stands.
void DrawNodding(Image& c, const Image& glyph, const AnimalStage& s, float nod) {
    Image upright(c.width, c.height);
    PlaceAt(upright, glyph, s.footX, s.footY, s.box);
    const float scale = s.box / static_cast<float>(std::max(glyph.width, glyph.height));
    const float w = static_cast<float>(glyph.width) * scale, h = static_cast<float>(glyph.height) * scale;
    const float shoulder = s.footX - w * 0.05f, front = s.footX + w / 2;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float u =
                std::clamp((static_cast<float>(x) + 0.5f - shoulder) / (front - shoulder), 0.0f, 1.0f);
            const float t = std::clamp((s.footY - static_cast<float>(y)) / h, 0.0f, 1.0f);
            const float d = nod * h * u * u * (3 - 2 * u) * t;
            const Rgba p =
                Sample(upright, static_cast<float>(x) + 0.5f - d * 0.2f, static_cast<float>(y) + 0.5f - d);
            if (p.a > 0.002f) c.Blend(x, y, {p.r / p.a, p.g / p.a, p.b / p.a, p.a});
        }
}

// A wooden hay rack on two legs standing on the ground at `by`, its heaped top at `top`, centred
// on `cx`.
void HayRack(Image& c, EmojiFont& emoji, float cx, float by, float top, float width) {
    const Rgba wood = Hex("#8D5A2B");
    const float box = width * 0.3f, leg = width * 0.09f;
    for (const float x : {cx - width * 0.36f, cx + width * 0.3f})
        c.FillPolygon({{x, top + box * 0.5f}, {x + leg, top + box * 0.5f}, {x + leg, by}, {x, by}},
                      Shade(wood, 0.75f));
    PlaceAt(c, Glyph(emoji, "🌾"), cx - width * 0.12f, top + box * 0.6f, width * 0.62f);
    PlaceAt(c, Glyph(emoji, "🌾"), cx + width * 0.16f, top + box * 0.65f, width * 0.55f);
    c.FillPolygon({{cx - width / 2, top + box * 0.3f},
                   {cx + width / 2, top + box * 0.3f},
                   {cx + width * 0.44f, top + box},
                   {cx - width * 0.44f, top + box}},
                  wood);
    c.FillPolygon({{cx - width / 2, top + box * 0.3f},
                   {cx + width / 2, top + box * 0.3f},
                   {cx + width / 2, top + box * 0.42f},
                   {cx - width / 2, top + box * 0.42f}},
                  Shade(wood, 1.25f));
}

// The golden glow under a fair animal.
void FairUnder(Image& c, const AnimalStage& s) {
    c.FillSoftEllipse(s.footX, s.footY - s.box * 0.04f, s.box * 0.58f, s.box * 0.2f,
                      {1.0f, 0.82f, 0.2f, 0.75f}, 0.3f);
}
// The medal on a fair animal's chest (following its lean while it eats) and one of two sets of
// sparkles over its back, picked by `twinkle`.
void FairOver(Image& c, EmojiFont& emoji, const AnimalStage& s, int twinkle, float lean = 0) {
    PlaceAt(c, Glyph(emoji, "🏅"), s.footX + s.box * (0.2f + lean * 0.08f),
            s.footY - s.box * (0.2f - lean * 0.06f), s.box * 0.3f);
    const Image& sparkle = Glyph(emoji, "✨");
    const float spots[2][3][3] = {{{-0.34f, 0.78f, 0.2f}, {0.06f, 0.98f, 0.14f}, {0.38f, 0.7f, 0.12f}},
                                  {{-0.18f, 0.94f, 0.14f}, {0.24f, 0.86f, 0.2f}, {-0.42f, 0.56f, 0.12f}}};
    for (const auto& p : spots[twinkle % 2])
        PlaceAt(c, sparkle, s.footX + p[0] * s.box, s.footY - p[1] * s.box, p[2] * s.box);
}

std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", static_cast<double>(v));
    return buffer;
}

std::string SpriteKeys(const std::vector<std::string>& frames, float step, float length) {
    std::string keys;
    int i = 0;
    for (float t = 0; t < length - 1e-4f; t += step, ++i) {
        if (!keys.empty()) keys += ", ";
        keys += "[" + Number(t) + ", \"" + frames[static_cast<std::size_t>(i) % frames.size()] + "\"]";
    }
    return "{\"path\": \"\", \"type\": \"SpriteRenderer\", \"property\": \"sprite\", \"keys\": [" + keys +
           "]}";
}

}  // namespace

AnimalFrames DrawAnimalFrames(EmojiFont& emoji, const Image& glyph, const AnimalStage& s, bool fair) {
    AnimalFrames out;
    const float scale = glyph.Empty() ? 1 : s.box / static_cast<float>(std::max(glyph.width, glyph.height));
    const float w = static_cast<float>(glyph.width) * scale;
    for (int twinkle = 0; twinkle < (fair ? 2 : 1); ++twinkle) {
        Image c(s.width, s.height);
        if (fair) FairUnder(c, s);
        PlaceAt(c, glyph, s.footX, s.footY, s.box);
        if (fair) FairOver(c, emoji, s, twinkle);
        out.idle.push_back(std::move(c));
    }
    // Eating: the animal bends its head down into a hay rack in front of its mouth; the second
    // frame lifts it half way to chew.
    const float h = static_cast<float>(glyph.height) * scale;
    const float mouthX = s.footX - w / 2 + w * MOUTH_X, mouthY = s.footY - h * (1 - MOUTH_Y);
    const float nod = 0.22f, rackWidth = s.box * 0.42f;
    const float rackTop = mouthY + nod * h * (1 - MOUTH_Y) * 0.8f;
    for (const float lean : {1.0f, 0.45f}) {
        Image c(s.width, s.height);
        if (fair) FairUnder(c, s);
        DrawNodding(c, glyph, s, nod * lean);
        if (fair) FairOver(c, emoji, s, lean > 0.5f ? 0 : 1, lean);
        HayRack(c, emoji, mouthX + rackWidth * 0.3f, s.footY + s.box * 0.04f, rackTop, rackWidth);
        out.eat.push_back(std::move(c));
    }
    return out;
}

std::string IdleClipText(const std::vector<std::string>& frames) {
    return "{\n \"version\": 1,\n \"name\": \"idle\",\n \"wrapMode\": \"loop\",\n"
           " \"curves\": [{\"path\": \"\", \"type\": \"Transform\", \"property\": \"localScale.y\", "
           "\"keys\": [[0, 1], [" +
           Number(IDLE_LENGTH / 2) + ", 1.015], [" + Number(IDLE_LENGTH) +
           ", 1]]}],\n"
           " \"objectCurves\": [" +
           SpriteKeys(frames, IDLE_STEP, IDLE_LENGTH) + "],\n \"length\": " + Number(IDLE_LENGTH) + "\n}\n";
}

std::string EatClipText(const std::vector<std::string>& frames, float length) {
    return "{\n \"version\": 1,\n \"name\": \"eat\",\n \"wrapMode\": \"once\",\n"
           " \"objectCurves\": [" +
           SpriteKeys(frames, EAT_STEP, length) + "],\n \"length\": " + Number(length) + "\n}\n";
}

}  // namespace farm_art
