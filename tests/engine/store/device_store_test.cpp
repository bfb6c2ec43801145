/*
 * Exercises the device store on real files: values must come back after a reopen, after the file
 * is damaged and after the writing process is killed. The fixture gives each test a new temporary
 * folder and collects the lines logged as errors, so a test can tell a quiet open from one that
 * complained. Tests mostly write through one store and judge the result by opening another on the
 * same path, which makes the moment of saving or closing part of what is checked. Where the
 * store's own answers would not be enough, they go beneath it and compare raw bytes, permissions
 * or a direct SQLite query.
 */
#include "engine/store/device_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using engine::DeviceStore;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before the
// caller opens a store on it.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Matches ".corrupt-" anywhere in the file name. Directory order is unspecified, so callers rely
// on the count or on a single entry.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(entry.path());
    return out;
}

class DeviceStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "device-store-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a
        // mutable string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        // Only names the path; the file does not exist until a test creates it.
        m_File = m_Dir / "prefs.db";
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) m_Errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is detached before m_Errors goes away.
        engine::Log::SetSink({});
        fs::remove_all(m_Dir);
    }

    fs::path m_Dir;
    fs::path m_File;
    std::vector<std::string> m_Errors;
};

TEST_F(DeviceStoreTest, ValuesSurviveSaveAndReopen) {
    // The explicit length keeps the byte after the NUL; built from the literal alone, the string
    // would end at "a".
    const std::string nul("a\0b", 3);
    // The quote would end an SQL literal if the key were pasted into a statement, so it survives
    // only when bound or escaped.
    const std::string hostileKey = "k'); DROP TABLE prefs; --";
    {
        auto store = DeviceStore::Open(m_File);
        store->SetInt("key_uid", 123456);
        store->SetInt("min", std::numeric_limits<int>::min());
        store->SetFloat("volume", 0.25f);
        store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        // SQLite turns a NaN bound as a double into NULL, so getting NaN back is not a given.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetFloat("inf", -std::numeric_limits<float>::infinity());
        store->SetString("key_uhash", "9f86d081884c7d65");
        store->SetString(hostileKey, "x\"y'z");
        store->SetString(nul, nul);
        store->SetString("", "empty key");
        store->SetString("utf8", "Straße 農場");
        store->SetString("blank", "");
        ASSERT_TRUE(store->Save());
    }
    auto store = DeviceStore::Open(m_File);
    EXPECT_EQ(store->GetInt("key_uid"), 123456);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // NaN compares unequal even to itself, hence isnan. The default is an ordinary number, so a
    // lost key would fail here.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetString("key_uhash"), "9f86d081884c7d65");
    EXPECT_EQ(store->GetString(hostileKey), "x\"y'z");
    EXPECT_EQ(store->GetString(nul), nul);
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_EQ(store->GetString("utf8"), "Straße 農場");
    EXPECT_TRUE(store->HasKey("blank"));
    // The non-empty default tells a stored empty string from a missing key.
    EXPECT_EQ(store->GetString("blank", "default"), "");
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(DeviceStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
    auto store = DeviceStore::Open(m_File);
    store->SetInt("mute_music", 1);
    store->SetString("lang", "ENGLISH");
    store->SetFloat("ts", 2.5f);

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("missing", "def"), "def");
    // A value is read only as the type it was written with.
    EXPECT_EQ(store->GetString("mute_music", "def"), "def");
    // No conversion takes place: the stored int 1 does not come back as 1.0f, and below, 2.5f is
    // not cut to 2.
    EXPECT_EQ(store->GetFloat("mute_music", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("lang", -1), -1);
    EXPECT_EQ(store->GetInt("ts", -1), -1);
    // Writing another type replaces the value.
    store->SetString("mute_music", "on");
    // A key holds one value whatever its type, so the earlier int is gone, not hidden behind the
    // text.
    EXPECT_EQ(store->GetInt("mute_music", -1), -1);
    EXPECT_EQ(store->GetString("mute_music"), "on");
}

TEST_F(DeviceStoreTest, OnlySaveWritesAndDeletesReachTheFile) {
    {
        auto store = DeviceStore::Open(m_File);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("a");
        store->SetInt("b", 20);
        EXPECT_FALSE(store->HasKey("a"));

        // Not saved yet: another reader still sees the file's state.
        auto reader = DeviceStore::Open(m_File);
        // At this point the writer has already dropped "a" and holds 20 for "b", while the file
        // still has 1 and 2.
        EXPECT_EQ(reader->GetInt("a"), 1);
        EXPECT_EQ(reader->GetInt("b"), 2);
        reader.reset();

        ASSERT_TRUE(store->Save());
        reader = DeviceStore::Open(m_File);
        EXPECT_FALSE(reader->HasKey("a"));
        EXPECT_EQ(reader->GetInt("b"), 20);
        EXPECT_EQ(reader->GetInt("c"), 3);
        reader.reset();

        // The clear and the write after it go into the same save, so their order must be kept: "d"
        // has to outlive the clear.
        store->DeleteAll();
        store->SetString("d", "after clear");
        ASSERT_TRUE(store->Save());
        store->SetInt("e", 5);  // left pending: closing the store saves it
    }
    auto store = DeviceStore::Open(m_File);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetString("d"), "after clear");
    EXPECT_EQ(store->GetInt("e"), 5);
}

