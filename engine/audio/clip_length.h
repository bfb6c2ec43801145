#pragma once
// Internal to the audio area: a clip's length from its file header, without decoding it.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine::detail {

// Seconds of sound in a RIFF/WAVE file (data size over byte rate), or nullopt when the header
// cannot be read.
std::optional<float> WavLength(std::string_view bytes, std::size_t fileSize);
// Seconds of sound in an Ogg Vorbis or Opus file: the last page's granule position over the
// sample rate. head holds the file's first bytes, tail its last bytes.
std::optional<float> OggLength(std::string_view head, std::string_view tail);
// Reads what the two functions above need from the file, chosen by its extension.
std::optional<float> ReadClipLength(const std::filesystem::path& path);

}  // namespace engine::detail
