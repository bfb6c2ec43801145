/*
 * Collects assets in memory and turns them into one compressed archive. Loose files on disk go
 * through the same adding step as assets handed over in code, which normalizes the path and looks
 * for equal bytes already held. The manifest and the archive members are both built from that one
 * entry list, so the order of adding decides the order in the output and which of several equal
 * assets holds the bytes. Writing to disk first builds the whole archive in memory, so a failed
 * build touches no file.
 */
#include "engine/assets/bundle_writer.h"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <fstream>
#include <sstream>

#include "engine/assets/archive_library.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_path.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr std::string_view META_SUFFIX = ".meta.json";

void SetError(std::string* error, std::string text) {
    // Logging comes first because the next line moves the text out. A caller that passes no error
    // string still gets the log line.
    Log::Warning("BundleWriter: ", text);
    if (error) *error = std::move(text);
}

bool ReadWhole(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file counts as read: streaming nothing sets the fail bit on `buffer`, not on `in`,
    // so only a real read error ends here and `out` becomes an empty string.
    if (in.bad()) return false;
    out = std::move(buffer).str();
    return true;
}

// libarchive's write callback; `client` is the string given to archive_write_open. Returning the
// full length tells libarchive that the whole block was taken.
la_ssize_t AppendToString(archive*, void* client, const void* buffer, size_t length) {
    static_cast<std::string*>(client)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

bool WriteMember(const archive_library::Functions& lib, archive* a, const std::string& name,
                 const std::string& bytes) {
    archive_entry* entry = lib.archive_entry_new();
    lib.archive_entry_set_pathname(entry, name.c_str());
    lib.archive_entry_set_filetype(entry, AE_IFREG);
    lib.archive_entry_set_perm(entry, 0644);
    // The size must be set before the header is written, since a tar header precedes its data and
    // states its length.
    lib.archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    // A fixed time, like the fixed mode above, keeps the source file's own attributes out of the
    // archive.
    lib.archive_entry_set_mtime(entry, 0, 0);
    bool ok = lib.archive_write_header(a, entry) == ARCHIVE_OK;
    if (ok && !bytes.empty())
        ok = lib.archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
    lib.archive_entry_free(entry);
    return ok;
}

}  // namespace

bool BundleWriter::Add(std::string_view path, AssetType type, std::string bytes, JsonNode meta) {
    const std::string key = ToLowerAscii(path);
    if (!IsSafeRelativePath(key)) {
        Log::Warning("BundleWriter: refused the path \"", path, "\"");
        return false;
    }
    if (type == AssetType::Unknown) {
        Log::Warning("BundleWriter: \"", path, "\" has no asset type");
        return false;
    }
    if (m_Paths.count(key)) {
        Log::Warning("BundleWriter: \"", key, "\" is added twice");
        return false;
    }
    // The refusals are all above this line, so a refused asset leaves the entries, paths and
    // member index as they were.
    Entry entry;
    entry.path = key;
    entry.type = type;
    entry.file = "files/" + key;
    // Must run before the next line, which may move `meta` away.
    entry.subAssets = SubAssetNames(type, key, meta);
    entry.meta = meta.IsObject() ? std::move(meta) : JsonNode();
    const std::size_t hash = std::hash<std::string>{}(bytes);
    const auto [first, last] = m_Members.equal_range(hash);
    // The hash only narrows the search; the bytes themselves are compared, so two different assets
    // with the same hash stay apart.
    const auto same = std::find_if(
        first, last, [&](const auto& member) { return m_Entries[member.second].bytes == bytes; });
    if (same != last) {
        // If "a.png" and then "b.png" hold the same bytes, the second gets the file "files/a.png"
        // and empty bytes. It is not indexed, so a third copy also matches the first entry, the
        // one that has the bytes.
        entry.file = m_Entries[same->second].file;
    } else {
        entry.bytes = std::move(bytes);
        // The index is the position this entry takes when it is pushed below, so nothing may be
        // pushed in between.
        m_Members.emplace(hash, m_Entries.size());
    }
    m_Paths.insert(key);
    m_Entries.push_back(std::move(entry));
    return true;
}

