/*
 * Builds the metadata JSON by joining strings: the pivot and opaque parts are made once, then
 * placed either at the top level or in each sprite entry, depending on whether names are given.
 */
#include "tools/art_meta.h"

#include <cstdio>
#include <optional>

namespace farm_art {

namespace {

// Four fixed decimals: 0.5 becomes 0.5000.
std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(v));
    return buffer;
}

std::string Box(int x, int y, int w, int h) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
           std::to_string(h) + "]";
}

}  // namespace

std::string MetaText(const Image& image, float px, float py, float ppu,
                     const std::vector<std::string>& names) {
    const std::string pivot = "[" + Number(px) + ", " + Number(py) + "]";
    const std::optional<PixelBox> box = OpaqueBox(image);
    // Carries its own leading comma, so it can follow another field or vanish without leaving a
    // stray separator.
    const std::string opaque =
        box ? ", \"opaque\": " + Box(box->x, box->y, box->width, box->height) : std::string();
    std::string text = "{\"pivot\": " + pivot + ", \"pixelsPerUnit\": " + Number(ppu);
    if (names.empty()) {
        text += opaque;
    } else {
        // Rectangles count from the top-left, the pivot from the bottom-left.
        const std::string rect = Box(0, 0, image.width, image.height);
        text += ", \"sprites\": [";
        for (std::size_t i = 0; i < names.size(); ++i)
            text += std::string(i ? ", " : "") + "{\"name\": \"" + names[i] + "\", \"rect\": " + rect +
                    ", \"pivot\": " + pivot + opaque + "}";
        text += "]";
    }
    return text + "}\n";
}

}  // namespace farm_art
