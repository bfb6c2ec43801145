#pragma once
// A backend that draws on the CPU into an offscreen RGBA surface: no display needed (headless
// runs, screenshots, golden-image tests).
//
// Each quad is drawn as two triangles; a pixel is drawn when its centre lies inside (edges
// shared by two triangles are drawn once, by the top-left rule). Axis-aligned quads take a
// faster path with the same coverage. Textures are sampled with bilinear or nearest filtering
// (clamped at the texture's edges) from a premultiplied copy kept per texture, tinted, optionally
// turned to grey and lightened, then blended over the surface with straight alpha. Clip
// rectangles keep the pixels whose centres lie inside them.
//
// Spans are rasterised in fixed point: texel coordinates step by a constant per pixel (16.16),
// bilinear weights have 8 bits and every channel is 8-bit integer arithmetic, so a pixel costs
// no division; only a pixel over a surface that is not opaque takes the exact straight-alpha
// blend. Results agree with exact arithmetic to within 2 of 255 per channel.

#include <cstdint>
#include <memory>
#include <unordered_map>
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

    // A texture's pixels premultiplied by their alpha, packed R, G, B, A from the low byte, with
    // a border of one texel repeating the edges all round (so that sampling near an edge needs no
    // clamping); `wide` holds the same with each channel in 16 bits, for bilinear filtering, made
    // on first use.
    struct Premultiplied {
        std::weak_ptr<const Texture> source;
        int width = 0;  // of the texture, without the border
        int height = 0;
        int stride = 0;  // width + 2
        std::vector<std::uint32_t> texels;
        std::vector<std::uint64_t> wide;
    };
    struct PixelRange {
        int x0, y0, x1, y1;  // half-open
    };

private:
    const Premultiplied* TexelsOf(const std::shared_ptr<const Texture>& texture, bool wide);
    void Fill(const DrawQuad& quad, const PixelRange& range);

    TextureFilter m_Filter;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
    std::unordered_map<std::uint64_t, Premultiplied> m_Textures;
    int m_Frame = 0;
};

}  // namespace engine
