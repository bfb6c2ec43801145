#include "engine/assets/resources.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

#include "engine/assets/asset_path.h"
#include "engine/assets/decode_ahead.h"
#include "engine/assets/file_read.h"
#include "engine/assets/parse_ahead.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {

namespace {

constexpr std::string_view META_SUFFIX = ".meta.json";

struct DirEntry {
    std::string name;
    bool folder = false;
};

// Hashes a path given as any string type alike, so that a lookup by string_view copies nothing.
struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const noexcept {
        return std::hash<std::string_view>{}(path);
    }
};

struct ResourceState {
    std::filesystem::path root = "resources";
    AssetCache cache;
    // Listings of the folders looked at so far, by their path below the root ("" for the root).
    // The built-in resources do not change while the game runs.
    std::map<std::string, std::vector<DirEntry>, std::less<>> listings;
    // The candidate keys of each path asked for, by whether a folder stands for its files: a
    // template made many times looks up the same few paths. Hashed: the paths of one folder share
    // long beginnings, which an ordered map compares again at every level.
    std::unordered_map<std::string, std::vector<std::string>, PathHash, std::equal_to<>> keys[2];
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

bool IsMetaFile(std::string_view name) {
    return name.size() > META_SUFFIX.size() && name.substr(name.size() - META_SUFFIX.size()) == META_SUFFIX;
}

bool NameBefore(const DirEntry& entry, std::string_view name);
const DirEntry* Named(const std::vector<DirEntry>& entries, std::string_view name);

const std::vector<DirEntry>& Listing(const std::string& dir) {
    ResourceState& state = State();
    if (auto it = state.listings.find(dir); it != state.listings.end()) return it->second;
    std::vector<DirEntry> entries;
    // A folder that its parent's listing does not hold as a folder lists nothing: the game asks
    // for many folders that do not exist (the animations of every kind), and each would cost the
    // system a failed open.
    if (!dir.empty()) {
        const std::size_t slash = dir.find_last_of('/');
        const std::string parent = slash == std::string::npos ? std::string() : dir.substr(0, slash);
        const std::string_view last =
            slash == std::string::npos ? std::string_view(dir) : std::string_view(dir).substr(slash + 1);
        const DirEntry* entry = Named(Listing(parent), last);
        if (entry == nullptr || !entry->folder)
            return state.listings.emplace(dir, std::move(entries)).first->second;
    }
    std::error_code ec;
    const std::filesystem::path folder = dir.empty() ? state.root : state.root / dir;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        const bool isDir = it->is_directory(typeEc);
        if (!isDir && !it->is_regular_file(typeEc)) continue;
        entries.push_back({name, isDir});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return state.listings.emplace(dir, std::move(entries)).first->second;
}

// A listing is sorted by name and holds each name once.
bool NameBefore(const DirEntry& entry, std::string_view name) {
    return entry.name < name;
}
const DirEntry* Named(const std::vector<DirEntry>& entries, std::string_view name) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), name, NameBefore);
    return it != entries.end() && it->name == name ? &*it : nullptr;
}

void CollectFiles(const std::string& dir, std::vector<std::string>& out) {
    for (const DirEntry& entry : Listing(dir)) {
        const std::string key = dir.empty() ? entry.name : dir + "/" + entry.name;
        if (entry.folder) {
            CollectFiles(key, out);
        } else if (!IsMetaFile(entry.name)) {
            out.push_back(key);
        }
    }
}

// Whether the item has a metadata file beside it, read from its folder's listing (the built-in
// resources do not change while the game runs), which costs no system call per item.
bool HasMetaFile(const std::string& key) {
    const std::size_t slash = key.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : key.substr(0, slash);
    const std::string metaName =
        (slash == std::string::npos ? key : key.substr(slash + 1)) + std::string(META_SUFFIX);
    const DirEntry* metaEntry = Named(Listing(folder), metaName);
    return metaEntry != nullptr && !metaEntry->folder;
}

}  // namespace

