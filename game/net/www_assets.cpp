// WWWManager's asset downloads: the two asset bundles through the bundle cache, the item icons
// from the server's "assets/" and any picture by address.

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/anim/skeleton.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_path.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/render/draw.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/core/main_manager.h"
#include "game/net/www_manager.h"

namespace farm {

// --- downloads (WWWManager) -------------------------------------------------------------------

namespace {

// The bundle version of a version file's text; a text that is no number gives 0, which is
// logged: the bundle is then requested (and cached) under version 0.
std::uint32_t ParseVersion(std::string_view raw, const std::string& versionUrl) {
    // Version files often end in a line break, and std::from_chars accepts neither leading blanks
    // nor a '+'. Both are removed first, so " +12" with a line break after it gives 12.
    std::string_view text = raw;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12a" stops at the 'a' and is refused. "4294967296" is
    // refused too, being one more than 32 bits can hold, and so is "-1", since an unsigned parse
    // takes no minus sign.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        constexpr std::size_t SHOWN = 40;
        engine::Log::Warning("WWWManager: the bundle version file ", engine::RedactUrl(versionUrl),
                             " holds no number (\"", raw.substr(0, SHOWN), raw.size() > SHOWN ? "..." : "",
                             "\"); the bundle is loaded as version 0");
        return 0;
    }
    return value;
}

// http or https, with a host.
bool IsWebAddress(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    const std::string scheme = engine::ToLowerAscii(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(colon + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty()) return false;
    // Blanks, control characters and backslashes are refused anywhere in the address, not just in
    // the host. Bytes above 0x7f pass.
    return std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\';
    });
}

// A key below the server's "assets/" folder: relative segments without "." or ".." (an empty
// segment, as in a key that begins with "/", is allowed), no query, no control characters.
bool IsAssetKey(std::string_view key) {
    if (key.empty()) return false;
    std::size_t start = 0;
    // Each turn checks one segment. For "a/.." the first turn sees "a" and moves start to 2, and
    // the second sees ".." and refuses the key. The last segment ends at key.size(), which puts
    // start past the end and stops the loop.
    while (start <= key.size()) {
        const auto end = std::min(key.find('/', start), key.size());
        const std::string_view segment = key.substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    // '?' and '#' would end the path part of the address. '%' is refused because an escaped dot,
    // "%2e", would get past the segment comparison above.
    return std::none_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == '?' || c == '#' ||
               c == '%';
    });
}

}  // namespace

// The result ends in '/', and callers append file names to it directly.
std::string WWWManager::AssetBundlesBaseUrl() {
    return URL_BASE() + "file_assets/test/platforms/Android/" + MainManager::BUNDLE_PACK_VERSION + "/";
}

void WWWManager::LoadAssetBundle(BundleCallback callback, ProgressCallback progress,
                                 const std::string& extra) {
    StartCoroutine(LoadAssetBundleTask(std::move(callback), std::move(progress), extra),
                   "WWWManager.LoadAssetBundle");
}

// Runs over many frames: it fetches the version file, waits for the cache, loads the bundle under
// that version and hands it over. If the version file or the bundle fails, the error is reported
// and the callback is not called. The parameters are taken by value because the coroutine outlives
// the call that started it.
engine::Task WWWManager::LoadAssetBundleTask(BundleCallback callback, ProgressCallback progress,
                                             std::string extra) {
    const std::string base = AssetBundlesBaseUrl();
    const std::string bundleUrl = base + "assetsbundle" + extra;
    engine::BundleCache& cache = bundleCache != nullptr ? *bundleCache : engine::BundleCache::Default();
    // The cached copy is read while its version is asked for; the load opens what was read when the
    // version is the cached one.
    if (const auto name = engine::BundleCache::BundleNameFromUrl(bundleUrl)) cache.ReadCachedAhead(*name);
    std::uint32_t version = 0;
    {
        // The same suffix picks both files: with extra "_b" they are "assetsbundle_b" and
        // "version_b.txt".
        const std::string versionUrl = base + "version" + extra + ".txt";
        const auto transfer = engine::HttpClient::Current().Send(engine::HttpRequest::Get(versionUrl));
        while (!transfer->isDone()) co_await engine::NextFrame();
        const engine::HttpResponse& reply = transfer->response();
        if (!reply.Ok()) {
            Report(ErrorCode::Internet, versionUrl, "", reply.error);
            co_return;
        }
        version = ParseVersion(reply.body, versionUrl);
    }
    while (!cache.ready()) co_await engine::NextFrame();

    // The load can start only here, since it needs the version just read and a cache that is
    // ready.
    const std::shared_ptr<engine::BundleRequest> request = cache.Load(bundleUrl, version);
    // The loop waits a frame before its first check, so progress is reported at least once even
    // when the bundle comes straight from the cache. The final report is made in the frame in
    // which the request is found done.
    do {
        co_await engine::NextFrame();
        if (progress) progress(request->progress());
    } while (!request->isDone());

    if (!request->bundle()) {
        Report(ErrorCode::Internet, bundleUrl, "", request->error());
        co_return;
    }
    engine::Log::Info("WWWManager: bundle ", request->bundleName(), " version ", version,
                      request->fromCache() ? " from the cache" : " downloaded");
    if (callback) callback(request->bundle());
}