// The value of `key` in a copy of the store's file alone (no log beside it); -1 when it is not there.
int ValueInFileAlone(const fs::path& file, const fs::path& copy, const char* key) {
    // Copying the main file alone leaves out whatever is still only in the log, which is the
    // difference the caller waits on.
    WriteAll(copy, ReadAll(file));
    sqlite3* db = nullptr;
    int value = -1;
    // immutable=1 makes SQLite skip locking and change detection, so the lone copy can be read
    // without companion files.
    const std::string uri = "file:" + copy.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // A copy taken before the table has reached the file fails here and leaves -1, and the
        // caller simply tries again.
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        // Finalizing a null statement does nothing, so a failed prepare may pass through here too.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Save returns once its transaction is in the log; the store's own thread brings it into the file
// without another Save or closing the store.
TEST_F(DeviceStoreTest, SavedValuesReachTheFileItselfWhileTheStoreStaysOpen) {
    auto store = DeviceStore::Open(m_File);
    for (int n = 1; n <= 3; ++n) {
        store->SetInt("n", n);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(DeviceStore::Open(m_File)->GetInt("n"), n);  // every reader sees it at once
        int inFile = -1;
        // Polls up to 1000 times with 10 ms between tries, so about ten seconds of waiting before
        // the round counts as failed.
        for (int wait = 0; wait < 1000 && inFile != n; ++wait) {
            inFile = ValueInFileAlone(m_File, m_Dir / "copy.db", "n");
            if (inFile != n) usleep(10000);
        }
        EXPECT_EQ(inFile, n);
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(DeviceStoreTest, FileIsCreatedOwnerOnlyWhateverTheUmask) {
    // With a zero umask no permission bits are masked off, so the owner-only mode must come from
    // the store itself.
    const mode_t old = umask(0);
    {
        auto store = DeviceStore::Open(m_File);
        store->SetString("key_uhash", "secret");
        EXPECT_TRUE(store->Save());
    }
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // can leave the test early.
    umask(old);
    struct stat info {};
    ASSERT_EQ(stat(m_File.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DeviceStoreTest, CorruptFileIsSetAsideAndReplacedByAnEmptyStore) {
    // A store of the right shape, to derive damaged copies from.
    {
        auto store = DeviceStore::Open(m_File);
        // 200 values of 100 bytes are 20000 bytes of text, enough to spread the table over several
        // pages.
        for (int i = 0; i < 200; ++i) store->SetString("k" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store->Save());
    }
    const std::string good = ReadAll(m_File);
    // The cuts and the overwritten range below assume at least two pages of 4096 bytes.
    ASSERT_GT(good.size(), 8192u);
    std::string badPage = good;
    // Overwrites bytes 4104 to 4295. The file header on the first page stays intact, so the damage
    // shows only once later pages are read.
    for (size_t i = 4096 + 8; i < 4096 + 200; ++i) badPage[i] = '\x5a';  // scrambles the table's first page

    // The 50-byte cut ends inside SQLite's 100-byte file header; the 6000-byte cut keeps one full
    // page and 1904 bytes of the next.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "this is not a database at all\n"},
        {"truncated header", good.substr(0, 50)},
        {"truncated pages", good.substr(0, 6000)},
        {"damaged page", badPage},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Clears what the previous case set aside, so the count of one below belongs to this open.
        for (const auto& p : SetAsideFiles(m_Dir)) fs::remove(p);
        m_Errors.clear();
        WriteAll(m_File, bytes);

        auto store = DeviceStore::Open(m_File);
        EXPECT_FALSE(store->HasKey("k0"));
        EXPECT_FALSE(m_Errors.empty());
        const auto aside = SetAsideFiles(m_Dir);
        ASSERT_EQ(aside.size(), 1u);
        // The damaged file is kept byte for byte, so its content can still be examined.
        EXPECT_EQ(ReadAll(aside[0]), bytes);
        EXPECT_EQ(store->Path(), m_File);

        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Save());
        // Closes the first store before the second opens; assigning directly would have both open
        // for a moment.
        store.reset();
        m_Errors.clear();
        store = DeviceStore::Open(m_File);
        EXPECT_EQ(store->GetInt("fresh"), 1);
        EXPECT_TRUE(m_Errors.empty());
    }
}

TEST_F(DeviceStoreTest, DatabaseOfAnotherShapeCountsAsCorrupt) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_File.c_str(), &db), SQLITE_OK);
    // A valid SQLite file whose table has the expected name but not the key and value columns.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto store = DeviceStore::Open(m_File);
    EXPECT_FALSE(m_Errors.empty());
    EXPECT_EQ(SetAsideFiles(m_Dir).size(), 1u);
    store->SetInt("y", 2);
    EXPECT_TRUE(store->Save());
}