namespace detail {

AssetCache& ResourceCache() {
    return State().cache;
}

namespace {
std::vector<std::string> FindResourceKeys(std::string_view path, bool forAll) {
    std::string_view trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    if (!trimmed.empty() && !IsSafeRelativePath(trimmed)) {
        Log::Warning("Resources: refused the path \"", path, "\"");
        return {};
    }
    const std::string wanted(trimmed);
    std::vector<std::string> keys;
    if (forAll) {
        // A folder stands for every file below it.
        const size_t slash = wanted.find_last_of('/');
        const std::string parent = slash == std::string::npos ? std::string() : wanted.substr(0, slash);
        const std::string last = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
        bool isFolder = wanted.empty();
        if (!isFolder) {
            const DirEntry* entry = Named(Listing(parent), last);
            isFolder = entry != nullptr && entry->folder;
        }
        if (isFolder) {
            CollectFiles(wanted, keys);
            return keys;
        }
    }
    if (wanted.empty()) return keys;
    const size_t slash = wanted.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string() : wanted.substr(0, slash);
    const std::string last = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
    const std::string prefix = parent.empty() ? std::string() : parent + "/";
    // The exact file name first, then the files whose name without extension matches, in the
    // listing's order. A name whose stem is `last` is `last`, a dot and an extension, so those
    // files stand together in the sorted listing from `last + "."` on.
    const std::vector<DirEntry>& entries = Listing(parent);
    if (const DirEntry* exact = Named(entries, last); exact && !exact->folder && !IsMetaFile(exact->name))
        keys.push_back(prefix + exact->name);
    const std::string dotted = last + ".";
    for (auto it = std::lower_bound(entries.begin(), entries.end(), std::string_view(dotted), NameBefore);
         it != entries.end() && it->name.starts_with(dotted); ++it)
        if (!it->folder && !IsMetaFile(it->name) && AssetStem(it->name) == last)
            keys.push_back(prefix + it->name);
    return keys;
}
}  // namespace

const std::vector<std::string>& ResourceKeys(std::string_view path, bool forAll) {
    auto& known = State().keys[forAll ? 1 : 0];
    if (auto it = known.find(path); it != known.end()) return it->second;
    return known.emplace(std::string(path), FindResourceKeys(path, forAll)).first->second;
}

std::optional<AssetSource> ReadResource(const std::string& key, std::size_t* read) {
    ResourceState& state = State();
    AssetSource source;
    source.key = key;
    source.name = AssetStem(key);
    source.file = state.root / key;
    source.cache = &state.cache;
    // A picture decoded ahead from the file as it is now is taken without reading the file again.
    // So is a template's text that the template reader read from the file as it is now.
    // A picture's decoder read its metadata file too, with its header.
    std::optional<std::size_t> claimed;
    std::optional<std::string> metaAhead;
    const AssetType named = InferAssetType(key);
    if (named == AssetType::Texture) {
        claimed = DecodeAhead::Claim(source, &metaAhead);
    } else if (named == AssetType::Template) {
        source.bytes = ParseAhead::Claim(source);
        if (source.bytes && read) *read += source.bytes->size();
    }
    const auto readBytes = [&] {
        auto bytes = std::make_shared<std::string>();
        if (!ReadWholeFile(source.file, *bytes)) {
            Log::Warning("Resources: cannot read ", source.file.string());
            return false;
        }
        if (read) *read += bytes->size();
        source.bytes = std::move(bytes);
        return true;
    };
    if (!claimed && !source.bytes && !readBytes()) return std::nullopt;
    const std::filesystem::path metaFile = state.root / (key + std::string(META_SUFFIX));
    if (HasMetaFile(key)) {
        std::string text;
        if (metaAhead) text = std::move(*metaAhead);
        if (metaAhead || ReadWholeFile(metaFile, text)) {
            JsonNode meta = JsonNode::Parse(text);
            if (meta.IsObject()) {
                source.meta = std::move(meta);
            } else {
                Log::Warning("Resources: ", metaFile.string(), " is not a JSON object; ignored");
            }
        }
    }
    source.type = ResolveAssetType(key, source.meta);
    source.subAssets = SubAssetNames(source.type, key, source.meta);
    if (claimed) {
        // Only the picture decoders take an item without its bytes.
        if (source.type != AssetType::Texture && source.type != AssetType::SpriteSheet) {
            if (!readBytes()) return std::nullopt;
        } else if (read) {
            *read += *claimed;
        }
    }
    return source;
}

}  // namespace detail

void Resources::SetRoot(std::filesystem::path root) {
    Template::DropBuildPlans();
    ResourceState& state = State();
    state.root = std::move(root);
    state.cache.Clear();
    state.listings.clear();
    for (auto& known : state.keys) known.clear();
}

void Resources::UnloadUnusedAssets() {
    Template::DropBuildPlans();
    detail::ResourceCache().DropUnused();
}

namespace {
// The files of `type` below `path` (the file itself when it names one), in path order; a template
// loaded already is left out (nothing would take its tree).
std::vector<AssetSource> ListSources(std::string_view path, AssetType type) {
    ResourceState& state = State();
    std::vector<AssetSource> sources;
    for (const std::string& key : detail::ResourceKeys(path, true)) {
        if (InferAssetType(key) != type) continue;
        if (type == AssetType::Template && state.cache.Find<Template>(key) != nullptr) continue;
        AssetSource& source = sources.emplace_back();
        source.key = key;
        source.name = AssetStem(key);
        source.type = type;
        source.file = state.root / key;
        source.cache = &state.cache;
    }
    return sources;
}

std::vector<const AssetSource*> Pointers(const std::vector<AssetSource>& sources) {
    std::vector<const AssetSource*> pointers;
    pointers.reserve(sources.size());
    for (const AssetSource& source : sources) pointers.push_back(&source);
    return pointers;
}
}  // namespace

void Resources::DecodePicturesAhead(std::string_view path) {
    if (DecodeAhead::workers() == 0) return;
    // The files are read by the decoders, their headers and their metadata files too; this thread
    // only lists them. A metadata file is named to the decoders when the folder's listing holds it.
    ResourceState& state = State();
    const std::vector<AssetSource> sources = ListSources(path, AssetType::Texture);
    std::vector<std::filesystem::path> metas(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (HasMetaFile(sources[i].key)) metas[i] = state.root / (sources[i].key + std::string(META_SUFFIX));
    DecodeAhead::Queue(Pointers(sources), metas);
}

void Resources::ParseTemplatesAhead(std::string_view path) {
    // The files themselves are read by the reader; this thread only lists them.
    const std::vector<AssetSource> sources = ListSources(path, AssetType::Template);
    ParseAhead::Queue(Pointers(sources));
}

const std::filesystem::path& Resources::root() {
    return State().root;
}

namespace {
const RegisterReset resourcesReset(EngineStatics(), "resources root", ResetStage::State,
                                   [] { Resources::SetRoot("resources"); });
}  // namespace

}  // namespace engine
