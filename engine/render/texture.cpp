/*
 * Makes textures from raw RGBA bytes, from pixels that arrive later or from an encoded picture,
 * and hands their pixels out. Decode reads PNG through DecodePng and other formats through
 * SDL2_image, and both paths end in Create. A pending texture has its id and size at once, while
 * its pixels are waited for when rgba() or TakePixels() first asks for them.
 */
#include <atomic>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl_library.h"
#include "engine/render/draw.h"
#include "engine/render/png.h"

namespace engine {
namespace {
// Incremented before use, so the first id is 1; being atomic, it gives different ids to textures
// made on different threads.
std::atomic<std::uint64_t> g_NextTextureId{0};
}

namespace {
bool SizeAccepted(int width, int height, const std::string& name) {
    if (width < 1 || height < 1 || width > Texture::MAX_SIZE || height > Texture::MAX_SIZE) {
        Log::Error("Texture '", name, "': size ", width, "x", height, " refused");
        return false;
    }
    return true;
}

// Widened before multiplying: 32768 by 16384 pixels already take 2^31 bytes, one more than a
// 32-bit int can hold.
std::size_t ByteSize(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}
}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<std::uint8_t> rgba,
                                         std::string name) {
    if (!SizeAccepted(width, height, name)) return nullptr;
    const size_t expected = ByteSize(width, height);
    // The exact match lets readers find a row from the width and height alone.
    if (rgba.size() != expected) {
        Log::Error("Texture '", name, "': ", rgba.size(), " bytes for ", width, "x", height, " (", expected,
                   " expected)");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->id = ++g_NextTextureId;
    texture->width = width;
    texture->height = height;
    texture->m_Rgba = std::move(rgba);
    texture->name = std::move(name);
    return texture;
}

std::shared_ptr<Texture> Texture::CreatePending(int width, int height, std::shared_ptr<PendingPixels> pixels,
                                                std::string name) {
    if (!pixels || !SizeAccepted(width, height, name)) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->id = ++g_NextTextureId;
    texture->width = width;
    texture->height = height;
    texture->m_Pending = std::move(pixels);
    texture->name = std::move(name);
    return texture;
}

void Texture::AwaitPixels() const {
    // Taken out of the member first, so the wait happens once whatever its result, and the
    // texture's hold on the source ends with this function.
    const std::shared_ptr<PendingPixels> pending = std::move(m_Pending);
    m_Pending.reset();
    std::string error;
    const bool ok = pending->Await(m_Rgba, error);
    const std::size_t expected = ByteSize(width, height);
    if (ok && m_Rgba.size() == expected) return;
    // A wrong byte count is handled like a failed decode, because readers index the pixels by the
    // texture's size and would run past a short buffer.
    if (ok) error = std::to_string(m_Rgba.size()) + " bytes for " + std::to_string(expected);
    // The texture is already in use at its size: its pixels stay transparent.
    Log::Warning("Texture '", name, "': not a readable image (", error, "); left transparent");
    m_Rgba.assign(expected, 0);
}

const std::vector<std::uint8_t>& Texture::rgba() const {
    if (m_Pending) AwaitPixels();
    return m_Rgba;
}

std::vector<std::uint8_t> Texture::TakePixels() {
    if (m_Pending) AwaitPixels();
    std::vector<std::uint8_t> pixels;
    // The swap leaves m_Rgba empty without a copy. The texture keeps its id and size, but rgba()
    // returns no bytes from then on.
    pixels.swap(m_Rgba);
    return pixels;
}

std::shared_ptr<Texture> Texture::Decode(const std::uint8_t* bytes, std::size_t size, std::string name) {
    // The upper limit is there because SDL takes the length as an int further down.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Warning("Texture '", name, "': no image bytes");
        return nullptr;
    }
    if (IsPng(bytes, size)) {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        std::string error;
        if (!DecodePng(bytes, size, rgba, width, height, error)) {
            Log::Warning("Texture '", name, "': not a readable image (", error, ")");
            return nullptr;
        }
        return Create(width, height, std::move(rgba), std::move(name));
    }
    // The other formats (JPEG and the rest) go through SDL2_image, opened on the first such picture.
    const sdl::Core* sdl = sdl::OpenCore();
    const sdl::Image* img = sdl ? sdl::OpenImage() : nullptr;
    if (!img) {
        Log::Warning("Texture '", name, "': not a readable image (no decoder for pictures other than PNG)");
        return nullptr;
    }
    // The stream reads from `bytes` itself, so the buffer has to stay alive until the picture is
    // loaded.
    SDL_RWops* rw = sdl->SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        Log::Warning("Texture '", name, "': ", sdl->SDL_GetError());
        return nullptr;
    }
    // The 1 tells SDL2_image to close the stream, on failure as well, so it is not released here.
    SDL_Surface* decoded = img->IMG_Load_RW(rw, 1);
    if (!decoded) {
        Log::Warning("Texture '", name, "': not a readable image (", sdl->SDL_GetError(), ")");
        return nullptr;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A in memory on any byte order, as Create's
    // callers supply them.
    SDL_Surface* surface = sdl->SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so the failure path has nothing left to release.
    sdl->SDL_FreeSurface(decoded);
    if (!surface) {
        Log::Warning("Texture '", name, "': cannot convert to RGBA (", sdl->SDL_GetError(), ")");
        return nullptr;
    }
    std::shared_ptr<Texture> texture;
    if (surface->w >= 1 && surface->h >= 1 && surface->w <= MAX_SIZE && surface->h <= MAX_SIZE) {
        const size_t row = static_cast<size_t>(surface->w) * 4;
        std::vector<std::uint8_t> rgba(row * static_cast<size_t>(surface->h));
        sdl->SDL_LockSurface(surface);
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        // Copied row by row since the pitch may include padding: 3 pixels take 12 bytes, and with
        // a pitch of 16 the last 4 are skipped.
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(rgba.data() + row * static_cast<size_t>(y),
                        pixels + static_cast<size_t>(surface->pitch) * y, row);
        sdl->SDL_UnlockSurface(surface);
        texture = Create(surface->w, surface->h, std::move(rgba), std::move(name));
    } else {
        Log::Warning("Texture '", name, "': size ", surface->w, "x", surface->h, " refused");
    }
    // Reached from both branches, so a refused size releases the surface too; `texture` is then
    // still null.
    sdl->SDL_FreeSurface(surface);
    return texture;
}

}  // namespace engine
