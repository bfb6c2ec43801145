#pragma once
// What the world and the UI hand to a renderer each frame: a list of textured quads in screen
// pixels (origin top-left, y down), already in drawing order, each with its clip rectangle, plus
// the text runs they came from (kept for the recording renderer and tests).
//
// Producers: the sprite world (sorted by sorting layer, order in layer and creation sequence,
// then transformed by the camera) and every canvas (by sort order, then hierarchy order).
// Consumers: the window renderer (SDL2), the software renderer (offscreen surface, PNG) and the
// recording renderer (tests).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Decoded pixels, RGBA 8 bits per channel, rows top to bottom. Immutable once made; backends
// cache their own copies (GPU textures) by `id`.
struct Texture {
    std::uint64_t id = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::string name;

    static std::shared_ptr<Texture> Create(int width, int height, std::vector<std::uint8_t> rgba,
                                           std::string name = {});
};

enum class DrawMaterial : std::uint8_t { Default, Grayscale };

struct DrawQuad {
    std::shared_ptr<const Texture> texture;  // none: a solid quad of `color`
    Rect uv{0, 0, 1, 1};                     // normalised texture rectangle (0..1, v down)
    Vector2 corners[4];                      // screen pixels: top-left, top-right, bottom-right, bottom-left
    Color color = Color::White();
    std::optional<Rect> clip;                // screen pixels; nothing outside it is drawn
    DrawMaterial material = DrawMaterial::Default;
    std::int32_t sortingLayer = 0;           // kept for inspection; the list is already ordered
    std::int32_t sortingOrder = 0;
    std::int64_t sourceId = 0;               // instance id of the producing object (tests)
};

struct DrawText {
    std::string text;
    std::string font;
    int size = 0;
    Rect rect;                 // screen pixels
    Color color = Color::White();
    std::optional<Rect> clip;
    std::int64_t sourceId = 0;
};

struct DrawList {
    Color clearColor = Color::Black();
    int width = 0;
    int height = 0;
    std::vector<DrawQuad> quads;
    std::vector<DrawText> texts;
    void Clear() {
        quads.clear();
        texts.clear();
    }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws one frame's list.
    virtual void Render(const DrawList& list) = 0;
    // The last frame's pixels (RGBA, rows top to bottom) where the backend can read them back.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) { return false; }
};

}  // namespace engine
