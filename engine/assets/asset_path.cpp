/*
 * Checks file names and relative paths byte by byte, without touching the disk, and splits a
 * path's last segment at its last dot, so stem and extension join back into that segment apart
 * from letter case.
 */
#include "engine/assets/asset_path.h"

namespace engine {

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative
        // and refused as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty()) return false;
    while (true) {
        const size_t slash = path.find('/');
        // With no slash left, substr takes the whole rest; "a/" ends in an empty segment and is
        // refused.
        if (!IsSafeFileName(path.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {
std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string AssetStem(std::string_view path) {
    const std::string_view last = LastSegment(path);
    const size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(last);
    return std::string(last.substr(0, dot));
}

std::string AssetExtension(std::string_view path) {
    const std::string_view last = LastSegment(path);
    const size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return ToLowerAscii(last.substr(dot));
}

}  // namespace engine
