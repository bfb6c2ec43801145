#include "engine/assets/asset_bundle.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>

#include "engine/assets/asset_path.h"
#include "engine/assets/decode_ahead.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Reserve no more than this up front for one file, whatever size its header claims.
constexpr std::size_t MAX_RESERVE = std::size_t{64} << 20;
constexpr std::size_t READ_CHUNK = std::size_t{64} * 1024;

std::vector<std::weak_ptr<AssetBundle>>& LoadedList() {
    static std::vector<std::weak_ptr<AssetBundle>> list;
    return list;
}

}  // namespace

// --- the archive reader ------------------------------------------------------------------------

struct BundleOpenRequest::Reader {
    archive* handle = nullptr;
    std::string memory;  // the archive's bytes when opened from memory (libarchive reads them in place)
    std::size_t memoryOffset = 0;
    std::uint64_t totalBytes = 0;
    bool inFile = false;
    std::string fileName;
    std::string fileData;
    std::map<std::string, std::string, std::less<>> files;

    ~Reader() {
        if (handle) archive_read_free(handle);
    }

    // Opens the archive; empty on success, else the reason.
    std::string Open(const std::filesystem::path& file) {
        handle = archive_read_new();
        if (!handle) return "cannot create an archive reader";
        archive_read_support_filter_gzip(handle);
        archive_read_support_filter_none(handle);
        archive_read_support_format_tar(handle);
        int r;
        if (file.empty()) {
            // Handed out in chunks, so that the bytes consumed tell the progress.
            totalBytes = memory.size();
            r = archive_read_open(handle, this, nullptr, &ReadMemory, nullptr);
        } else {
            std::error_code ec;
            totalBytes = std::filesystem::file_size(file, ec);
            if (ec) return "cannot read " + file.string() + ": " + ec.message();
            r = archive_read_open_filename(handle, file.c_str(), READ_CHUNK);
        }
        if (r != ARCHIVE_OK) return ErrorText();
        return {};
    }

    static la_ssize_t ReadMemory(archive*, void* client, const void** buffer) {
        auto* self = static_cast<Reader*>(client);
        const std::size_t n = std::min(READ_CHUNK, self->memory.size() - self->memoryOffset);
        *buffer = self->memory.data() + self->memoryOffset;
        self->memoryOffset += n;
        return static_cast<la_ssize_t>(n);
    }

    std::string ErrorText() const {
        const char* text = handle ? archive_error_string(handle) : nullptr;
        return text ? text : "unreadable archive";
    }

    float Progress() const {
        if (!handle || totalBytes == 0) return 0;
        const la_int64_t consumed = archive_filter_bytes(handle, -1);
        return consumed <= 0 ? 0.0f
                             : std::min(1.0f, static_cast<float>(consumed) / static_cast<float>(totalBytes));
    }

    // Reads up to `budget` bytes of file data. 1: the archive has been read; 0: more to read;
    // -1: the archive is broken (error set).
    int Step(std::size_t& budget, const std::string& label, std::string& error) {
        char chunk[READ_CHUNK];
        while (budget > 0) {
            if (!inFile) {
                archive_entry* entry = nullptr;
                const int r = archive_read_next_header(handle, &entry);
                if (r == ARCHIVE_EOF) return 1;
                if (r == ARCHIVE_RETRY) continue;
                if (r < ARCHIVE_WARN) {
                    error = ErrorText();
                    return -1;
                }
                const char* raw = archive_entry_pathname(entry);
                std::string name = raw ? raw : "";
                while (name.starts_with("./")) name.erase(0, 2);
                const auto type = archive_entry_filetype(entry);
                if (type == AE_IFDIR) continue;
                if (type != AE_IFREG) {
                    Log::Warning("AssetBundle ", label, ": \"", name, "\" is not a plain file; left out");
                    continue;
                }
                if (!IsSafeRelativePath(name)) {
                    Log::Warning("AssetBundle ", label, ": refused the file name \"", name, "\"");
                    continue;
                }
                if (files.contains(name)) {
                    Log::Warning("AssetBundle ", label, ": \"", name,
                                 "\" is in the archive twice; the first is kept");
                    continue;
                }
                inFile = true;
                fileName = std::move(name);
                fileData.clear();
                if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0)
                    fileData.reserve(
                        std::min(static_cast<std::size_t>(archive_entry_size(entry)), MAX_RESERVE));
            }
            const la_ssize_t n = archive_read_data(handle, chunk, sizeof chunk);
            if (n < 0) {
                error = ErrorText();
                return -1;
            }
            if (n == 0) {
                files.emplace(std::move(fileName), std::move(fileData));
                fileName.clear();
                fileData = {};
                inFile = false;
                continue;
            }
            fileData.append(chunk, static_cast<std::size_t>(n));
            budget -= std::min(budget, static_cast<std::size_t>(n));
        }
        return 0;
    }
};

// --- BundleOpenRequest -------------------------------------------------------------------------

