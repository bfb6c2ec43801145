/*
 * Runs the bundle cache against a scripted HTTP client: bundles are built in memory, served by
 * rules and stored in the fixture's temporary folder. A transfer moves on only while frames run,
 * because the client is polled from a hook in the frame loop, so tests set the rules, start a load
 * and then run frames. The text inside a bundle shows which copy was opened, and the recorded
 * requests show whether a download was tried.
 */
#include "engine/assets/bundle_cache.h"
#include "assets_fixture.h"
#include "engine/assets/bundle_writer.h"
#include "engine/http/scripted_http_client.h"

namespace {

using engine::AssetType;
using engine::BundleCache;
using engine::BundleRequest;
using engine::ScriptedHttpClient;
using engine::ScriptedHttpRule;
using engine::TextAsset;

constexpr const char* START_URL =
    "http://127.0.0.1:1/file_assets/test/platforms/Android/116/assetsbundlestart";
constexpr const char* MAIN_URL = "http://127.0.0.1:1/file_assets/test/platforms/Android/116/assetsbundle";

// The asset path contains the bundle's name, and VersionText builds the same path to read the text
// back.
std::string BundleBytes(const std::string& name, const std::string& text) {
    engine::BundleWriter writer(name);
    writer.Add("assets/" + name + "/version.txt", AssetType::Text, text);
    return *writer.ToBytes();
}

class BundleCacheTest : public farm_test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        engine::HttpClient::SetCurrent(&m_Http);
        // Without this hook no transfer would move on, and a load that needs one would run into
        // the frame limit.
        m_Hook = engine::FrameLoop::AddHook(engine::FramePhase::Pump, [this] { m_Http.Poll(); });
    }
    void TearDown() override {
        // The hook refers to m_Http, so it is removed before the base teardown and before the
        // members are destroyed.
        engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, m_Hook);
        AssetsTest::TearDown();
    }

    // Serves `bytes` at the address from now on (earlier rules are dropped).
    void Serve(const char* url, std::string bytes, int delayFrames = 0) {
        // Old rules go first, so the reply is this one and not that of an earlier call for the
        // same address.
        m_Http.ClearRules();
        m_Http.AddRule(ScriptedHttpRule::Reply(url, std::move(bytes)).DelayFrames(delayFrames));
    }
    // Loads and runs frames until done; the request is returned done.
    std::shared_ptr<BundleRequest> LoadNow(const char* url, std::uint32_t version) {
        auto request = m_Cache.Load(url, version);
        // At most 50 frames, so a load that hangs fails the check below instead of blocking the
        // test run.
        engine::FrameLoop::RunUntil([&] { return request->isDone(); }, 50, DT);
        EXPECT_TRUE(request->isDone());
        return request;
    }
    std::string VersionText(const BundleRequest& request) {
        // Each failure has a text of its own, so a comparison with the expected version also shows
        // what went wrong.
        if (!request.bundle()) return "no bundle";
        auto text = request.bundle()->LoadAsset<TextAsset>("assets/" + request.bundleName() + "/version.txt");
        return text ? text->text : "no text";
    }

    ScriptedHttpClient m_Http;
    engine::EventToken m_Hook = 0;
    // Built from m_Dir, which exists already because base classes are constructed first.
    BundleCache m_Cache{m_Dir.path() / "data" / "bundles"};
};