TEST_F(DeviceStoreTest, UnopenableFileKeepsValuesInMemoryAndSaveReportsFailure) {
    // The parent folder is missing, so the file cannot be created. An empty Path() marks a store
    // without a file.
    auto store = DeviceStore::Open(m_Dir / "no-such-folder" / "prefs.db");
    EXPECT_FALSE(m_Errors.empty());
    EXPECT_TRUE(store->Path().empty());
    store->SetInt("a", 4);
    EXPECT_EQ(store->GetInt("a"), 4);
    EXPECT_FALSE(store->Save());
}

TEST_F(DeviceStoreTest, CurrentStoreIsReplaceable) {
    // The current store is shared by the whole process, so the test starts by dropping whatever
    // was set.
    DeviceStore::SetCurrent(nullptr);
    DeviceStore::Current().SetInt("n", 1);  // the stand-in works before the app sets a store
    EXPECT_EQ(DeviceStore::Current().GetInt("n"), 1);
    EXPECT_FALSE(DeviceStore::Current().Save());

    DeviceStore::SetCurrent(DeviceStore::Open(m_File));
    EXPECT_FALSE(DeviceStore::Current().HasKey("n"));
    DeviceStore::Current().SetInt("n", 2);
    DeviceStore::SetCurrent(nullptr);  // closing saves
    EXPECT_EQ(DeviceStore::Open(m_File)->GetInt("n"), 2);
}