// A refused key gets its null texture before this method returns, while an accepted one is
// answered by the coroutine. Callers must cope with the callback running inside the call.
void WWWManager::LoadIcon(const std::string& key, TextureCallback callback) {
    if (!IsAssetKey(key)) {
        engine::Log::Warning("WWWManager.LoadIcon: refused the icon key \"", key, "\"");
        if (callback) callback(nullptr);
        return;
    }
    StartCoroutine(LoadTextureTask(URL_BASE() + "assets/" + key, std::move(callback)), "WWWManager.LoadIcon");
}

void WWWManager::LoadTexture(const std::string& url, TextureCallback callback) {
    if (!IsWebAddress(url)) {
        engine::Log::Warning("WWWManager.LoadTexture: refused an address that is not http or https: ",
                             engine::RedactUrl(url));
        if (callback) callback(nullptr);
        return;
    }
    StartCoroutine(LoadTextureTask(url, std::move(callback)), "WWWManager.LoadTexture");
}

// The url is copied into the coroutine, which still needs it for log lines and the texture's name
// after the caller has returned.
engine::Task WWWManager::LoadTextureTask(std::string url, TextureCallback callback) {
    const auto transfer = engine::HttpClient::Current().Send(engine::HttpRequest::Get(url));
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    while (!transfer->isDone()) {
        // Size and time are checked once a frame while the transfer runs, so an oversized or
        // stalled download is cancelled instead of being awaited to its end.
        const bool tooBig = transfer->bytesReceived() > TEXTURE_MAX_BYTES;
        const bool tooLong = engine::Time::realtimeSinceStartupAsDouble() - start > TEXTURE_TIME_LIMIT;
        if (tooBig || tooLong) {
            transfer->Cancel();
            engine::Log::Warning("WWWManager: picture ", engine::RedactUrl(url),
                                 tooBig ? " is larger than the limit" : " took longer than the limit");
            if (callback) callback(nullptr);
            co_return;
        }
        co_await engine::NextFrame();
    }
    const engine::HttpResponse& reply = transfer->response();
    // The size is tested again because a transfer can finish between two frames, before the loop
    // has seen its last bytes. A failed transfer gives a null texture without a log line here.
    if (!reply.Ok() || reply.body.size() > TEXTURE_MAX_BYTES) {
        if (reply.Ok())
            engine::Log::Warning("WWWManager: picture ", engine::RedactUrl(url), " is larger than the limit");
        if (callback) callback(nullptr);
        co_return;
    }
    // The texture is named after the text behind the last '/', so an address ending in
    // "/icons/cow.png" gives "cow.png". A query, if there is one, stays in the name.
    std::shared_ptr<const engine::Texture> texture =
        engine::Texture::Decode(reinterpret_cast<const std::uint8_t*>(reply.body.data()), reply.body.size(),
                                url.substr(url.rfind('/') + 1));
    if (!texture) co_return;  // not a picture: the callback is not called
    if (callback) callback(std::move(texture));
}

}  // namespace farm