TEST(BundleCacheNames, VersionKeysAndNamesFromAddresses) {
    // The key is 32 hex digits with the version in the last eight, lowest byte first: 17 is 0x11,
    // which gives "11000000".
    EXPECT_EQ(BundleCache::VersionKey(17), "00000000000000000000000011000000");
    EXPECT_EQ(BundleCache::VersionKey(0), "00000000000000000000000000000000");
    EXPECT_EQ(BundleCache::ParseVersionKey(BundleCache::VersionKey(0xFFFFFFFFu)), 0xFFFFFFFFu);
    // 31 digits instead of 32, and in the next check a character that is no hex digit; neither is
    // read as a number.
    EXPECT_EQ(BundleCache::ParseVersionKey("0000000000000000000000001100000"), std::nullopt);
    EXPECT_EQ(BundleCache::ParseVersionKey("000000000000000000000000110000x0"), std::nullopt);

    // The name is the last part of the address without query and fragment. An empty part, one with
    // two dots in a row anywhere or one with a backslash gives no name, because the name becomes
    // part of a path in the cache.
    const struct {
        const char* url;
        std::optional<std::string> name;
    } cases[] = {
        {START_URL, "assetsbundlestart"},
        {"http://h/a/assetsbundle?crc=1#x", "assetsbundle"},
        {"assetsbundle", "assetsbundle"},
        {"http://h/a/", std::nullopt},
        {"http://h/a/..", std::nullopt},
        {"http://h/a/x..y", std::nullopt},
        {"http://h/a/..\\..\\x", std::nullopt},
        {"http://h/a/x%00", "x%00"},  // percent signs are plain characters of a file name
    };
    for (const auto& c : cases) EXPECT_EQ(BundleCache::BundleNameFromUrl(c.url), c.name) << c.url;
}

TEST_F(BundleCacheTest, OneCachedCopyPerVersionAndOnlyTheLatestLoadedVersionStays) {
    Serve(START_URL, BundleBytes("assetsbundlestart", "v1"));
    auto first = LoadNow(START_URL, 1);
    EXPECT_EQ(VersionText(*first), "v1");
    EXPECT_FALSE(first->fromCache());
    EXPECT_EQ(m_Cache.CachedVersions("assetsbundlestart"), (std::vector<std::uint32_t>{1}));

    // The same version again comes from the cache, without a request.
    m_Http.ClearRequests();
    auto again = LoadNow(START_URL, 1);
    EXPECT_TRUE(again->fromCache());
    EXPECT_EQ(VersionText(*again), "v1");
    EXPECT_TRUE(m_Http.Requests().empty());

    // Another bundle is cached beside it and is not touched by the start bundle's versions.
    Serve(MAIN_URL, BundleBytes("assetsbundle", "main"));
    LoadNow(MAIN_URL, 5);

    // A newer version is downloaded and replaces the cached one.
    Serve(START_URL, BundleBytes("assetsbundlestart", "v2"));
    auto newer = LoadNow(START_URL, 2);
    EXPECT_FALSE(newer->fromCache());
    EXPECT_EQ(VersionText(*newer), "v2");
    EXPECT_EQ(m_Cache.CachedVersions("assetsbundlestart"), (std::vector<std::uint32_t>{2}));

    // An older version asked for again is downloaded again and then it alone stays.
    Serve(START_URL, BundleBytes("assetsbundlestart", "v1 again"));
    // Version 1 was removed when 2 was loaded, so this is a download, as the new text shows.
    auto older = LoadNow(START_URL, 1);
    EXPECT_EQ(VersionText(*older), "v1 again");
    EXPECT_EQ(m_Cache.CachedVersions("assetsbundlestart"), (std::vector<std::uint32_t>{1}));
    // The other bundle still has version 5: loading a bundle clears only versions under its own
    // name.
    EXPECT_EQ(m_Cache.CachedVersions("assetsbundle"), (std::vector<std::uint32_t>{5}));
    EXPECT_TRUE(m_Cache.IsCached("assetsbundle", 5));

    // Nothing but the version folders and their bundle files is left in the cache.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Cache.folder())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().filename(), "bundle") << entry.path();
        }
    }
}

TEST_F(BundleCacheTest, ProgressIsReportedEveryFrameOfTheDownloadAndEndsAtOne) {
    Serve(START_URL, BundleBytes("assetsbundlestart", "v1"), 3);
    std::vector<float> progress;
    int done = 0;
    float progressAtDone = -1;
    auto request = m_Cache.Load(
        START_URL, 1,
        [&](const BundleRequest& r) {
            ++done;
            // -1 stands for no report yet, so a bundle handed over before any progress fails the
            // check for 1.
            progressAtDone = progress.empty() ? -1 : progress.back();
            EXPECT_TRUE(r.bundle());
        },
        [&](float p) { progress.push_back(p); });
    engine::FrameLoop::RunUntil([&] { return request->isDone(); }, 50, DT);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(progressAtDone, 1.0f) << "progress reaches 1 before the bundle is handed over";
    EXPECT_GE(progress.size(), 3u) << "one report per frame of the transfer";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
}