bool BundleWriter::AddFolder(const std::filesystem::path& folder, std::string_view prefix,
                             std::string* error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A separate error code, so that an entry whose type cannot be read is passed over without
        // ending the walk, which stops on `ec`.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) files.push_back(it->path());
    }
    if (ec) {
        SetError(error, "cannot read the folder " + folder.string() + ": " + ec.message());
        return false;
    }
    std::vector<std::pair<std::string, std::filesystem::path>> named;
    for (const auto& file : files) {
        const std::string relative = file.lexically_relative(folder).generic_string();
        if (relative.size() > META_SUFFIX.size() && relative.ends_with(META_SUFFIX)) continue;
        named.emplace_back(relative, file);
    }
    // Directory iteration has no specified order. Sorting by relative path makes the entry order,
    // and the choice of which equal file holds the bytes, the same on each run.
    std::sort(named.begin(), named.end());
    std::string base(prefix);
    // The prefix "ui" gives "ui/hero.png" for "hero.png"; an empty prefix stays empty, so the path
    // gets no leading slash.
    if (!base.empty() && base.back() != '/') base += '/';
    for (const auto& [relative, file] : named) {
        std::string bytes;
        if (!ReadWhole(file, bytes)) {
            SetError(error, "cannot read " + file.string());
            return false;
        }
        JsonNode meta;
        std::filesystem::path metaFile = file;
        // Appends to the file name without a separator: "hero.png" becomes "hero.png.meta.json".
        metaFile += std::string(META_SUFFIX);
        if (std::filesystem::exists(metaFile, ec)) {
            std::string text;
            if (!ReadWhole(metaFile, text)) {
                SetError(error, "cannot read " + metaFile.string());
                return false;
            }
            meta = JsonNode::Parse(text);
            if (!meta.IsObject()) {
                SetError(error, metaFile.string() + " is not a JSON object");
                return false;
            }
        }
        const AssetType type = ResolveAssetType(relative, meta);
        if (type == AssetType::Unknown) {
            Log::Warning("BundleWriter: ", file.string(), " is of no known asset type; left out");
            continue;
        }
        // Paths are lowered in Add, so "Hero.png" and "hero.png" in one folder clash and the
        // second ends the call. Entries added before a failure stay in the writer.
        if (!Add(base + relative, type, std::move(bytes), meta)) {
            SetError(error, "cannot add " + file.string());
            return false;
        }
    }
    return true;
}

std::string BundleWriter::ManifestJson() const {
    boost::json::object manifest;
    manifest["format"] = AssetBundle::FORMAT_VERSION;
    manifest["name"] = m_Name;
    boost::json::array list;
    for (const Entry& e : m_Entries) {
        boost::json::object entry;
        entry["path"] = e.path;
        entry["type"] = std::string(AssetTypeName(e.type));
        // For an asset with shared bytes this names an earlier entry's member, so several manifest
        // entries can point at one file.
        entry["file"] = e.file;
        boost::json::array subs;
        for (const std::string& s : e.subAssets) subs.emplace_back(s);
        entry["subAssets"] = std::move(subs);
        if (e.meta.IsObject()) entry["meta"] = e.meta.ToValue();
        list.emplace_back(std::move(entry));
    }
    manifest["entries"] = std::move(list);
    return boost::json::serialize(manifest);
}

std::optional<std::string> BundleWriter::ToBytes(std::string* error) const {
    const archive_library::Functions* opened = archive_library::Open();
    if (!opened) {
        SetError(error, "libarchive cannot be loaded");
        return std::nullopt;
    }
    const archive_library::Functions& lib = *opened;
    std::string out;
    archive* a = lib.archive_write_new();
    if (!a) {
        SetError(error, "cannot create an archive writer");
        return std::nullopt;
    }
    lib.archive_write_add_filter_gzip(a);
    // No packing time in the gzip header: the same input gives the same bytes.
    lib.archive_write_set_filter_option(a, "gzip", "timestamp", nullptr);
    lib.archive_write_set_format_pax_restricted(a);
    // The last block is padded to a multiple of this size, so 1 means no filler after the
    // compressed data.
    lib.archive_write_set_bytes_in_last_block(a, 1);
    // libarchive keeps the address of `out` and appends through it until the writer is closed, so
    // the string must outlive that.
    bool ok = lib.archive_write_open(a, &out, nullptr, &AppendToString, nullptr) == ARCHIVE_OK;
    if (ok) ok = WriteMember(lib, a, std::string(AssetBundle::MANIFEST_NAME), ManifestJson());
    for (const Entry& e : m_Entries) {
        if (!ok) break;
        // Paths are unique, so an entry's file matches its own path only when it holds the bytes
        // itself.
        if (e.file == "files/" + e.path) ok = WriteMember(lib, a, e.file, e.bytes);  // else shared
    }
    // Closing flushes what the filter and format still hold; `out` is complete only after it
    // succeeds.
    if (ok) ok = lib.archive_write_close(a) == ARCHIVE_OK;
    if (!ok) {
        // The error text belongs to the writer, so it is copied before the writer is freed below.
        const char* text = lib.archive_error_string(a);
        SetError(error, std::string("cannot write the archive: ") + (text ? text : "unknown error"));
    }
    lib.archive_write_free(a);
    if (!ok) return std::nullopt;
    return out;
}

bool BundleWriter::WriteFile(const std::filesystem::path& file, std::string* error) const {
    std::optional<std::string> bytes = ToBytes(error);
    if (!bytes) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // In the same directory as the target, so the rename below stays within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        // Closing before the check lets a failed final flush show in the stream state, along with
        // a failed open or write.
        out.close();
        if (!out) {
            SetError(error, "cannot write " + temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        SetError(error, "cannot replace " + file.string() + ": " + ec.message());
        // This overwrites `ec`, so the message above has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
