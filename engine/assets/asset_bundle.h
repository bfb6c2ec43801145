#pragma once
// Asset bundles: archives of assets with a manifest, in the format of docs/bundle-format.md.
//
// A bundle is opened whole: the archive is read (over several frames when opened
// asynchronously), its manifest checked, and every file kept in memory until Unload. Assets are
// found by their manifest path, without regard to case ("assets/assetsbundlestart/images/a.png").
// A path that the bundle does not hold gives null without a log line; a malformed manifest entry
// or archive file is logged and left out, the rest of the bundle stays usable. An archive that
// cannot be read, or has no readable manifest of a known format, gives no bundle.
//
// Decoded assets are kept per bundle and handed out again until Unload. Main thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_pump.h"
#include "engine/assets/asset_request.h"

namespace engine {

class BundleOpenRequest;
class AssetBundleBuilder;

class AssetBundle {
public:
    // The manifest format this build reads; a manifest of another "format" is refused.
    static constexpr int FORMAT_VERSION = 1;
    static constexpr std::string_view MANIFEST_NAME = "manifest.json";

    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;
    ~AssetBundle();

    // Opens a bundle from the archive's bytes, or from a file, at once. `label` names the bundle
    // in log lines. Null (logged) when it is no bundle.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string label = {});
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
    // The same over later frames (see asset_pump.h); the callback gets the bundle or null.
    using OpenCallback = std::function<void(const std::shared_ptr<AssetBundle>&)>;
    static std::shared_ptr<BundleOpenRequest> LoadFromMemoryAsync(std::string bytes, std::string label = {},
                                                                  OpenCallback callback = {});
    static std::shared_ptr<BundleOpenRequest> LoadFromFileAsync(const std::filesystem::path& file,
                                                                OpenCallback callback = {});
    // Starts reading and inflating the archive file on a thread of its own, for an open of the
    // same file that is about to be asked for: that open (LoadFromFile or LoadFromFileAsync) then
    // takes what was read, with the same outcome, log lines and frames as reading it itself. A
    // file written again or replaced since is read anew; a file that cannot be opened is left to
    // the open to report.
    static void ReadFileAhead(const std::filesystem::path& file);
    // Drops the files read ahead and not opened below the folder (every one for an empty folder).
    static void DropFilesReadAhead(const std::filesystem::path& folder = {});
    // The bundles opened and not unloaded, oldest first.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();

    // The manifest's name.
    const std::string& name() const { return m_Name; }
    // This bundle as the shared handle it was opened as.
    std::shared_ptr<AssetBundle> shared() const { return m_Self.lock(); }
    bool isLoaded() const { return m_Loaded; }

    // The manifest paths of every asset, in manifest order.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view path) const { return FindSource(path) != nullptr; }
    // The stored item of a path, or null.
    const AssetSource* FindSource(std::string_view path) const;

    // The first asset of type T stored under the path, or null.
    template <LoadableAsset T>
    std::shared_ptr<const T> LoadAsset(std::string_view path) const {
        auto all = LoadAssetWithSubAssets<T>(path);
        return all.empty() ? nullptr : all.front();
    }
    // Every asset of type T stored under the path: the sprites of a sheet, in order.
    template <LoadableAsset T>
    std::vector<std::shared_ptr<const T>> LoadAssetWithSubAssets(std::string_view path) const {
        const AssetSource* source = FindLoadedSource(path);
        return source ? DecodeAsset<T>(*source) : std::vector<std::shared_ptr<const T>>{};
    }
    // Every asset of type T in the bundle, in manifest order.
    template <LoadableAsset T>
    std::vector<std::shared_ptr<const T>> LoadAllAssets() const {
        std::vector<std::shared_ptr<const T>> out;
        if (!CheckLoaded("LoadAllAssets")) return out;
        for (const AssetSource& source : m_Sources) {
            auto list = DecodeAsset<T>(source);
            out.insert(out.end(), list.begin(), list.end());
        }
        return out;
    }
    // LoadAsset in a later frame (see asset_request.h). The request keeps the bundle alive.
    template <LoadableAsset T>
    std::shared_ptr<AssetRequest<T>> LoadAssetAsync(std::string path,
                                                    typename AssetRequest<T>::Callback callback = {}) const {
        return AssetRequest<T>::Start(
            [self = m_Self.lock(), path = std::move(path)](std::size_t& read) {
                std::vector<std::shared_ptr<const T>> list;
                if (!self) return list;
                if (const AssetSource* source = self->FindLoadedSource(path)) {
                    if (source->bytes) read += source->bytes->size();
                    list = DecodeAsset<T>(*source);
                }
                return list;
            },
            std::move(callback));
    }

    // Queues the pictures inside a folder of the manifest ("images/mapobjects": every item whose
    // path has that folder, at its start or after a "/") for decoding ahead (decode_ahead.h), in
    // manifest order; does nothing without picture decoders.
    void DecodePicturesAhead(std::string_view folder) const;

    // Releases the archive's files and the decoded assets this bundle keeps (assets held
    // elsewhere stay valid). Later loads give nothing, with a log line.
    void Unload();

    // The bytes of a file inside the archive (manifest entries name theirs), or null.
    std::shared_ptr<const std::string> FileBytes(std::string_view archiveName) const;

private:
    friend class BundleOpenRequest;
    friend class AssetBundleBuilder;
    AssetBundle() = default;
    const AssetSource* FindLoadedSource(std::string_view path) const;
    bool CheckLoaded(const char* what) const;

    std::string m_Name;
    std::string m_Label;
    bool m_Loaded = false;
    std::weak_ptr<AssetBundle> m_Self;
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> m_Files;
    std::vector<AssetSource> m_Sources;
    std::map<std::string, std::size_t, std::less<>> m_Index;  // manifest path -> m_Sources
    mutable AssetCache m_Cache;
};

// An archive being opened over several frames. Keep the handle: dropping it cancels the open.
class BundleOpenRequest final : public detail::AssetJob {
public:
    ~BundleOpenRequest() override;
    bool isDone() const { return m_Done; }
    // The bundle once done; null when the archive was no bundle.
    const std::shared_ptr<AssetBundle>& bundle() const { return m_Bundle; }
    // Why there is no bundle, once done without one.
    const std::string& error() const { return m_Error; }
    // Archive bytes read so far over the archive's size, 0 to 1 (1 once done).
    float progress() const;
    // Runs once when done, or at once if done already; replaces a callback that has not run.
    void OnComplete(AssetBundle::OpenCallback callback);

    bool Step(std::size_t& budget) override;

    struct Reader;  // the archive reader (libarchive), private to the implementation

private:
    friend class AssetBundle;
    BundleOpenRequest() = default;
    static std::shared_ptr<BundleOpenRequest> Begin(std::string bytes, const std::filesystem::path& file,
                                                    std::string label);
    void Finish(std::shared_ptr<AssetBundle> bundle, std::string error);

    std::unique_ptr<Reader> m_Reader;
    std::string m_Label;
    bool m_Done = false;
    std::shared_ptr<AssetBundle> m_Bundle;
    std::string m_Error;
    AssetBundle::OpenCallback m_Callback;
};

}  // namespace engine