BundleOpenRequest::~BundleOpenRequest() = default;

float BundleOpenRequest::progress() const {
    if (m_Done) return 1;
    return m_Reader ? m_Reader->Progress() : 0;
}

void BundleOpenRequest::OnComplete(AssetBundle::OpenCallback callback) {
    if (m_Done) {
        if (callback) callback(m_Bundle);
        return;
    }
    m_Callback = std::move(callback);
}

std::shared_ptr<BundleOpenRequest> BundleOpenRequest::Begin(std::string bytes,
                                                            const std::filesystem::path& file,
                                                            std::string label) {
    std::shared_ptr<BundleOpenRequest> request(new BundleOpenRequest());
    request->m_Label = std::move(label);
    request->m_Reader = std::make_unique<Reader>();
    request->m_Reader->memory = std::move(bytes);
    if (std::string error = request->m_Reader->Open(file); !error.empty()) request->Finish(nullptr, error);
    return request;
}

void BundleOpenRequest::Finish(std::shared_ptr<AssetBundle> bundle, std::string error) {
    m_Done = true;
    m_Reader.reset();
    m_Bundle = std::move(bundle);
    m_Error = std::move(error);
    if (!m_Bundle) Log::Warning("AssetBundle ", m_Label, ": not opened: ", m_Error);
    if (auto callback = std::exchange(m_Callback, nullptr)) callback(m_Bundle);
}

namespace {

// Builds the bundle from the archive's files; null with `error` set when the manifest is unusable.
std::shared_ptr<AssetBundle> BuildBundle(std::map<std::string, std::string, std::less<>>& files,
                                         const std::string& label, std::string& error);

}  // namespace

bool BundleOpenRequest::Step(std::size_t& budget) {
    if (m_Done) return true;
    if (budget == 0) return false;
    std::string error;
    const int r = m_Reader->Step(budget, m_Label, error);
    if (r < 0) {
        Finish(nullptr, error);
        return true;
    }
    if (r == 0) return false;
    auto files = std::move(m_Reader->files);
    m_Reader.reset();
    std::shared_ptr<AssetBundle> bundle = BuildBundle(files, m_Label, error);
    Finish(std::move(bundle), std::move(error));
    return true;
}

// --- AssetBundle -------------------------------------------------------------------------------

class AssetBundleBuilder {
public:
    static std::shared_ptr<AssetBundle> Build(std::map<std::string, std::string, std::less<>>& files,
                                              const std::string& label, std::string& error) {
        auto manifestIt = files.find(AssetBundle::MANIFEST_NAME);
        if (manifestIt == files.end()) {
            error = "the archive has no " + std::string(AssetBundle::MANIFEST_NAME);
            return nullptr;
        }
        const JsonNode manifest = JsonNode::Parse(manifestIt->second);
        if (!manifest.IsObject()) {
            error = "the manifest is not a JSON object";
            return nullptr;
        }
        const int format = manifest["format"].AsInt(-1);
        if (format != AssetBundle::FORMAT_VERSION) {
            error = "manifest format " + manifest["format"].ToString() + " is not " +
                    std::to_string(AssetBundle::FORMAT_VERSION);
            return nullptr;
        }
        const JsonNode entries = manifest["entries"];
        if (!entries.IsArray()) {
            error = "the manifest has no \"entries\" list";
            return nullptr;
        }
        std::shared_ptr<AssetBundle> bundle(new AssetBundle());
        bundle->m_Self = bundle;
        bundle->m_Label = label;
        bundle->m_Name = manifest["name"].AsString();
        if (bundle->m_Name.empty()) {
            Log::Warning("AssetBundle ", label, ": the manifest names no bundle");
            bundle->m_Name = label;
        }
        for (auto& [name, data] : files) {
            if (name == AssetBundle::MANIFEST_NAME) continue;
            bundle->m_Files.emplace(name, std::make_shared<const std::string>(std::move(data)));
        }
        files.clear();
        std::size_t index = 0;
        for (const auto& member : entries) {
            AddEntry(*bundle, member.value, index++);
        }
        bundle->m_Loaded = true;
        LoadedList().push_back(bundle);
        // Assets the templates found nowhere may be in this bundle.
        Template::DropBuildPlans();
        return bundle;
    }

private:
    static void AddEntry(AssetBundle& bundle, const JsonNode& entry, std::size_t index) {
        auto skip = [&](std::string_view why) {
            Log::Warning("AssetBundle ", bundle.m_Label, ": manifest entry ", index, " ", why, "; left out");
        };
        if (!entry.IsObject()) return skip("is not an object");
        const std::string path = entry["path"].AsString();
        if (path.empty()) return skip("has no path");
        const std::string key = ToLowerAscii(path);
        if (key != path)
            Log::Warning("AssetBundle ", bundle.m_Label, ": \"", path, "\" is not lower case; taken as \"",
                         key, "\"");
        if (bundle.m_Index.contains(key)) return skip("repeats the path \"" + key + "\"");
        const auto type = ParseAssetType(entry["type"].AsString());
        if (!type || *type == AssetType::Unknown)
            return skip("has an unknown type \"" + entry["type"].AsString() + "\"");
        const std::string file = entry["file"].AsString();
        auto fileIt = bundle.m_Files.find(file);
        if (fileIt == bundle.m_Files.end())
            return skip("names the file \"" + file + "\", which the archive lacks");
        AssetSource source;
        source.key = key;
        source.name = AssetStem(key);
        source.type = *type;
        source.bytes = fileIt->second;
        if (entry.Has("meta")) {
            if (entry["meta"].IsObject()) {
                source.meta = entry["meta"];
            } else {
                Log::Warning("AssetBundle ", bundle.m_Label, ": the meta of \"", key,
                             "\" is not an object; ignored");
            }
        }
        const JsonNode subAssets = entry["subAssets"];
        if (subAssets.IsArray()) {
            for (const auto& sub : subAssets) source.subAssets.push_back(sub.value.AsString());
        } else {
            source.subAssets = SubAssetNames(source.type, key, source.meta);
        }
        source.bundle = &bundle;
        source.cache = &bundle.m_Cache;
        bundle.m_Index.emplace(key, bundle.m_Sources.size());
        bundle.m_Sources.push_back(std::move(source));
    }
};

