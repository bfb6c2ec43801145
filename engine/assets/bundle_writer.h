#pragma once
// Writes asset bundles in the format of docs/bundle-format.md: a gzip-compressed tar archive
// holding "manifest.json" first and every asset's file under "files/". The farm-bundle tool packs
// folders with it; tests build bundles in code with it. The archive is the same for the same
// input (no times, owners or modes of the machine that packed it).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/json/json.h"

namespace engine {

class BundleWriter {
public:
    struct Entry {
        std::string path;  // manifest path, lower case
        AssetType type = AssetType::Unknown;
        std::string file;  // name inside the archive
        std::string bytes;
        JsonNode meta;  // an object, or an empty node
        std::vector<std::string> subAssets;
    };

    explicit BundleWriter(std::string name) : m_Name(std::move(name)) {}

    const std::string& name() const { return m_Name; }
    const std::vector<Entry>& entries() const { return m_Entries; }

    // Adds an asset under its path in lower case, stored as "files/" + that path, its sub-asset
    // names from SubAssetNames. An asset whose bytes equal an earlier asset's shares that asset's
    // member (its `file`) and keeps no bytes of its own, so a picture under many names is stored
    // once. False (logged, nothing added) for an unsafe or repeated path or the type Unknown.
    bool Add(std::string_view path, AssetType type, std::string bytes, JsonNode meta = {});

    // Adds every file below `folder` under `prefix` + its path below the folder, in path order;
    // types come from ResolveAssetType with each file's "<file>.meta.json" beside it, which is
    // metadata and no asset. Files of an unknown type are left out with a log line. False (with
    // `error`) when the folder cannot be read or a file or its metadata cannot be read.
    bool AddFolder(const std::filesystem::path& folder, std::string_view prefix,
                   std::string* error = nullptr);

    // The manifest's JSON text.
    std::string ManifestJson() const;
    // The archive's bytes; nullopt (with `error`) when the archive cannot be written.
    std::optional<std::string> ToBytes(std::string* error = nullptr) const;
    // Writes the archive to a file through a temporary file beside it, so a reader never sees
    // half a bundle. False (with `error`) on failure.
    bool WriteFile(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    std::string m_Name;
    std::vector<Entry> m_Entries;
    std::unordered_set<std::string> m_Paths;
    // The entries that hold their member's bytes, by a hash of the bytes.
    std::unordered_multimap<std::size_t, std::size_t> m_Members;
};

}  // namespace engine