TEST_F(BundleCacheTest, FailedOrBrokenDownloadsAreReportedAndNeverCached) {
    // The cases all load the same version from the same address, so a copy wrongly kept by one of
    // them would also disturb the next.
    const struct {
        const char* what;
        ScriptedHttpRule rule;
        const char* error;
    } cases[] = {
        {"transfer error", ScriptedHttpRule::Fail(START_URL, "Couldn't connect to server"),
         "Couldn't connect"},
        {"http status", ScriptedHttpRule::Reply(START_URL, "missing", 404), "404"},
        {"not a bundle", ScriptedHttpRule::Reply(START_URL, "<html>oops</html>"), "no bundle"},
        {"bundle cut short",
         ScriptedHttpRule::Reply(START_URL, BundleBytes("assetsbundlestart", "v").substr(0, 40)),
         "no bundle"},
    };
    for (const auto& c : cases) {
        m_Http.ClearRules();
        m_Http.AddRule(c.rule);
        int done = 0;
        auto request = m_Cache.Load(START_URL, 3, [&](const BundleRequest& r) {
            ++done;
            EXPECT_FALSE(r.bundle());
        });
        engine::FrameLoop::RunUntil([&] { return request->isDone(); }, 50, DT);
        ASSERT_TRUE(request->isDone()) << c.what;
        // A failed load calls the done callback too, and just once.
        EXPECT_EQ(done, 1) << c.what;
        EXPECT_NE(request->error().find(c.error), std::string::npos) << c.what << ": " << request->error();
        EXPECT_TRUE(m_Cache.CachedVersions("assetsbundlestart").empty()) << c.what;
        const auto folder = m_Cache.CachedFile("assetsbundlestart", 3).parent_path();
        EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder))
            << c.what << ": nothing is left of the download";
    }
}

TEST_F(BundleCacheTest, ACachedCopyThatNoLongerOpensIsDownloadedAgain) {
    Serve(START_URL, BundleBytes("assetsbundlestart", "fresh"));
    farm_test::WriteText(m_Cache.CachedFile("assetsbundlestart", 4), "damaged on disk");
    auto request = LoadNow(START_URL, 4);
    EXPECT_FALSE(request->fromCache());
    EXPECT_EQ(VersionText(*request), "fresh");
    EXPECT_EQ(m_Http.Requests().size(), 1u);
    EXPECT_TRUE(LoadNow(START_URL, 4)->fromCache()) << "the new copy replaced the damaged one";
}

