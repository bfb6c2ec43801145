/*
 * Loads versioned bundles through a disk cache, as a state machine the asset pump steps once per
 * frame. Load only fills in a request and queues it; Step then opens the cached copy, or
 * downloads, writes a temporary file, opens that and renames it into place. A load ends in Fail or
 * Succeed, which set the state to Done before calling the done callback, or in Cancel, which calls
 * nothing. The cache keeps no index: versions are found by reading folder names back.
 */
#include "engine/assets/bundle_cache.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/assets/asset_path.h"
#include "engine/core/log.h"
#include "engine/http/http.h"
#include "engine/store/data_dir.h"

namespace engine {

namespace {

constexpr std::string_view KEY_TAIL = "000000";
constexpr std::size_t KEY_DIGITS = 26;
constexpr std::string_view DOWNLOAD_SUFFIX = ".download";

// The stream is closed before it is tested because buffered bytes may be written only then, so a
// full disk can show up that late. A file that did not open also gives false.
bool WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

// --- BundleCache -------------------------------------------------------------------------------

BundleCache& BundleCache::Default() {
    static BundleCache cache(DataDir() / "bundles");
    return cache;
}

bool BundleCache::ready() const {
    std::error_code ec;
    if (std::filesystem::is_directory(m_Folder, ec)) return true;
    std::filesystem::create_directories(m_Folder, ec);
    if (ec) {
        Log::Error("BundleCache: cannot create ", m_Folder.string(), ": ", ec.message());
        return false;
    }
    return true;
}

std::string BundleCache::VersionKey(std::uint32_t version) {
    char digits[KEY_DIGITS + 1];
    std::snprintf(digits, sizeof digits, "%026X", static_cast<unsigned>(version));
    return std::string(digits) + std::string(KEY_TAIL);
}

// Accepts just what VersionKey writes (length, upper-case digits, tail), so a folder name that
// parses leads CachedFile back to the same folder.
std::optional<std::uint32_t> BundleCache::ParseVersionKey(std::string_view key) {
    if (key.size() != KEY_DIGITS + KEY_TAIL.size() || key.substr(KEY_DIGITS) != KEY_TAIL) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : key.substr(0, KEY_DIGITS)) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so value is at most 0xFFFFFFFF before the next step and value
        // * 16 + 15 fits in 64 bits. Digits reading 100000000 reach 4294967296 and are refused.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::string> BundleCache::BundleNameFromUrl(std::string_view url) {
    // The query is cut off before the slash is looked for: "data/start?from=a/b" gives "start",
    // not "b". An address ending in "/" leaves an empty name, which is refused.
    const size_t end = url.find_first_of("?#");
    std::string_view path = url.substr(0, end);
    const size_t slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!IsSafeFileName(last)) return std::nullopt;
    return std::string(last);
}

std::filesystem::path BundleCache::CachedFile(std::string_view bundleName, std::uint32_t version) const {
    if (!IsSafeFileName(bundleName)) return {};
    return m_Folder / std::string(bundleName) / VersionKey(version) / std::string(BUNDLE_FILE);
}

bool BundleCache::IsCached(std::string_view bundleName, std::uint32_t version) const {
    const std::filesystem::path file = CachedFile(bundleName, version);
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

void BundleCache::ReadCachedAhead(std::string_view bundleName) const {
    const std::vector<std::uint32_t> versions = CachedVersions(bundleName);
    // The list is ascending, so back() is the highest version number, not the copy written last.
    if (!versions.empty()) AssetBundle::ReadFileAhead(CachedFile(bundleName, versions.back()));
}

std::vector<std::uint32_t> BundleCache::CachedVersions(std::string_view bundleName) const {
    std::vector<std::uint32_t> versions;
    if (!IsSafeFileName(bundleName)) return versions;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_Folder / std::string(bundleName), ec), end;
         !ec && it != end; it.increment(ec)) {
        const auto version = ParseVersionKey(it->path().filename().string());
        if (version && IsCached(bundleName, *version)) versions.push_back(*version);
    }
    std::sort(versions.begin(), versions.end());
    return versions;
}

