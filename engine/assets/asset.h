#pragma once
// What every asset store (the built-in resources, asset bundles) hands to the decoders, and how a
// type becomes loadable.
//
// A store finds the stored item for a path (an AssetSource: its bytes, its declared type, its
// metadata) and asks the decoder of the requested type for the assets it holds. A type T is
// loadable once AssetDecoder<T> is specialised with
//
//   static bool Accepts(AssetType type);       // which stored types can give a T
//   static std::vector<std::shared_ptr<const T>> Decode(const AssetSource& source);
//
// Decode returns every T the item holds, in order (a sprite sheet gives its sprites; most items
// give one), or nothing when the bytes cannot be read (logged by the decoder). Load<T> takes the
// first. Decoded assets are shared: a store keeps what it decoded and hands out the same objects
// again, until it is unloaded.
//
// Decoders provided by the engine: TextAsset (here), Template (template.h), Texture, Sprite and
// SpriteSheet (render_assets.h), SkeletonData, AnimationClip and RuntimeAnimatorController
// (anim_assets.h).

#include <concepts>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/json/json.h"

namespace engine {

class AssetBundle;
class AssetCache;

// The type an item is stored as. A bundle's manifest names it; a built-in file gets it from its
// name (InferAssetType).
enum class AssetType { Unknown, Texture, SpriteSheet, Text, Template, Skeleton, Audio, Clip, Controller };

// The manifest's word for a type: "texture", "spritesheet", "text", "template", "skeleton",
// "audio", "clip", "controller"; "unknown" for Unknown.
std::string_view AssetTypeName(AssetType type);
// The type of a manifest word; nullopt for a word that names none.
std::optional<AssetType> ParseAssetType(std::string_view word);

// The type of a file by its path (case ignored):
//   .png .jpg .jpeg                     texture (a sprite sheet when its metadata lists sprites)
//   .wav .ogg                           audio
//   .anim                               animation clip (docs/animation-format.md)
//   .controller                         animator controller or override controller
//   *_skeletondata.json                 skeleton
//   .json inside a "templates" folder   template
//   .json .txt .bytes .csv .html .xml   text
//   anything else                       unknown
AssetType InferAssetType(std::string_view path);

// The type of a file with its metadata: the metadata's "type" word when it names one, else a
// texture whose metadata lists "sprites" is a sprite sheet, else InferAssetType.
AssetType ResolveAssetType(std::string_view path, const JsonNode& meta);

// The names of the assets an item holds: the "name" of each of a sheet's "sprites", in order;
// the file's name without extension for any other item.
std::vector<std::string> SubAssetNames(AssetType type, std::string_view path, const JsonNode& meta);

// One stored item as the decoders see it.
struct AssetSource {
    // Unique within its store: the file's path below the resource root (with its extension), or
    // the manifest path of a bundle entry.
    std::string key;
    // The file's name without its extension ("coin" for "images/coin.png").
    std::string name;
    AssetType type = AssetType::Unknown;
    std::shared_ptr<const std::string> bytes;
    // The item's metadata object (a bundle entry's "meta", a built-in file's "<file>.meta.json");
    // an empty node when there is none.
    JsonNode meta;
    // The names of the assets the item holds (a sheet's sprite names), in order.
    std::vector<std::string> subAssets;
    // The file on disk, for built-in resources; empty inside a bundle.
    std::filesystem::path file;
    // The bundle the item belongs to, or null for a built-in resource.
    const AssetBundle* bundle = nullptr;
    // The store's cache of decoded assets, through which decoders share their work (a sprite
    // decoder takes the texture decoded for the same item). May be null.
    AssetCache* cache = nullptr;

    std::string_view text() const { return bytes ? std::string_view(*bytes) : std::string_view(); }
};

template <class T>
struct AssetDecoder;  // specialised per loadable type; see above

template <class T>
concept LoadableAsset = requires(AssetType type, const AssetSource& source) {
    { AssetDecoder<T>::Accepts(type) } -> std::same_as<bool>;
    { AssetDecoder<T>::Decode(source) } -> std::same_as<std::vector<std::shared_ptr<const T>>>;
};

// Decoded assets of one store by type and item key.
class AssetCache {
public:
    template <class T>
    using List = std::vector<std::shared_ptr<const T>>;

    template <class T>
    const List<T>* Find(std::string_view key) const {
        auto it = m_Entries.find(KeyView{std::type_index(typeid(T)), key});
        return it == m_Entries.end() ? nullptr : static_cast<const List<T>*>(it->second.list.get());
    }
    template <class T>
    const List<T>& Put(const std::string& key, List<T> list) {
        auto stored = std::make_shared<List<T>>(std::move(list));
        const List<T>& ref = *stored;
        m_Entries[{std::type_index(typeid(T)), key}] =
            Entry{std::move(stored), [](const void* p) {
                      for (const auto& a : *static_cast<const List<T>*>(p))
                          if (a.use_count() > 1) return true;
                      return false;
                  }};
        return ref;
    }
    // Forgets every decoded asset (those handed out stay valid where they are held).
    void Clear() { m_Entries.clear(); }
    // Forgets the lists none of whose assets is held outside the cache any more.
    void DropUnused();
    std::size_t size() const { return m_Entries.size(); }

private:
    struct Key {
        std::type_index type;
        std::string key;
    };
    // A lookup compares the asked key in place, without a copy.
    struct KeyView {
        std::type_index type;
        std::string_view key;
    };
    struct Less {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.type != b.type ? a.type < b.type : std::string_view(a.key) < std::string_view(b.key);
        }
    };
    struct Entry {
        std::shared_ptr<void> list;
        bool (*inUse)(const void*) = nullptr;
    };
    std::map<Key, Entry, Less> m_Entries;
};

// The assets of type T that the item holds: from the item's cache when decoded before, else
// decoded now (and kept in the cache when there is one). Empty when T cannot come from the
// item's type.
template <LoadableAsset T>
std::vector<std::shared_ptr<const T>> DecodeAsset(const AssetSource& source) {
    if (!AssetDecoder<T>::Accepts(source.type)) return {};
    if (!source.cache) return AssetDecoder<T>::Decode(source);
    if (const auto* found = source.cache->Find<T>(source.key)) return *found;
    return source.cache->Put<T>(source.key, AssetDecoder<T>::Decode(source));
}

// A text or binary item as it is stored: localization tables, configuration files.
struct TextAsset {
    std::string name;
    std::string text;
};

template <>
struct AssetDecoder<TextAsset> {
    // Every item that is not a picture or a sound.
    static bool Accepts(AssetType type) {
        return type != AssetType::Texture && type != AssetType::SpriteSheet && type != AssetType::Audio;
    }
    static std::vector<std::shared_ptr<const TextAsset>> Decode(const AssetSource& source);
};

}  // namespace engine
