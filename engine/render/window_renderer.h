#pragma once
// The window's backend: SDL2's accelerated renderer (its software renderer when no
// accelerated one can be made). Textures are uploaded once per texture id and dropped when the
// texture itself is gone. Lightened quads take a second, additive pass of the texture's
// silhouette; grayscale quads draw a grey copy of their texture.
// The window must outlive its renderer.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/draw.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Window;

class WindowRenderer final : public Renderer {
public:
    // nullptr (logged) when the window has no usable renderer.
    static std::unique_ptr<WindowRenderer> Create(Window& window);
    ~WindowRenderer() override;
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    void Render(const DrawList& list) override;
    size_t cachedTextureCount() const { return m_Cache.size(); }

private:
    enum class Variant { Normal, Gray, Silhouette };
    struct Entry {
        std::weak_ptr<const Texture> source;
        SDL_Texture* variants[3] = {nullptr, nullptr, nullptr};
    };
    explicit WindowRenderer(SDL_Renderer* renderer) : m_Renderer(renderer) {}
    SDL_Texture* Get(const std::shared_ptr<const Texture>& texture, Variant variant);
    void DropExpired();

    SDL_Renderer* m_Renderer = nullptr;
    std::unordered_map<std::uint64_t, Entry> m_Cache;
    int m_Frame = 0;
};

}  // namespace engine