bool BundleCache::ClearOtherCachedVersions(std::string_view bundleName, std::uint32_t keep) const {
    if (!IsSafeFileName(bundleName)) {
        Log::Warning("BundleCache: refused the bundle name \"", bundleName, "\"");
        return false;
    }
    const std::string keepKey = VersionKey(keep);
    // Paths are gathered first because it is unspecified whether a directory iterator notices
    // deletions made while it runs. Names are compared with the key, not parsed, so stray files in
    // the bundle's folder go too. A bundle without a folder gives an empty list and true.
    std::vector<std::filesystem::path> doomed;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_Folder / std::string(bundleName), ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().filename() != keepKey) doomed.push_back(it->path());
    }
    bool ok = true;
    for (const auto& path : doomed) {
        std::filesystem::remove_all(path, ec);
        if (ec) {
            Log::Warning("BundleCache: cannot delete ", path.string(), ": ", ec.message());
            ok = false;
        }
    }
    return ok;
}

std::shared_ptr<BundleRequest> BundleCache::Load(std::string url, std::uint32_t version,
                                                 BundleRequest::DoneCallback done,
                                                 BundleRequest::ProgressCallback progress) {
    std::shared_ptr<BundleRequest> request(new BundleRequest());
    request->m_Url = std::move(url);
    // A refused name is stored as empty and fails in the first Step, so even then the done
    // callback runs from the pump and not inside Load.
    request->m_Name = BundleNameFromUrl(request->m_Url).value_or(std::string());
    request->m_Version = version;
    request->m_Folder = m_Folder;
    request->m_Done = std::move(done);
    request->m_OnProgress = std::move(progress);
    detail::AssetPump::Add(request);
    return request;
}

// --- BundleRequest -----------------------------------------------------------------------------

BundleRequest::~BundleRequest() = default;

// Deletes a download still being checked and drops both callbacks. A load that is already done
// keeps its result.
void BundleRequest::Cancel() {
    if (m_State == State::Done) return;
    if (m_Transfer) m_Transfer->Cancel();
    m_Transfer.reset();
    m_Open.reset();
    if (!m_DownloadFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_DownloadFile, ec);
    }
    m_State = State::Done;
    m_Error = std::string(TRANSFER_CANCELLED_ERROR);
    m_Done = nullptr;
    m_OnProgress = nullptr;
}

void BundleRequest::ReportProgress(float value) {
    m_Progress = value;
    if (m_OnProgress) m_OnProgress(value);
    m_ReportedProgress = value;
}

void BundleRequest::Fail(std::string error) {
    DropReadAhead();
    Log::Warning("BundleCache: ", RedactUrl(m_Url), " (version ", m_Version, ") failed: ", error);
    m_Error = std::move(error);
    m_Transfer.reset();
    m_Open.reset();
    m_State = State::Done;
    m_Progress = 1;
    // The callback is moved out before it runs, so it runs once at most, and it already sees
    // isDone(), the error and progress 1.
    if (auto done = std::exchange(m_Done, nullptr)) done(*this);
    m_OnProgress = nullptr;
}

void BundleRequest::Succeed(std::shared_ptr<AssetBundle> bundle) {
    m_Bundle = std::move(bundle);
    m_Open.reset();
    m_State = State::Done;
    // This happens after a cached load too: loading version 3 while 5 is also cached deletes 5.
    // The result is ignored, so a folder that cannot be deleted does not fail the load.
    BundleCache(m_Folder).ClearOtherCachedVersions(m_Name, m_Version);
    DropReadAhead();
    // m_ReportedProgress starts at -1, so a cached load reports 1 here; a download that reported 1
    // when its transfer ended does not report it again.
    if (m_ReportedProgress < 1) ReportProgress(1);
    m_Progress = 1;
    if (auto done = std::exchange(m_Done, nullptr)) done(*this);
    m_OnProgress = nullptr;
}

void BundleRequest::DropReadAhead() const {
    // A copy read ahead that this load did not open (another version) is not opened later.
    if (!m_Name.empty() && IsSafeFileName(m_Name)) AssetBundle::DropFilesReadAhead(m_Folder / m_Name);
}

