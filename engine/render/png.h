#pragma once
// PNG files of RGBA pixels (screenshots and golden images).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/draw.h"

namespace engine {

// Whether the bytes start with the PNG signature.
bool IsPng(const std::uint8_t* bytes, std::size_t size);
// Decodes a PNG of any colour type and depth into 8-bit RGBA (rows top to bottom): palettes and
// grey expanded, a transparent colour as alpha 0, 16-bit channels cut to their high byte,
// opaque where the picture has no alpha. False with `error` set when it cannot be decoded.
bool DecodePng(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& rgba, int& width,
               int& height, std::string& error);
// Writes RGBA pixels (rows top to bottom) as a PNG file; false (logged) on failure.
bool SavePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height);
// Reads an image file into a texture; nullptr (logged) when it cannot be read.
std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& path);
// Writes the backend's last frame as a PNG; false (logged) when the backend cannot read back
// its pixels or the file cannot be written.
bool SaveScreenshot(Renderer& renderer, const std::filesystem::path& path);

}  // namespace engine
