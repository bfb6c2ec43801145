#include "engine/assets/asset_bundle.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/assets/archive_library.h"
#include "engine/assets/asset_path.h"
#include "engine/assets/decode_ahead.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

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

// The archive is read and inflated on a thread of its own from the moment it is opened, ahead of
// the frames; the frames then replay what was read within their budgets, as if they had read it
// themselves: a frame takes the same bytes off its budget, a member's warning is logged on the
// main thread in the frame that reaches it, and the open ends (or fails) in the same frame as
// reading in place would. Only the reading thread touches the archive handle and the files until
// the end has been replayed.
struct BundleOpenRequest::Reader {
    // One thing the reading met, in the order it met them.
    struct Event {
        enum class Kind { Opened, Data, Warning, End, Error };
        Kind kind;
        std::size_t bytes = 0;    // Data: the file bytes of one read
        std::string text;         // Warning, Error
        la_int64_t consumed = 0;  // archive bytes read once this was met
    };

    const archive_library::Functions* lib = nullptr;  // set with the handle, on the reading thread
    archive* handle = nullptr;
    std::string memory;  // the archive's bytes when opened from memory (libarchive reads them in place)
    std::size_t memoryOffset = 0;
    std::uint64_t totalBytes = 0;
    std::string label;
    std::map<std::string, std::string, std::less<>> files;  // the reading thread's until the end

    std::mutex mutex;
    std::condition_variable met;
    std::deque<Event> events;
    bool stopping = false;
    la_int64_t replayedConsumed = 0;  // main thread: the progress replayed so far
    std::thread thread;

    ~Reader() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (thread.joinable()) thread.join();
        if (handle) lib->archive_read_free(handle);
    }

    // Opens the archive and starts reading it; empty on success, else the reason.
    std::string Open(const std::filesystem::path& file) {
        std::string error = OpenArchive(file);
        if (!error.empty()) return error;
        replayedConsumed = lib->archive_filter_bytes(handle, -1);
        thread = std::thread([this] { ReadAll(); });
        return {};
    }

    // Opens the archive file and reads it on the reading thread; the first thing met is the open
    // (Opened, with the reason when it failed), which TakeOpened hands to the main thread.
    void OpenOnThread(const std::filesystem::path& file) {
        thread = std::thread([this, file] {
            std::string error = OpenArchive(file);
            const bool opened = error.empty();
            {
                // A failed archive is asked nothing more (its bytes read included).
                std::lock_guard lock(mutex);
                events.push_back({Event::Kind::Opened, 0, std::move(error),
                                  opened ? lib->archive_filter_bytes(handle, -1) : 0});
            }
            met.notify_one();
            if (opened) ReadAll();
        });
    }

    // The reading thread's next record, waiting for it; what it had consumed counts as replayed.
    Event NextEvent() {
        Event event;
        {
            std::unique_lock lock(mutex);
            met.wait(lock, [&] { return !events.empty(); });
            event = std::move(events.front());
            events.pop_front();
        }
        replayedConsumed = event.consumed;
        return event;
    }

    // Waits for the open started by OpenOnThread; false when it failed (the reader is spent).
    bool TakeOpened() {
        const Event event = NextEvent();
        return event.kind == Event::Kind::Opened && event.text.empty();
    }

    std::string OpenArchive(const std::filesystem::path& file) {
        // libarchive is opened here, on the reading thread when the open runs there.
        lib = archive_library::Open();
        if (!lib) return "libarchive cannot be loaded";
        handle = lib->archive_read_new();
        if (!handle) return "cannot create an archive reader";
        lib->archive_read_support_filter_gzip(handle);
        lib->archive_read_support_filter_none(handle);
        lib->archive_read_support_format_tar(handle);
        int r;
        if (file.empty()) {
            // Handed out in chunks, so that the bytes consumed tell the progress.
            totalBytes = memory.size();
            r = lib->archive_read_open(handle, this, nullptr, &ReadMemory, nullptr);
        } else {
            std::error_code ec;
            totalBytes = std::filesystem::file_size(file, ec);
            if (ec) return "cannot read " + file.string() + ": " + ec.message();
            r = lib->archive_read_open_filename(handle, file.c_str(), READ_CHUNK);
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
        const char* text = handle ? lib->archive_error_string(handle) : nullptr;
        return text ? text : "unreadable archive";
    }

    float Progress() const {
        if (totalBytes == 0) return 0;
        return replayedConsumed <= 0
                   ? 0.0f
                   : std::min(1.0f, static_cast<float>(replayedConsumed) / static_cast<float>(totalBytes));
    }

    // The reading thread: every member into `files`, each step met into `events`.
    void ReadAll() {
        std::string fileName;
        std::string fileData;
        bool inFile = false;
        char chunk[READ_CHUNK];
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
            }
            if (!inFile) {
                archive_entry* entry = nullptr;
                const int r = lib->archive_read_next_header(handle, &entry);
                if (r == ARCHIVE_EOF) return Meet(Event::Kind::End);
                if (r == ARCHIVE_RETRY) continue;
                if (r < ARCHIVE_WARN) return Meet(Event::Kind::Error, 0, ErrorText());
                const char* raw = lib->archive_entry_pathname(entry);
                std::string name = raw ? raw : "";
                while (name.starts_with("./")) name.erase(0, 2);
                const auto type = lib->archive_entry_filetype(entry);
                if (type == AE_IFDIR) continue;
                if (type != AE_IFREG) {
                    Meet(Event::Kind::Warning, 0,
                         "AssetBundle " + label + ": \"" + name + "\" is not a plain file; left out");
                    continue;
                }
                if (!IsSafeRelativePath(name)) {
                    Meet(Event::Kind::Warning, 0,
                         "AssetBundle " + label + ": refused the file name \"" + name + "\"");
                    continue;
                }
                if (files.contains(name)) {
                    Meet(Event::Kind::Warning, 0,
                         "AssetBundle " + label + ": \"" + name +
                             "\" is in the archive twice; the first is kept");
                    continue;
                }
                inFile = true;
                fileName = std::move(name);
                fileData.clear();
                if (lib->archive_entry_size_is_set(entry) && lib->archive_entry_size(entry) > 0)
                    fileData.reserve(
                        std::min(static_cast<std::size_t>(lib->archive_entry_size(entry)), MAX_RESERVE));
            }
            const la_ssize_t n = lib->archive_read_data(handle, chunk, sizeof chunk);
            if (n < 0) return Meet(Event::Kind::Error, 0, ErrorText());
            if (n == 0) {
                files.emplace(std::move(fileName), std::move(fileData));
                fileName.clear();
                fileData = {};
                inFile = false;
                continue;
            }
            fileData.append(chunk, static_cast<std::size_t>(n));
            Meet(Event::Kind::Data, static_cast<std::size_t>(n));
        }
    }

    void Meet(Event::Kind kind, std::size_t bytes = 0, std::string text = {}) {
        const la_int64_t consumed = lib->archive_filter_bytes(handle, -1);
        {
            std::lock_guard lock(mutex);
            events.push_back({kind, bytes, std::move(text), consumed});
        }
        met.notify_one();
    }

    // Replays up to `budget` bytes of file data, waiting for the reading thread where it is
    // behind. 1: the archive has been read (`files` is complete); 0: more to read; -1: the archive
    // is broken (error set).
    int Step(std::size_t& budget, std::string& error) {
        while (budget > 0) {
            Event event = NextEvent();
            switch (event.kind) {
                case Event::Kind::Opened:
                    break;
                case Event::Kind::Data:
                    budget -= std::min(budget, event.bytes);
                    break;
                case Event::Kind::Warning:
                    Log::Warning(event.text);
                    break;
                case Event::Kind::End:
                    thread.join();
                    return 1;
                case Event::Kind::Error:
                    thread.join();
                    error = std::move(event.text);
                    return -1;
            }
        }
        return 0;
    }
};

