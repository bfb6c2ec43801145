#include "engine/render/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

bool SavePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
             int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("SavePng ", path.string(), ": ", rgba.size(), " bytes for ", width, "x", height);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("SavePng ", path.string(), ": ", SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
    if (!ok) Log::Error("SavePng ", path.string(), ": ", IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("LoadImageFile: cannot open ", path.string());
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return Texture::Decode(bytes, path.filename().string());
}

bool SaveScreenshot(Renderer& renderer, const std::filesystem::path& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer.ReadPixels(rgba, width, height)) {
        Log::Error("Screenshot ", path.string(), ": the renderer has no frame to read back");
        return false;
    }
    if (!SavePng(path, rgba, width, height)) return false;
    Log::Info("Screenshot written: ", path.string(), " (", width, "x", height, ")");
    return true;
}

}  // namespace engine