void BundleRequest::StartDownload() {
    DropReadAhead();
    HttpRequest request = HttpRequest::Get(m_Url);
    request.kind = HttpKind::Download;
    m_Transfer = HttpClient::Current().Send(std::move(request));
    m_State = State::Downloading;
}

// Moves on by at most one state per call; false keeps the request on the pump, true takes it off.
// The budget is left alone here.
bool BundleRequest::Step(std::size_t& budget) {
    // Holds just a path, so the request does not depend on the lifetime of the BundleCache that
    // made it.
    const BundleCache cache(m_Folder);
    switch (m_State) {
        case State::Start: {
            if (m_Name.empty()) {
                Fail("the address names no safe bundle file");
                return true;
            }
            if (!cache.ready()) {
                Fail("the bundle cache folder cannot be used");
                return true;
            }
            if (cache.IsCached(m_Name, m_Version)) {
                m_Open = AssetBundle::LoadFromFileAsync(cache.CachedFile(m_Name, m_Version));
                m_State = State::OpeningCached;
            } else {
                StartDownload();
            }
            return false;
        }
        case State::OpeningCached: {
            if (!m_Open->isDone()) return false;
            if (auto bundle = m_Open->bundle()) {
                m_FromCache = true;
                Succeed(std::move(bundle));
                return true;
            }
            Log::Warning("BundleCache: the cached ", m_Name, " version ", m_Version,
                         " does not open; it is deleted and downloaded again");
            std::error_code ec;
            // The whole version folder goes; the Downloading step creates it again before writing.
            std::filesystem::remove_all(cache.CachedFile(m_Name, m_Version).parent_path(), ec);
            m_Open.reset();
            StartDownload();
            return false;
        }
        case State::Downloading: {
            ReportProgress(m_Transfer->isDone() ? 1.0f : m_Transfer->progress());
            if (!m_Transfer->isDone()) return false;
            const HttpResponse& response = m_Transfer->response();
            if (!response.Ok()) {
                Fail(response.error);
                return true;
            }
            const std::filesystem::path file = cache.CachedFile(m_Name, m_Version);
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            m_DownloadFile = file;
            // += extends the file name to "bundle.download", where "/" would add a path segment.
            // IsCached looks for "bundle", so an interrupted or unchecked download does not count
            // as cached.
            m_DownloadFile += std::string(DOWNLOAD_SUFFIX);
            if (!ec && WriteWhole(m_DownloadFile, response.body)) {
                m_Open = AssetBundle::LoadFromFileAsync(m_DownloadFile);
            } else {
                Log::Warning("BundleCache: cannot write ", m_DownloadFile.string(), "; ", m_Name,
                             " is used without being cached");
                // An empty path tells the OpeningDownloaded step that there is no file to rename
                // or delete.
                m_DownloadFile.clear();
                m_Open = AssetBundle::LoadFromMemoryAsync(response.body, m_Name);
            }
            m_Transfer.reset();
            m_State = State::OpeningDownloaded;
            return false;
        }
        case State::OpeningDownloaded: {
            if (!m_Open->isDone()) return false;
            std::shared_ptr<AssetBundle> bundle = m_Open->bundle();
            std::error_code ec;
            if (!bundle) {
                const std::string why = m_Open->error();
                if (!m_DownloadFile.empty()) std::filesystem::remove(m_DownloadFile, ec);
                m_DownloadFile.clear();
                Fail("the download is no bundle: " + why);
                return true;
            }
            if (!m_DownloadFile.empty()) {
                // The file gets its cached name only after it has opened. A failed rename costs
                // the cached copy alone: the bundle is already open and is still handed over.
                std::filesystem::rename(m_DownloadFile, cache.CachedFile(m_Name, m_Version), ec);
                if (ec) {
                    Log::Warning("BundleCache: cannot store ", m_Name, " version ", m_Version, ": ",
                                 ec.message());
                    std::filesystem::remove(m_DownloadFile, ec);
                }
                m_DownloadFile.clear();
            }
            Succeed(std::move(bundle));
            return true;
        }
        // Reached when Cancel ended the request between steps; true lets the pump drop it.
        case State::Done:
            return true;
    }
    return true;
}

}  // namespace engine