TEST_F(DeviceStoreTest, AStoreOpenedAheadBecomesCurrentAtTheFirstAskWithItsValuesAndItsLines) {
    {
        auto store = DeviceStore::Open(m_File);
        store->SetString("uid", "12345");
        ASSERT_TRUE(store->Save());
    }
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> lines;
    bool allOnMain = true;
    // Takes the place of the fixture's sink, so lines of every level land here and m_Errors stays
    // empty.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) {
        lines.emplace_back(line);
        // Once a line arrives on another thread the flag stays false, so one check at the end
        // covers all of them.
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    });

    // A missing file: its open logs that it starts empty, but only when the store is first asked.
    const fs::path fresh = m_Dir / "fresh.db";
    DeviceStore::OpenCurrentAhead(fresh);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(DeviceStore::Current().Path(), fresh);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("starting an empty one"), std::string::npos) << lines[0];

    // Opening another replaces it, as SetCurrent does.
    DeviceStore::OpenCurrentAhead(m_File);
    EXPECT_EQ(DeviceStore::Current().GetString("uid"), "12345");
    // The count is still one: opening an existing, healthy file logs nothing.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(allOnMain);

    // An open still running when the store is replaced is waited for, then closed.
    DeviceStore::OpenCurrentAhead(fresh);
    // Nothing has asked for the current store since the open began, so it may still be in progress
    // here.
    DeviceStore::SetCurrent(nullptr);
    EXPECT_FALSE(DeviceStore::Current().HasKey("uid"));
}

std::string Payload(int n) {
    // Several pages, and a length that changes with n, so each save rewrites and reshapes pages.
    std::string s = "value-" + std::to_string(n) + ":";
    // The text depends on n alone, so a reader can rebuild it from the stored number. For n = 3001
    // it is "value-3001:" filled up with 'l' to 6001 bytes.
    s.resize(6000 + static_cast<size_t>(n % 3000), static_cast<char>('a' + n % 26));
    return s;
}

// Each round forks a writer, waits for its first save, kills it after a random delay and checks
// the file it left. The file carries over between rounds, so the counter keeps rising.
TEST_F(DeviceStoreTest, KilledInsideSaveLoopAlwaysLeavesTheOldOrTheNewValue) {
    // The fixed seed repeats the same delays from run to run, though where a kill lands still
    // depends on scheduling.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int last = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            auto store = DeviceStore::Open(m_File);
            int n = store->GetInt("n");
            // Lets the writer end by itself if the parent fails before killing it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            bool signalled = false;
            while (std::chrono::steady_clock::now() < deadline) {
                ++n;
                store->SetInt("n", n);
                store->SetString("payload", Payload(n));
                // _exit skips destructors, so the child neither closes the store nor runs the rest
                // of the test program. Status 2 means a failed save, 1 that the deadline passed.
                if (!store->Save()) _exit(2);
                // Sent only after a successful save, so the parent knows there is a saved value to
                // look for.
                if (!signalled && write(ready[1], "x", 1) == 1) signalled = true;
            }
            _exit(1);
        }
        // With the parent's write end closed, read returns 0 if the child dies early instead of
        // blocking forever.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the writer died before its first save";
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        // Waits until the writer is really gone, and its file locks with it, before the file is
        // opened again.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        auto store = DeviceStore::Open(m_File);
        const int n = store->GetInt("n", -1);
        // The writer starts from the stored number, so after a round that ended at 40 it saves 41
        // first and the file may never fall below 40.
        EXPECT_GE(n, last) << "a saved value was lost";
        // Both values are set before one Save, so a number from one save beside a payload from
        // another would mean a torn transaction.
        EXPECT_EQ(store->GetString("payload"), Payload(n)) << "the two values of one save disagree";
        last = n;
    }
    // One save a round would reach just 30; a higher number shows that writers got beyond their
    // first save before the kill.
    EXPECT_GT(last, 30);
    EXPECT_TRUE(SetAsideFiles(m_Dir).empty());
    EXPECT_TRUE(m_Errors.empty());
}

}  // namespace
