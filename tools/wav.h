// A WAV file of 16-bit little-endian mono samples, as the build tools write their sounds.
#pragma once

#include <cstdint>
#include <string>

namespace farm::tools {

// `pcm` holds the samples already encoded (two bytes each, low byte first).
inline std::string WavFile(const std::string& pcm, std::uint32_t rate) {
    auto u32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    };
    const auto size = static_cast<std::uint32_t>(pcm.size());
    return "RIFF" + u32(36 + size) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
           u16(2) + u16(16) + "data" + u32(size) + pcm;
}

}  // namespace farm::tools
