#pragma once
// A backend that draws on the CPU into an offscreen RGBA surface: no display needed (headless
// runs, screenshots, golden-image tests).
//
// Each quad is drawn as two triangles; a pixel is drawn when its centre lies inside (edges
// shared by two triangles are drawn once). Axis-aligned quads take a faster path with the same
// result. Textures are sampled with bilinear or nearest filtering (clamped at the texture's
// edges), tinted, optionally turned to grey and lightened, then blended over the surface with
// straight alpha. Clip rectangles keep the pixels whose centres lie inside them.

#include <cstdint>
#include <vector>

#include "engine/render/draw.h"

namespace engine {

enum class TextureFilter { Nearest, Bilinear };

class SoftwareRenderer final : public Renderer {
public:
    // Largest surface side drawn; a bigger list is drawn at this size (logged).
    static constexpr int MAX_SIZE = 8192;

    explicit SoftwareRenderer(TextureFilter filter = TextureFilter::Bilinear) : m_Filter(filter) {}

    TextureFilter filter() const { return m_Filter; }
    void SetFilter(TextureFilter filter) { m_Filter = filter; }

    // Resizes the surface to the list's size, clears it and draws every quad in order.
    void Render(const DrawList& list) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    struct PixelRange {
        int x0, y0, x1, y1;  // half-open
    };
    void Fill(const DrawQuad& quad, const PixelRange& range);
    void FillAxisAligned(const DrawQuad& quad, const PixelRange& range);
    void FillTriangle(const DrawQuad& quad, const PixelRange& range, const Vector2 p[3], const Vector2 uv[3]);
    void Shade(const DrawQuad& quad, int x, int y, float u, float v);

    TextureFilter m_Filter;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
};

}  // namespace engine