namespace {
std::shared_ptr<AssetBundle> BuildBundle(std::map<std::string, std::string, std::less<>>& files,
                                         const std::string& label, std::string& error) {
    return AssetBundleBuilder::Build(files, label, error);
}
}  // namespace

AssetBundle::~AssetBundle() {
    if (m_Loaded) Template::DropBuildPlans();
}

std::shared_ptr<BundleOpenRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes, std::string label,
                                                                    OpenCallback callback) {
    auto request =
        BundleOpenRequest::Begin(std::move(bytes), {}, label.empty() ? "(memory)" : std::move(label));
    request->OnComplete(std::move(callback));
    if (!request->isDone()) detail::AssetPump::Add(request);
    return request;
}

std::shared_ptr<BundleOpenRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& file,
                                                                  OpenCallback callback) {
    auto request = BundleOpenRequest::Begin({}, file, file.string());
    request->OnComplete(std::move(callback));
    if (!request->isDone()) detail::AssetPump::Add(request);
    return request;
}

namespace {
std::shared_ptr<AssetBundle> OpenNow(const std::shared_ptr<BundleOpenRequest>& request) {
    while (!request->isDone()) {
        std::size_t unlimited = SIZE_MAX;
        request->Step(unlimited);
    }
    return request->bundle();
}
}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string label) {
    return OpenNow(
        BundleOpenRequest::Begin(std::move(bytes), {}, label.empty() ? "(memory)" : std::move(label)));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
    return OpenNow(BundleOpenRequest::Begin({}, file, file.string()));
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    auto& list = LoadedList();
    std::vector<std::shared_ptr<AssetBundle>> out;
    std::erase_if(list, [&](const std::weak_ptr<AssetBundle>& weak) {
        auto bundle = weak.lock();
        if (!bundle || !bundle->m_Loaded) return true;
        out.push_back(std::move(bundle));
        return false;
    });
    return out;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(m_Sources.size());
    for (const AssetSource& source : m_Sources) names.push_back(source.key);
    return names;
}

const AssetSource* AssetBundle::FindSource(std::string_view path) const {
    auto it = m_Index.find(ToLowerAscii(path));
    return it == m_Index.end() ? nullptr : &m_Sources[it->second];
}

bool AssetBundle::CheckLoaded(const char* what) const {
    if (m_Loaded) return true;
    Log::Warning("AssetBundle ", m_Name, ": ", what, " after Unload");
    return false;
}

const AssetSource* AssetBundle::FindLoadedSource(std::string_view path) const {
    if (!CheckLoaded("LoadAsset")) return nullptr;
    return FindSource(path);
}

std::shared_ptr<const std::string> AssetBundle::FileBytes(std::string_view archiveName) const {
    auto it = m_Files.find(archiveName);
    return it == m_Files.end() ? nullptr : it->second;
}

void AssetBundle::DecodePicturesAhead(std::string_view folder) const {
    if (DecodeAhead::workers() == 0 || folder.empty() || !m_Loaded) return;
    const std::string inside = std::string(folder) + "/";
    const std::string below = "/" + inside;
    std::vector<const AssetSource*> queued;
    for (const AssetSource& source : m_Sources)
        if (source.key.starts_with(inside) || source.key.find(below) != std::string::npos)
            queued.push_back(&source);
    DecodeAhead::Queue(queued);
}

void AssetBundle::Unload() {
    if (!m_Loaded) return;
    m_Loaded = false;
    Template::DropBuildPlans();
    m_Cache.Clear();
    m_Index.clear();
    m_Sources.clear();
    m_Files.clear();
}

}  // namespace engine
