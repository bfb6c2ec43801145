#pragma once
// PNG files of RGBA pixels (screenshots and golden images).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/draw.h"

namespace engine {

// Writes RGBA pixels (rows top to bottom) as a PNG file; false (logged) on failure.
bool SavePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height);
// Reads an image file into a texture; nullptr (logged) when it cannot be read.
std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& path);
// Writes the backend's last frame as a PNG; false (logged) when the backend cannot read back
// its pixels or the file cannot be written.
bool SaveScreenshot(Renderer& renderer, const std::filesystem::path& path);

}  // namespace engine
