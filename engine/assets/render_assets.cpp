/*
 * Turns one asset source into a texture, its sprites or a sheet, each stage asking DecodeAsset for
 * the ones it builds on: a sheet needs the texture and the sprites, and sprites are cut from the
 * texture by the item's metadata. Picture bytes enter only at the texture stage, from a picture
 * decoded ahead, the source's own bytes or its file, in that order. Without a picture the later
 * stages give an empty list, while a bad sheet entry costs only that entry.
 */
#include "engine/assets/render_assets.h"

#include "engine/assets/decode_ahead.h"
#include "engine/assets/file_read.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Both numbers count or neither does: [0.2, "x"] gives the whole fallback, not a mix of the two.
Vector2 ReadPivot(const JsonNode& node, Vector2 fallback) {
    if (node.IsArray() && node.Count() == 2 && node[0].IsNumber() && node[1].IsNumber())
        return {node[0].AsFloat(), node[1].AsFloat()};
    return fallback;
}

SpriteBorder ReadBorder(const JsonNode& node) {
    if (node.IsArray() && node.Count() == 4)
        return {node[0].AsFloat(), node[1].AsFloat(), node[2].AsFloat(), node[3].AsFloat()};
    return {};
}

// `out` is written only after all four elements proved to be numbers, so a false result leaves it
// untouched.
bool ReadRect(const JsonNode& node, Rect& out) {
    if (!node.IsArray() || node.Count() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (!node[i].IsNumber()) return false;
    out = {node[0].AsFloat(), node[1].AsFloat(), node[2].AsFloat(), node[3].AsFloat()};
    return true;
}

// The recorded rectangle of the opaque pixels, [x, y, w, h] in pixels from the picture's
// top-left; none when it is missing or malformed (the sprite's whole rectangle stands for it).
std::optional<Rect> ReadOpaque(const JsonNode& node, const AssetSource& source) {
    // A missing rectangle is normal and passes silently; only one that is present but malformed is
    // logged.
    if (node.IsNone()) return std::nullopt;
    Rect rect;
    if (ReadRect(node, rect)) return rect;
    Log::Warning("Assets: the opaque rectangle of ", source.key, " is no [x, y, w, h]; ignored");
    return std::nullopt;
}

// The texture decoder gives at most one texture, so the front is the whole result; null stands for
// a failed decode.
std::shared_ptr<const Texture> TextureOf(const AssetSource& source) {
    auto textures = DecodeAsset<Texture>(source);
    return textures.empty() ? nullptr : textures.front();
}

// The sprites of an item, cut from its texture.
std::vector<std::shared_ptr<const Sprite>> CutSprites(const AssetSource& source,
                                                      const std::shared_ptr<const Texture>& texture) {
    std::vector<std::shared_ptr<const Sprite>> sprites;
    if (!texture) return sprites;
    const JsonNode& meta = source.meta;
    // Also the fallback for each entry of a sheet: with 50 here, an entry without its own value
    // gets 50 and one that says 200 keeps 200.
    const float sheetPpu = meta["pixelsPerUnit"].AsFloat(Sprite::DEFAULT_PIXELS_PER_UNIT);
    // Any type but a sheet becomes one sprite over the full picture, so a 64 by 32 texture is cut
    // as [0, 0, 64, 32].
    if (source.type != AssetType::SpriteSheet) {
        auto sprite = Sprite::Create(
            texture, Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)},
            ReadPivot(meta["pivot"], {0.5f, 0.5f}), sheetPpu, ReadBorder(meta["border"]), source.name,
            ReadOpaque(meta["opaque"], source));
        if (sprite) sprites.push_back(std::move(sprite));
        return sprites;
    }
    std::size_t index = 0;
    for (const auto& member : meta["sprites"]) {
        const JsonNode& entry = member.value;
        const std::string name = entry["name"].AsString();
        Rect rect;
        if (name.empty() || !ReadRect(entry["rect"], rect)) {
            Log::Warning("Assets: sprite ", index, " of ", source.key,
                         " has no name or no rect [x, y, w, h]; left out");
        } else if (auto sprite =
                       Sprite::Create(texture, rect, ReadPivot(entry["pivot"], {0.5f, 0.5f}),
                                      entry["pixelsPerUnit"].AsFloat(sheetPpu), ReadBorder(entry["border"]),
                                      name, ReadOpaque(entry["opaque"], source))) {
            sprites.push_back(std::move(sprite));
        } else {
            Log::Warning("Assets: sprite \"", name, "\" of ", source.key,
                         " cannot be cut from the picture; left out");
        }
        // Counts entries that were left out too, so the number in the warning is the entry's place
        // in the metadata, not among the sprites kept.
        ++index;
    }
    return sprites;
}

}  // namespace

std::vector<std::shared_ptr<const Texture>> AssetDecoder<Texture>::Decode(const AssetSource& source) {
    if (auto ahead = DecodeAhead::Take(source)) return {std::move(*ahead)};
    // A built-in item comes without its bytes only when its picture was decoded ahead; should that
    // picture be gone, the file is read here.
    std::shared_ptr<const std::string> bytes = source.bytes;
    if (!bytes && !source.file.empty()) {
        auto read = std::make_shared<std::string>();
        if (!ReadWholeFile(source.file, *read)) {
            Log::Warning("Resources: cannot read ", source.file.string());
            return {};
        }
        bytes = std::move(read);
    }
    // Still null when the source has neither bytes nor a file to read.
    if (!bytes) return {};
    auto texture =
        Texture::Decode(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), source.name);
    if (!texture) {
        Log::Warning("Assets: ", source.key, " is no readable picture");
        return {};
    }
    return {std::move(texture)};
}

std::vector<std::shared_ptr<const Sprite>> AssetDecoder<Sprite>::Decode(const AssetSource& source) {
    return CutSprites(source, TextureOf(source));
}

std::vector<std::shared_ptr<const SpriteSheet>> AssetDecoder<SpriteSheet>::Decode(const AssetSource& source) {
    auto texture = TextureOf(source);
    // Only a missing texture gives no sheet; when every entry is left out, a sheet without sprites
    // is still returned.
    if (!texture) return {};
    auto sheet = std::make_shared<SpriteSheet>(texture);
    // The same cut as the item's sprites; the sheet keeps them by name.
    for (const auto& sprite : DecodeAsset<Sprite>(source)) {
        // These values come from the finished sprites, with pivot and pixels-per-unit fallbacks
        // already applied, so the metadata is not read a second time here.
        sheet->Add(sprite->name(), sprite->rect(), sprite->pivot(), sprite->pixelsPerUnit(), sprite->border(),
                   sprite->opaqueRect());
    }
    return {std::move(sheet)};
}

}  // namespace engine
