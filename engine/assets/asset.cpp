/*
 * Works out what type a stored item has, names the assets it holds and prunes the cache of decoded
 * ones. ResolveAssetType takes the metadata's word first and falls back on InferAssetType, which
 * goes by the path alone. SubAssetNames needs the resolved type, since only SpriteSheet makes it
 * read the sprite list.
 */
#include "engine/assets/asset.h"

#include <array>

#include "engine/assets/asset_path.h"

namespace engine {

namespace {
constexpr std::array<std::pair<AssetType, std::string_view>, 9> TYPE_NAMES{{
    {AssetType::Unknown, "unknown"},
    {AssetType::Texture, "texture"},
    {AssetType::SpriteSheet, "spritesheet"},
    {AssetType::Text, "text"},
    {AssetType::Template, "template"},
    {AssetType::Skeleton, "skeleton"},
    {AssetType::Audio, "audio"},
    {AssetType::Clip, "clip"},
    {AssetType::Controller, "controller"},
}};

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
}  // namespace

std::string_view AssetTypeName(AssetType type) {
    for (const auto& [t, name] : TYPE_NAMES)
        if (t == type) return name;
    return "unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view word) {
    // The word "unknown" is in the table, so it gives Unknown rather than nullopt.
    for (const auto& [t, name] : TYPE_NAMES)
        if (name == word) return t;
    return std::nullopt;
}

AssetType InferAssetType(std::string_view path) {
    const std::string lower = ToLowerAscii(path);
    const std::string ext = AssetExtension(lower);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return AssetType::Texture;
    if (ext == ".wav" || ext == ".ogg") return AssetType::Audio;
    if (ext == ".anim") return AssetType::Clip;
    if (ext == ".controller") return AssetType::Controller;
    if (ext == ".json") {
        // Tested before the folder, so "templates/cow_skeletondata.json" is a skeleton, not a
        // template.
        if (EndsWith(lower, "_skeletondata.json")) return AssetType::Skeleton;
        // The slash in front makes the whole folder name match: "ui/templates/a.json" is a
        // template, "ui/mytemplates/a.json" is text.
        if (lower.starts_with("templates/") || lower.find("/templates/") != std::string::npos)
            return AssetType::Template;
        return AssetType::Text;
    }
    if (ext == ".txt" || ext == ".bytes" || ext == ".csv" || ext == ".html" || ext == ".xml")
        return AssetType::Text;
    return AssetType::Unknown;
}

AssetType ResolveAssetType(std::string_view path, const JsonNode& meta) {
    if (meta.IsObject() && meta.Has("type")) {
        // A declared "unknown" also ends the search here; only a word outside the table falls
        // through to the path.
        if (auto declared = ParseAssetType(meta["type"].AsString())) return *declared;
    }
    const AssetType inferred = InferAssetType(path);
    if (inferred == AssetType::Texture && meta["sprites"].IsArray()) return AssetType::SpriteSheet;
    return inferred;
}

std::vector<std::string> SubAssetNames(AssetType type, std::string_view path, const JsonNode& meta) {
    std::vector<std::string> names;
    if (type == AssetType::SpriteSheet) {
        for (const auto& sprite : meta["sprites"]) names.push_back(sprite.value["name"].AsString());
        return names;
    }
    names.push_back(AssetStem(path));
    return names;
}

void AssetCache::DropUnused() {
    // A sprite keeps its texture alive, so dropping the sprites can free the texture: repeat
    // until a pass drops nothing.
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (auto it = m_Entries.begin(); it != m_Entries.end();) {
            // A list goes only when the cache is the sole owner of each asset in it; one sprite
            // held elsewhere keeps its whole sheet. If a texture's entry is visited before the
            // sprites that hold it, it survives this pass and goes in the next.
            if (!it->second.inUse(it->second.list.get())) {
                it = m_Entries.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    }
}

std::vector<std::shared_ptr<const TextAsset>> AssetDecoder<TextAsset>::Decode(const AssetSource& source) {
    auto asset = std::make_shared<TextAsset>();
    asset->name = source.name;
    asset->text = std::string(source.text());
    return {std::move(asset)};
}

}  // namespace engine
