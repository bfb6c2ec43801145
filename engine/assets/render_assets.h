#pragma once
// Pictures as assets: textures, sprites and sprite sheets, decoded from the stored image files
// (PNG, JPEG) through the renderer's Texture::Decode.
//
// A texture item gives one sprite, the whole picture, named after the file; its metadata may set
// "pivot" [x, y] (normalised, origin bottom-left; default the centre), "pixelsPerUnit" (default
// 100), "border" [left, bottom, right, top] (pixels, nine-slice) and "opaque" [x, y, width, height]
// (the rectangle of the pixels that are not fully transparent, pixels from the picture's top-left;
// without it the whole picture counts). A sprite-sheet item gives one sprite per entry of its
// metadata's "sprites", in order: {"name", "rect": [x, y, width, height] (pixels, origin at the
// picture's top-left), and optionally "pivot", "pixelsPerUnit", "border", "opaque"}, the sheet's
// own "pixelsPerUnit" serving entries without one. An entry that cannot be cut from
// the picture is logged and left out. The sprites of one item share the one decoded texture.

#include <memory>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/render/draw.h"
#include "engine/render/sprite.h"

namespace engine {

template <>
struct AssetDecoder<Texture> {
    static bool Accepts(AssetType type) {
        return type == AssetType::Texture || type == AssetType::SpriteSheet;
    }
    static std::vector<std::shared_ptr<const Texture>> Decode(const AssetSource& source);
};

template <>
struct AssetDecoder<Sprite> {
    static bool Accepts(AssetType type) {
        return type == AssetType::Texture || type == AssetType::SpriteSheet;
    }
    static std::vector<std::shared_ptr<const Sprite>> Decode(const AssetSource& source);
};

template <>
struct AssetDecoder<SpriteSheet> {
    static bool Accepts(AssetType type) {
        return type == AssetType::Texture || type == AssetType::SpriteSheet;
    }
    static std::vector<std::shared_ptr<const SpriteSheet>> Decode(const AssetSource& source);
};

}  // namespace engine
