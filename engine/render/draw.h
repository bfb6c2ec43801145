#pragma once
// What the world and the UI hand to a renderer each frame: a list of textured quads in screen
// pixels (origin top-left, y down), already in drawing order, each with its clip rectangle, plus
// the text runs they came from (kept for the recording renderer and tests).
//
// Producers: the sprite world (sorted by sorting layer, order in layer and creation sequence,
// then transformed by the camera) and every canvas (by sort order, then hierarchy order).
// Consumers: the window renderer (SDL2), the software renderer (offscreen surface, PNG) and the
// recording renderer (tests).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Where the pixels of a texture handed out before its decode finished come from. Await is called
// once, on the main thread, and blocks until the decode is over; it gives the pixels, or false and
// what went wrong.
class PendingPixels {
public:
    virtual ~PendingPixels() = default;
    virtual bool Await(std::vector<std::uint8_t>& rgba, std::string& error) = 0;
};

// Decoded pixels, RGBA 8 bits per channel, rows top to bottom. Immutable once made; backends
// cache their own copies (GPU textures) by `id`. A texture may be made before its pixels exist
// (decoded on a worker): its size is known at once and the first read of its pixels waits for
// them. Pixels are read on the main thread only.
struct Texture {
    // Largest width or height accepted; anything bigger is refused as malformed.
    static constexpr int MAX_SIZE = 16384;

    std::uint64_t id = 0;  // unique for the run of the process, never 0
    int width = 0;
    int height = 0;
    std::string name;

    // width * height * 4 bytes. Waits for pixels still being decoded; pixels that failed to
    // decode are logged once and read as transparent.
    const std::vector<std::uint8_t>& rgba() const;
    // Moves the pixels out (as rgba() would read them); the texture holds none afterwards.
    std::vector<std::uint8_t> TakePixels();
    // Whether the pixels are still to come (the next read waits for them).
    bool pending() const { return m_Pending != nullptr; }

    // Takes `rgba` (width * height * 4 bytes). A size that does not match the pixels, or a width
    // or height outside 1..MAX_SIZE, is logged and gives nullptr.
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<std::uint8_t> rgba,
                                           std::string name = {});
    // A texture whose pixels `pixels` delivers when they are first read; the size as in Create.
    static std::shared_ptr<Texture> CreatePending(int width, int height,
                                                  std::shared_ptr<PendingPixels> pixels,
                                                  std::string name = {});
    // Decodes an image file held in memory (PNG, JPEG and the other formats of SDL2_image).
    // Bytes that do not decode are logged and give nullptr.
    static std::shared_ptr<Texture> Decode(const std::uint8_t* bytes, std::size_t size,
                                           std::string name = {});
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, std::string name = {}) {
        return Decode(bytes.data(), bytes.size(), std::move(name));
    }

private:
    void AwaitPixels() const;

    mutable std::vector<std::uint8_t> m_Rgba;
    mutable std::shared_ptr<PendingPixels> m_Pending;
};

enum class DrawMaterial : std::uint8_t { Default, Grayscale };

struct DrawQuad {
    std::shared_ptr<const Texture> texture;  // none: a solid quad of `color`
    Rect uv{0, 0, 1, 1};                     // normalised texture rectangle (0..1, v down)
    // Screen pixels of the points that take the uv rectangle's top-left, top-right, bottom-right
    // and bottom-left. For an unrotated, unflipped quad these are the screen corners in that
    // order; a mirrored or rotated quad keeps the uv order and moves the points. The quad is
    // drawn as the triangles (0, 1, 2) and (0, 2, 3), so a triangle repeats its last point.
    Vector2 corners[4];
    // Per-point texture coordinates (normalised, v down) in place of `uv`: mesh triangles.
    std::optional<std::array<Vector2, 4>> cornerUv;
    Color color = Color::White();  // multiplies the texture (straight alpha)
    // After tinting, each pixel moves toward lighten's colour by lighten.a (0: unchanged).
    Color lighten{1, 1, 1, 0};
    std::optional<Rect> clip;  // screen pixels; nothing outside it is drawn
    DrawMaterial material = DrawMaterial::Default;
    std::int32_t sortingLayer = 0;  // kept for inspection; the list is already ordered
    std::int32_t sortingOrder = 0;
    std::int64_t sourceId = 0;  // instance id of the producing object (tests)
};

struct DrawText {
    std::string text;
    std::string font;
    int size = 0;
    Rect rect;  // screen pixels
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
