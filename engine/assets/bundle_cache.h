#pragma once
// Downloaded asset bundles, cached on disk by version.
//
// Load(url, version) gives the bundle stored at the address: the copy cached under that version
// when there is one, else a download through HttpClient::Current() that is cached under that
// version once it opens as a bundle. After a successful load the cache keeps only that version of
// the bundle: every other cached version of the same bundle name is cleared, so a newer version
// replaces the older and an older one asked for again replaces the newer.
//
// Layout: <folder>/<bundle name>/<version key>/bundle, the bundle name being the last segment of
// the address's path ("assetsbundlestart") and the version key VersionKey(version). A name that
// is no safe file name (a separator, "..", a control character) is refused, so nothing the
// server sends can place a file outside the cache folder. A cached copy that no longer opens is
// deleted and downloaded again; a download that does not open as a bundle is never cached.
//
// Everything runs on the main thread: the request is stepped once per frame in the pump phase
// (see asset_pump.h), and its callbacks run there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_pump.h"

namespace engine {

class HttpTransfer;

// One bundle load. Keep the handle until it is done: dropping it cancels the load (and its
// transfer), and its callbacks never run.
class BundleRequest final : public detail::AssetJob {
public:
    using DoneCallback = std::function<void(const BundleRequest&)>;
    using ProgressCallback = std::function<void(float)>;

    ~BundleRequest() override;

    const std::string& url() const { return m_Url; }
    const std::string& bundleName() const { return m_Name; }
    std::uint32_t version() const { return m_Version; }

    bool isDone() const { return m_State == State::Done; }
    // The download's share received, 0 to 1; 1 once done.
    float progress() const { return m_Progress; }
    // The bundle once done, or null when the load failed.
    const std::shared_ptr<AssetBundle>& bundle() const { return m_Bundle; }
    // Empty unless the load failed: the transfer's error text, or why the bytes are no bundle.
    const std::string& error() const { return m_Error; }
    // The bundle came from the cache, without a download.
    bool fromCache() const { return m_FromCache; }

    // Stops the load: it is done with the error TRANSFER_CANCELLED_ERROR and no callback runs.
    void Cancel();

    bool Step(std::size_t& budget) override;

private:
    friend class BundleCache;
    enum class State { Start, OpeningCached, Downloading, OpeningDownloaded, Done };
    BundleRequest() = default;
    void StartDownload();
    void DropReadAhead() const;
    void Fail(std::string error);
    void Succeed(std::shared_ptr<AssetBundle> bundle);
    void ReportProgress(float value);

    std::string m_Url;
    std::string m_Name;
    std::uint32_t m_Version = 0;
    std::filesystem::path m_Folder;  // the cache folder
    DoneCallback m_Done;
    ProgressCallback m_OnProgress;

    State m_State = State::Start;
    float m_Progress = 0;
    float m_ReportedProgress = -1;
    std::shared_ptr<HttpTransfer> m_Transfer;
    std::shared_ptr<BundleOpenRequest> m_Open;
    std::filesystem::path m_DownloadFile;  // the download while it is checked, beside its final place
    std::shared_ptr<AssetBundle> m_Bundle;
    std::string m_Error;
    bool m_FromCache = false;
};

class BundleCache {
public:
    // The file name of a cached bundle inside its version folder.
    static constexpr std::string_view BUNDLE_FILE = "bundle";

    explicit BundleCache(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

    // The cache in DataDir()/bundles (the folder is looked up at the first call).
    static BundleCache& Default();

    const std::filesystem::path& folder() const { return m_Folder; }
    // Whether the cache can be used: its folder exists or could be created now.
    bool ready() const;

    // Starts loading the bundle at `url` in `version` (see above). `done` runs once when the
    // load ends, with the bundle or an error; `progress` runs once per frame while the download
    // runs, and with 1 at the end.
    std::shared_ptr<BundleRequest> Load(std::string url, std::uint32_t version,
                                        BundleRequest::DoneCallback done = {},
                                        BundleRequest::ProgressCallback progress = {});

    // Starts reading the newest cached copy of the bundle ahead (AssetBundle::ReadFileAhead), for
    // a Load of it that waits on something else first (its version): a Load of that version then
    // opens what was read. Nothing for an unsafe name or a bundle without a cached copy.
    void ReadCachedAhead(std::string_view bundleName) const;
    bool IsCached(std::string_view bundleName, std::uint32_t version) const;
    // The versions cached for a bundle name, ascending.
    std::vector<std::uint32_t> CachedVersions(std::string_view bundleName) const;
    // Deletes every cached version of the bundle except `keep`; false when the name is unsafe
    // or something could not be deleted (logged).
    bool ClearOtherCachedVersions(std::string_view bundleName, std::uint32_t keep) const;
    // The file a version is (or would be) cached in; empty for an unsafe name.
    std::filesystem::path CachedFile(std::string_view bundleName, std::uint32_t version) const;

    // The folder name of a version: 26 upper-case hexadecimal digits of the version followed by
    // "000000" (17 gives "00000000000000000000000011000000").
    static std::string VersionKey(std::uint32_t version);
    // The version of a folder name made by VersionKey, or nullopt.
    static std::optional<std::uint32_t> ParseVersionKey(std::string_view key);
    // The bundle name of an address: the last segment of its path (before any "?" or "#"), or
    // nullopt when that is no safe file name.
    static std::optional<std::string> BundleNameFromUrl(std::string_view url);

private:
    std::filesystem::path m_Folder;
};

}  // namespace engine
