/*
 * Finds how long a clip plays from a few header fields, without decoding any audio. ReadClipLength
 * loads a bounded piece from the start of the file and, for Ogg, one from its end, then hands them
 * to the parser that matches the extension. The parsers see only those bytes, so a field that lies
 * outside them gives nullopt, as does a malformed header.
 */
#include "engine/audio/clip_length.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

namespace engine::detail {
namespace {

// Also limits how far into a WAV file the data chunk's header may lie: past the first 65536 bytes
// it is not found.
constexpr std::size_t PEEK_BYTES = 64 * 1024;

// Builds the value from the highest byte down: the bytes 44 AC (hex) give AC, then AC44, which is
// 44100. The range is not checked here, so callers make sure that at + width fits. The unsigned
// char cast keeps bytes above 7F from being sign-extended.
std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

}  // namespace

std::optional<float> WavLength(std::string_view bytes, std::size_t fileSize) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    std::uint64_t byteRate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(pos, 4);
        const std::uint64_t size = LittleEndian(bytes, pos + 4, 4);
        const std::size_t body = pos + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
            byteRate = LittleEndian(bytes, body + 8, 4);
        } else if (id == "data") {
            // Catches a data chunk that comes before the format chunk as well as a stored rate of
            // zero, which would divide by zero below.
            if (byteRate == 0) return std::nullopt;
            // The declared size is capped by what the file really holds after the chunk header,
            // measured with fileSize because bytes is only the beginning. At 88200 bytes per
            // second, a declared 176400 bytes gives 2 seconds, but 1 second if only 88200 are
            // there.
            const std::uint64_t available = fileSize > body ? fileSize - body : 0;
            return static_cast<float>(static_cast<double>(std::min(size, available)) /
                                      static_cast<double>(byteRate));
        }
        // RIFF chunks are padded to an even length, and the pad byte is not part of size: a body
        // at 20 with size 5 puts the next chunk at 26.
        pos = body + static_cast<std::size_t>(size) + static_cast<std::size_t>(size & 1);
    }
    return std::nullopt;
}

std::optional<float> OggLength(std::string_view head, std::string_view tail) {
    if (head.size() < 27 || head.substr(0, 4) != "OggS") return std::nullopt;
    // Byte 26 counts the entries of the segment table that follows the 27-byte page header, so
    // with one segment the packet starts at 28.
    const std::size_t packetStart = 27 + static_cast<unsigned char>(head[26]);
    if (head.size() < packetStart) return std::nullopt;
    const std::string_view packet = head.substr(packetStart);
    const std::uint64_t serial = LittleEndian(head, 14, 4);
    double rate = 0;
    double preSkip = 0;
    if (packet.size() >= 16 && packet.substr(0, 7) == std::string_view("\x01vorbis", 7)) {
        rate = static_cast<double>(LittleEndian(packet, 12, 4));
    } else if (packet.size() >= 12 && packet.substr(0, 8) == "OpusHead") {
        rate = 48000;  // Opus granule positions always count 48 kHz samples
        preSkip = static_cast<double>(LittleEndian(packet, 10, 2));
    }
    if (rate <= 0) return std::nullopt;
    if (tail.size() < 27) return std::nullopt;
    // Searches backwards for the last usable page. For a tail of 100 bytes the first i is 73, the
    // last place where a whole page header fits. Testing before the decrement lets i reach 0
    // without wrapping.
    for (std::size_t i = tail.size() - 27 + 1; i-- > 0;) {
        // The version byte and serial number weed out audio data that happens to contain "OggS",
        // and pages of other streams in the same file.
        if (tail.substr(i, 4) != "OggS" || tail[i + 4] != 0 || LittleEndian(tail, i + 14, 4) != serial)
            continue;
        const auto granule = static_cast<std::int64_t>(LittleEndian(tail, i + 6, 8));
        if (granule < 0) continue;  // -1: no packet ends on this page
        // For Opus, a granule of 96312 with a pre-skip of 312 leaves 96000 samples, or 2 seconds.
        // The clamp keeps a very short stream from getting a negative length.
        return static_cast<float>(std::max(0.0, static_cast<double>(granule) - preSkip) / rate);
    }
    return std::nullopt;
}

std::optional<float> ReadClipLength(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    auto read = [&](std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        // A short read sets the fail bit, and the next seek would then do nothing.
        in.clear();
        return bytes;
    };
    const std::size_t peek = static_cast<std::size_t>(std::min<std::uint64_t>(size, PEEK_BYTES));
    const std::string head = read(0, peek);
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") return WavLength(head, static_cast<std::size_t>(size));
    // peek is at most size, so the offset cannot wrap. A file of 100000 bytes has its tail read
    // from 34464; for one of 65536 bytes or less, head and tail are the same bytes.
    if (ext == ".ogg") return OggLength(head, read(size - peek, peek));
    return std::nullopt;
}

}  // namespace engine::detail