// A cached copy read ahead opens as if it were read at the load: the same bundle in the same
// frame. A copy written again after it was read ahead is read anew, and a copy read ahead for a
// version that is not the one loaded is never opened, and one that does not open is reported as
// at the load.
TEST_F(BundleCacheTest, ACopyReadAheadOpensAsReadAtTheLoadAndOnlyWhileUnchanged) {
    farm_test::WriteText(m_Cache.CachedFile("assetsbundlestart", 3),
                         BundleBytes("assetsbundlestart", "cached"));
    // Loads version 3 and gives back the number of frames and the text, so one comparison covers
    // both timing and content.
    auto framesToOpen = [&] {
        auto request = m_Cache.Load(START_URL, 3);
        int frames = 0;
        while (!request->isDone() && frames < 50) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(request->fromCache());
        return std::pair(frames, VersionText(*request));
    };
    // The measure for the next load: reading ahead must not make it finish in fewer or more
    // frames.
    const auto plain = framesToOpen();
    m_Cache.ReadCachedAhead("assetsbundlestart");
    EXPECT_EQ(framesToOpen(), plain);

    m_Cache.ReadCachedAhead("assetsbundlestart");
    // Removing it first makes the copy a new file and not the old one with new content.
    std::filesystem::remove(m_Cache.CachedFile("assetsbundlestart", 3));
    farm_test::WriteText(m_Cache.CachedFile("assetsbundlestart", 3),
                         BundleBytes("assetsbundlestart", "rewritten"));
    EXPECT_EQ(framesToOpen().second, "rewritten");

    m_Cache.ReadCachedAhead("assetsbundlestart");
    Serve(START_URL, BundleBytes("assetsbundlestart", "v4"));
    // Loading version 4 drops version 3 from the cache, and what was read ahead for version 3 must
    // go as well.
    EXPECT_EQ(VersionText(*LoadNow(START_URL, 4)), "v4");
    farm_test::WriteText(m_Cache.CachedFile("assetsbundlestart", 3), BundleBytes("assetsbundlestart", "old"));
    EXPECT_EQ(VersionText(*LoadNow(START_URL, 3)), "old") << "the copy read ahead went with its version";
    // Only version 4 was fetched; the loads of version 3 all came from copies on disk.
    EXPECT_EQ(m_Http.Requests().size(), 1u);

    // A copy that does not open when read ahead is reported and downloaded again as without.
    farm_test::WriteText(m_Cache.CachedFile("assetsbundlestart", 6), "damaged on disk");
    m_Cache.ReadCachedAhead("assetsbundlestart");
    Serve(START_URL, BundleBytes("assetsbundlestart", "v6"));
    auto repaired = LoadNow(START_URL, 6);
    EXPECT_FALSE(repaired->fromCache());
    EXPECT_EQ(VersionText(*repaired), "v6");
    EXPECT_TRUE(Warned("does not open"));
}

TEST_F(BundleCacheTest, UnsafeNamesAreRefusedBeforeAnyRequestOrFile) {
    // The rule answers any address, so a request that slipped out would succeed and show up in the
    // list checked below.
    m_Http.AddRule(ScriptedHttpRule::Reply("*", BundleBytes("x", "x")));
    for (const char* url : {"http://h/file_assets/..", "http://h/file_assets/", "http://h/a/..%2F..\\evil"}) {
        auto request = LoadNow(url, 1);
        EXPECT_FALSE(request->bundle()) << url;
        EXPECT_FALSE(request->error().empty()) << url;
    }
    EXPECT_TRUE(m_Http.Requests().empty());
    EXPECT_FALSE(m_Cache.ClearOtherCachedVersions("..", 1));
    EXPECT_TRUE(m_Cache.CachedFile("../x", 1).empty());
    EXPECT_TRUE(!std::filesystem::exists(m_Cache.folder()) || std::filesystem::is_empty(m_Cache.folder()));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.path() / "data" / "evil"));
}

TEST_F(BundleCacheTest, DroppingOrCancellingARequestStopsItsTransferAndItsCallbacks) {
    // Five frames of delay keep the transfer running when it is dropped after two.
    Serve(START_URL, BundleBytes("assetsbundlestart", "v1"), 5);
    int calls = 0;
    auto request = m_Cache.Load(
        START_URL, 1, [&](const BundleRequest&) { ++calls; }, [&](float) { ++calls; });
    Frame(2);
    // Progress reports may have come already, so later calls are measured against this number and
    // not against 0.
    const int callsBefore = calls;
    // This is the only handle, and the transfer goes with it, so a caller has to keep the request
    // for as long as it wants the result.
    request.reset();
    Frame(10);
    EXPECT_EQ(calls, callsBefore) << "no callback after the handle is dropped";
    EXPECT_EQ(m_Http.ActiveCount(), 0u) << "the transfer went with it";

    auto cancelled = m_Cache.Load(START_URL, 1, [&](const BundleRequest&) { ++calls; });
    Frame(2);
    cancelled->Cancel();
    // Cancel finishes the request at once with a fixed error, but the done callback is not called.
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_EQ(cancelled->error(), engine::TRANSFER_CANCELLED_ERROR);
    Frame(10);
    EXPECT_EQ(calls, callsBefore);
    EXPECT_FALSE(m_Cache.IsCached("assetsbundlestart", 1));
}

}  // namespace
