/*
 * Draws a DrawList through SDL's geometry calls and keeps the SDL textures this takes. Render
 * walks the quads in list order, gets a texture variant for each textured one from Get, and
 * gathers neighbours with equal texture and clip into one batch. A change of either sends the
 * batch first, which preserves the draw order. Cache entries only watch their source textures, and
 * Render calls DropExpired at intervals to free the copies whose source is gone.
 */
#include "engine/render/window_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/sdl_library.h"
#include "engine/render/window.h"

namespace engine {
namespace {
std::uint8_t ToByte(float v) {
    // Clamping comes first, since a value outside 0 to 1 would not fit a byte: 0.5 gives 128 and
    // 1.7 gives 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
int FirstPixel(float lo) {
    return static_cast<int>(std::ceil(lo - 0.5f));
}
constexpr int EVICT_EVERY_FRAMES = 120;
// A renderer exists only on a window, which opened SDL.
const sdl::Core& Sdl() {
    return *sdl::LoadedCore();
}
}  // namespace

std::unique_ptr<WindowRenderer> WindowRenderer::Create(Window& window) {
    SDL_Renderer* r = Sdl().SDL_CreateRenderer(window.handle(), -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        Log::Warning("WindowRenderer: no accelerated renderer (", Sdl().SDL_GetError(),
                     "); using SDL's software renderer");
        r = Sdl().SDL_CreateRenderer(window.handle(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        Log::Error("WindowRenderer: cannot create a renderer: ", Sdl().SDL_GetError());
        return nullptr;
    }
    // This mode applies to untextured quads; textures carry their own, set in Get.
    Sdl().SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // SDL reads this hint when a texture is created, so it has to be set before the first Get.
    Sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(r));
}

WindowRenderer::~WindowRenderer() {
    // Textures go before the renderer, because SDL_DestroyRenderer frees those it still has and
    // would leave the cached pointers dangling.
    for (auto& [id, entry] : m_Cache)
        for (SDL_Texture* t : entry.variants)
            if (t) Sdl().SDL_DestroyTexture(t);
    if (m_Renderer) Sdl().SDL_DestroyRenderer(m_Renderer);
}

void WindowRenderer::DropExpired() {
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it->second.source.expired()) {
            for (SDL_Texture* t : it->second.variants)
                if (t) Sdl().SDL_DestroyTexture(t);
            // erase returns the next entry, so the iterator advances by itself only in the other
            // branch.
            it = m_Cache.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* WindowRenderer::Get(const std::shared_ptr<const Texture>& texture, Variant variant) {
    // The upload below reads width * height * 4 bytes, so a buffer of any other size is refused: a
    // 2x3 picture needs exactly 24.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba().size() != static_cast<size_t>(texture->width) * texture->height * 4)
        return nullptr;
    Entry& entry = m_Cache[texture->id];
    // A new entry's weak pointer is empty and counts as expired, so it is linked to its source
    // here without keeping that texture alive.
    if (entry.source.expired()) entry.source = texture;
    // A reference into the cache: the upload below fills the entry directly, and after a failure
    // it stays null, so the next call tries again.
    SDL_Texture*& slot = entry.variants[static_cast<int>(variant)];
    if (slot) return slot;

    std::vector<std::uint8_t> pixels;
    // The normal variant uploads straight from the source; only the other two need a changed copy.
    const std::vector<std::uint8_t>* data = &texture->rgba();
    if (variant != Variant::Normal) {
        pixels = texture->rgba();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (variant == Variant::Silhouette) {
                // White with the alpha kept lets the vertex colour alone decide what the additive
                // pass adds.
                pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
            } else {
                // A weighted grey: (200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2, stored as 124.
                // The min guards against float rounding above 255.
                const float g = 0.299f * pixels[i] + 0.587f * pixels[i + 1] + 0.114f * pixels[i + 2];
                pixels[i] = pixels[i + 1] = pixels[i + 2] =
                    static_cast<std::uint8_t>(std::lround(std::min(g, 255.0f)));
            }
        }
        data = &pixels;
    }
    slot = Sdl().SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   texture->width, texture->height);
    if (!slot) {
        Log::Warning("WindowRenderer: cannot upload texture '", texture->name, "': ", Sdl().SDL_GetError());
        return nullptr;
    }
    Sdl().SDL_UpdateTexture(slot, nullptr, data->data(), texture->width * 4);
    Sdl().SDL_SetTextureBlendMode(slot,
                                  variant == Variant::Silhouette ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    return slot;
}

void WindowRenderer::Render(const DrawList& list) {
    // The counter is raised before the test, so the first sweep comes on frame 120.
    if (++m_Frame % EVICT_EVERY_FRAMES == 0) DropExpired();
    Sdl().SDL_SetRenderDrawColor(m_Renderer, ToByte(list.clearColor.r), ToByte(list.clearColor.g),
                                 ToByte(list.clearColor.b), ToByte(list.clearColor.a));
    Sdl().SDL_RenderSetClipRect(m_Renderer, nullptr);
    Sdl().SDL_RenderClear(m_Renderer);

    // Consecutive quads with the same texture and clip go in one call.
    std::vector<SDL_Vertex> batch;
    SDL_Texture* batchTexture = nullptr;
    std::optional<SDL_Rect> batchClip;
    auto flush = [&] {
        if (batch.empty()) return;
        if (batchClip) {
            Sdl().SDL_RenderSetClipRect(m_Renderer, &*batchClip);
        } else {
            Sdl().SDL_RenderSetClipRect(m_Renderer, nullptr);
        }
        Sdl().SDL_RenderGeometry(m_Renderer, batchTexture, batch.data(), static_cast<int>(batch.size()),
                                 nullptr, 0);
        batch.clear();
    };
    auto sameClip = [](const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
    };
    auto add = [&](SDL_Texture* texture, const std::optional<SDL_Rect>& clip, const DrawQuad& q,
                   const SDL_Color& c) {
        // The batch starts with no texture and no clip, so a plain first quad joins it directly.
        if (texture != batchTexture || !sameClip(clip, batchClip)) {
            flush();
            batchTexture = texture;
            batchClip = clip;
        }
        Vector2 uv[4];
        if (q.cornerUv) {
            for (int i = 0; i < 4; ++i) uv[i] = (*q.cornerUv)[static_cast<size_t>(i)];
        } else {
            uv[0] = {q.uv.xMin(), q.uv.yMin()};
            uv[1] = {q.uv.xMax(), q.uv.yMin()};
            uv[2] = {q.uv.xMax(), q.uv.yMax()};
            uv[3] = {q.uv.xMin(), q.uv.yMax()};
        }
        // Two triangles share the diagonal from corner 0 to 2; without an index list, each quad
        // takes six vertices.
        for (int i : {0, 1, 2, 0, 2, 3})
            batch.push_back({{q.corners[i].x, q.corners[i].y}, c, {uv[i].x, uv[i].y}});
    };

    for (const DrawQuad& q : list.quads) {
        if (q.color.a <= 0) continue;
        std::optional<SDL_Rect> clip;
        if (q.clip) {
            // A clip from 10.2 to 20.7 covers pixels 10 to 20: x0 is 10, x1 is 21 and the width
            // 11.
            const int x0 = FirstPixel(q.clip->xMin()), y0 = FirstPixel(q.clip->yMin());
            const int x1 = FirstPixel(q.clip->xMax()), y1 = FirstPixel(q.clip->yMax());
            if (x1 <= x0 || y1 <= y0) continue;  // an empty clip draws nothing
            clip = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        }
        const float la = std::clamp(q.lighten.a, 0.0f, 1.0f);
        if (!q.texture) {
            // Without a texture the final colour is known here, so one pass is enough: 0.2
            // lightened toward 1 by 0.5 gives 0.6.
            const Color c{q.color.r + (q.lighten.r - q.color.r) * la,
                          q.color.g + (q.lighten.g - q.color.g) * la,
                          q.color.b + (q.lighten.b - q.color.b) * la, q.color.a};
            add(nullptr, clip, q, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
            continue;
        }
        SDL_Texture* texture =
            Get(q.texture, q.material == DrawMaterial::Grayscale ? Variant::Gray : Variant::Normal);
        if (!texture) continue;
        // The first pass is dimmed to make room for the second. With a white tint, a texel of 0.4
        // lightened toward 1 by 0.25 gives 0.4 * 0.75 + 0.25 = 0.55.
        const float keep = 1 - la;
        add(texture, clip, q,
            {ToByte(q.color.r * keep), ToByte(q.color.g * keep), ToByte(q.color.b * keep),
             ToByte(q.color.a)});
        if (la > 0) {
            // Adds lighten.rgb * lighten.a where the texture is opaque: together with the first
            // pass the colour moves toward lighten.rgb by lighten.a.
            if (SDL_Texture* silhouette = Get(q.texture, Variant::Silhouette))
                add(silhouette, clip, q,
                    {ToByte(q.lighten.r * la), ToByte(q.lighten.g * la), ToByte(q.lighten.b * la),
                     ToByte(q.color.a)});
        }
    }
    // Batches are otherwise sent only when a differing quad follows, so the last one needs this
    // call.
    flush();
    Sdl().SDL_RenderSetClipRect(m_Renderer, nullptr);
    Sdl().SDL_RenderPresent(m_Renderer);
}

}  // namespace engine