// --- archive files read ahead ------------------------------------------------------------------

namespace {

// What tells a file's content apart without reading it: a file written again or replaced gets
// another modification time or another inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity{
        info.st_dev, info.st_ino, info.st_size,
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct FileReadAhead {
    std::filesystem::path file;
    FileIdentity identity;
    std::unique_ptr<BundleOpenRequest::Reader> reader;
};

std::vector<FileReadAhead>& FilesReadAhead() {
    static std::vector<FileReadAhead> files;
    return files;
}

// The reading started ahead for the file, when the file is still the one it started on; the
// entry is gone afterwards either way.
std::unique_ptr<BundleOpenRequest::Reader> TakeFileReadAhead(const std::filesystem::path& file,
                                                             const std::string& label) {
    auto& files = FilesReadAhead();
    const auto it =
        std::find_if(files.begin(), files.end(), [&](const FileReadAhead& f) { return f.file == file; });
    if (it == files.end()) return nullptr;
    FileReadAhead taken = std::move(*it);
    files.erase(it);
    if (IdentityOf(file) != taken.identity || taken.reader->label != label) return nullptr;
    // A file that did not open is opened again by the caller, which reports why.
    if (!taken.reader->TakeOpened()) return nullptr;
    return std::move(taken.reader);
}

const RegisterReset filesReadAheadReset(EngineStatics(), "bundle files read ahead", ResetStage::State,
                                        [] { AssetBundle::DropFilesReadAhead(); });

}  // namespace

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
    if (!file.empty()) {
        if (auto ahead = TakeFileReadAhead(file, request->m_Label)) {
            request->m_Reader = std::move(ahead);
            return request;
        }
    }
    request->m_Reader = std::make_unique<Reader>();
    request->m_Reader->memory = std::move(bytes);
    request->m_Reader->label = request->m_Label;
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
    const int r = m_Reader->Step(budget, error);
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

void AssetBundle::ReadFileAhead(const std::filesystem::path& file) {
    auto& files = FilesReadAhead();
    if (std::any_of(files.begin(), files.end(), [&](const FileReadAhead& f) { return f.file == file; }))
        return;
    const std::optional<FileIdentity> identity = IdentityOf(file);
    if (!identity) return;
    auto reader = std::make_unique<BundleOpenRequest::Reader>();
    reader->label = file.string();
    reader->OpenOnThread(file);
    files.push_back({file, *identity, std::move(reader)});
}

void AssetBundle::DropFilesReadAhead(const std::filesystem::path& folder) {
    const std::string below = folder.empty() ? std::string() : (folder / "").string();
    std::erase_if(FilesReadAhead(),
                  [&](const FileReadAhead& f) { return f.file.string().starts_with(below); });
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
