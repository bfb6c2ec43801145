#pragma once
// The built-in resources: files below one root folder that ship with the game.
//
// A resource path is relative to the root, "/"-separated and case-sensitive, and names a file
// without its extension ("Images/test" is Images/test.png) or with it. A path that names a folder
// ("Images/MapObjects", "Images/MapObjects/", "" for the root) stands, in LoadAll, for every file
// below it. A file "<name>.meta.json" beside a file holds that file's metadata (a sprite sheet's
// sprites, see docs/bundle-format.md) and is never an asset itself. When several files share a
// name without extension, they are tried in name order and the first that gives the requested
// type wins.
//
// Paths that could leave the root (".." or "\" in them, a leading "/") are refused with a log
// line. A path that names nothing gives null (or nothing) without a log line: the game looks
// most assets up here first and in the bundles next. A file that cannot be decoded is logged.
//
// Loaded assets are kept and handed out again until SetRoot or UnloadUnusedAssets. Main thread.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_request.h"

namespace engine {

namespace detail {
// The candidate files of a resource path (keys below the root, with extensions), in name order;
// for a folder every file below it. Empty (logged) for an unsafe path. Kept until SetRoot.
const std::vector<std::string>& ResourceKeys(std::string_view path, bool forAll);
// Reads one candidate (bytes and metadata), adding the bytes' size to `read` when given; nullopt
// (logged) when it cannot be read. A picture decoded ahead from the file as it is now comes
// without its bytes (DecodeAhead::Claim): its decoder takes the decoded picture.
std::optional<AssetSource> ReadResource(const std::string& key, std::size_t* read = nullptr);
AssetCache& ResourceCache();
}  // namespace detail

class Resources {
public:
    // The default root is "resources" below the working folder. Setting it forgets every asset
    // loaded so far.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    // The first asset of type T of the file the path names, or null.
    template <LoadableAsset T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        // A kept asset is handed out without copying its list.
        AssetCache& cache = detail::ResourceCache();
        for (const std::string& key : detail::ResourceKeys(path, false)) {
            if (const auto* found = cache.Find<T>(key)) {
                if (!found->empty()) return found->front();
                continue;
            }
            auto list = LoadKey<T>(key, nullptr);
            if (!list.empty()) return list.front();
        }
        return nullptr;
    }

    // A file: all its assets of type T (the sprites of a sheet). A folder: those of every file
    // below it, files in path order.
    template <LoadableAsset T>
    static std::vector<std::shared_ptr<const T>> LoadAll(std::string_view path) {
        std::vector<std::shared_ptr<const T>> out;
        for (const std::string& key : detail::ResourceKeys(path, true)) {
            auto list = LoadKey<T>(key, nullptr);
            out.insert(out.end(), list.begin(), list.end());
        }
        return out;
    }

    // Load in a later frame (see asset_request.h); the callback gets the asset or null.
    template <LoadableAsset T>
    static std::shared_ptr<AssetRequest<T>> LoadAsync(std::string path,
                                                      typename AssetRequest<T>::Callback callback = {}) {
        return AssetRequest<T>::Start(
            [path = std::move(path)](std::size_t& read) { return LoadItem<T>(path, &read); },
            std::move(callback));
    }

    // Queues the pictures of the file or folder the path names for decoding ahead
    // (decode_ahead.h), in path order; does nothing without picture decoders.
    static void DecodePicturesAhead(std::string_view path);

    // Queues the templates of the file or folder the path names for reading and parsing ahead
    // (parse_ahead.h), in path order; a template loaded already is left out.
    static void ParseTemplatesAhead(std::string_view path);

    // Forgets loaded assets that nobody holds any more (the templates' build plans let go of
    // theirs first).
    static void UnloadUnusedAssets();

private:
    template <LoadableAsset T>
    static std::vector<std::shared_ptr<const T>> LoadItem(std::string_view path, std::size_t* read) {
        for (const std::string& key : detail::ResourceKeys(path, false)) {
            auto list = LoadKey<T>(key, read);
            if (!list.empty()) return list;
        }
        return {};
    }

    template <LoadableAsset T>
    static std::vector<std::shared_ptr<const T>> LoadKey(const std::string& key, std::size_t* read) {
        AssetCache& cache = detail::ResourceCache();
        if (const auto* found = cache.Find<T>(key)) return *found;
        // Cheap refusal by file name before reading: a sheet is stored as a texture file.
        const AssetType named = InferAssetType(key);
        if (!AssetDecoder<T>::Accepts(named) &&
            !(named == AssetType::Texture && AssetDecoder<T>::Accepts(AssetType::SpriteSheet)) &&
            named != AssetType::Text && named != AssetType::Unknown)
            return {};
        std::optional<AssetSource> source = detail::ReadResource(key, read);
        if (!source) return {};
        return DecodeAsset<T>(*source);
    }
};

}  // namespace engine
