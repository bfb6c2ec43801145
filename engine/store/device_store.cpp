/*
 * Keeps typed key-value pairs in memory and mirrors them to a one-table SQLite file. Load fills
 * the map once; after that reads touch only the map, while setters change it and note the key, and
 * Save writes the noted keys in one transaction. A commit in write-ahead-log mode is then handed
 * to a background thread, which has its own connection and shares just a few mutex-guarded fields
 * with the store. The current store sits in a global slot, and a pending background open must be
 * collected before that slot is read or replaced.
 */
#include "engine/store/device_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/work_ahead.h"

namespace engine {
namespace {

// These numbers are written to the kind column, so changing one makes rows of existing files read
// as another type or be skipped.
enum Kind : int { KIND_INT = 0, KIND_FLOAT = 1, KIND_STRING = 2 };

// The names SQLite gives the files beside a database: rollback journal, write-ahead log and
// shared-memory index.
constexpr const char* SIDE_SUFFIXES[] = {"-journal", "-wal", "-shm"};

// Owns one prepared statement.
class Statement {
public:
    // When preparing fails, SQLite leaves the statement null, and finalizing null does nothing, so
    // the destructor needs no test.
    Statement(sqlite3* db, const char* sql) { m_Rc = sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int PrepareResult() const { return m_Rc; }
    sqlite3_stmt* get() const { return m_Stmt; }

private:
    sqlite3_stmt* m_Stmt = nullptr;
    int m_Rc = SQLITE_OK;
};

// Extended result codes keep the primary code in the low byte: 267 is 11 + 256, and 267 & 0xff
// gives 11, SQLITE_CORRUPT.
bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// The stamp has a resolution of one second, so it is not unique by itself; SetAside adds a counter
// when a name is taken.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// lstat does not follow links, so a dangling link counts as present and its name is not taken for
// a free one.
bool Exists(const std::filesystem::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0;
}

std::unique_ptr<DeviceStore>& CurrentSlot() {
    // Never destroyed: the app closes the store by SetCurrent(nullptr) while logging still works.
    static auto* slot = new std::unique_ptr<DeviceStore>();
    return *slot;
}

// The current store being opened on a thread of its own.
std::unique_ptr<WorkAhead<std::unique_ptr<DeviceStore>>>& OpeningSlot() {
    static auto* slot = new std::unique_ptr<WorkAhead<std::unique_ptr<DeviceStore>>>();
    return *slot;
}

// Waits for an open started by OpenCurrentAhead, writes its lines and makes its store current.
void FinishOpeningAhead() {
    // Moving the pointer out empties the opening slot, so a second call finds nothing to wait for.
    // The assignment destroys the store that was current before, which saves its pending changes.
    if (auto opening = std::move(OpeningSlot())) CurrentSlot() = opening->Take();
}

}  // namespace

// Makes what Save committed durable off the main thread: on request it syncs the write-ahead log
// and copies it into the file (a checkpoint), through a connection of its own. It never logs (the
// log belongs to the main thread); a failure is kept until the store reports it.
class DeviceStore::Syncer {
public:
    explicit Syncer(std::filesystem::path file) : m_File(std::move(file)), m_Thread([this] { Run(); }) {}
    ~Syncer() {
        {
            // The flag is set under the mutex so that the thread cannot miss it between testing
            // its condition and going to sleep. The join then waits for a checkpoint that is
            // running or still requested.
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    Syncer(const Syncer&) = delete;
    Syncer& operator=(const Syncer&) = delete;

    // Requests are a flag, not a queue: several made while the thread is busy lead to one further
    // checkpoint, which covers all their commits.
    void Request() {
        {
            std::lock_guard lock(m_Mutex);
            m_Requested = true;
        }
        m_Wake.notify_one();
    }
    // Taking the text also clears it, so one failure is reported once.
    std::string TakeFailure() {
        std::lock_guard lock(m_Mutex);
        return std::exchange(m_Failure, {});
    }

private:
    void Run() {
        sqlite3* db = nullptr;
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [this] { return m_Requested || m_Stop; });
            // Both flags are read under the same lock. When stop and a request arrive together,
            // the checkpoint still runs before the loop ends.
            const bool stop = m_Stop;
            const bool requested = std::exchange(m_Requested, false);
            // The lock is released during the disk work; otherwise Request and TakeFailure would
            // hold up the main thread until the disk is done.
            lock.unlock();
            std::string failure = requested ? Checkpoint(db) : std::string();
            lock.lock();
            // A later success does not erase a failure that nobody has collected yet; a later
            // failure replaces it.
            if (!failure.empty()) m_Failure = std::move(failure);
            if (stop) break;
        }
        lock.unlock();
        if (db) sqlite3_close_v2(db);
    }

    // An empty text when everything committed so far is on the disk, in the log or the file.
    std::string Checkpoint(sqlite3*& db) {
        // The connection is opened at the first request and kept for later ones. It belongs to
        // this thread alone.
        if (!db) {
            if (const int rc = sqlite3_open_v2(m_File.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
                rc != SQLITE_OK) {
                // SQLite can hand out a connection even when opening fails, so it is closed here.
                // Setting it back to null makes the next request try again.
                sqlite3_close_v2(db);
                db = nullptr;
                return std::string("cannot open the file: ") + sqlite3_errstr(rc);
            }
            // Waiting is harmless here; a full sync makes the checkpoint sync the log, then the file.
            sqlite3_busy_timeout(db, 2000);
            sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        }
        // Passive mode copies what it can without waiting for readers or writers, so it does not
        // stand in the way of a Save. Frames it has to leave stay in the log for a later
        // checkpoint.
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db);
        return {};
    }

    const std::filesystem::path m_File;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Requested = false;
    bool m_Stop = false;
    std::string m_Failure;
    std::thread m_Thread;  // last: it starts once everything it uses is there
};

std::unique_ptr<DeviceStore> DeviceStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<DeviceStore> store(new DeviceStore());
    if (!store->OpenFile(file)) {
        Log::Error("DeviceStore: cannot use ", file.string(), "; values are kept for this run only");
        // Load can fail with the connection still open. Closing it and clearing the path and
        // values turns the object into a plain memory-only store, which Save recognises by the
        // null m_Db.
        store->Close();
        store->m_Path.clear();
        store->m_Values.clear();
    }
    return store;
}

std::unique_ptr<DeviceStore> DeviceStore::OpenInMemory() {
    return std::unique_ptr<DeviceStore>(new DeviceStore());
}

DeviceStore& DeviceStore::Current() {
    FinishOpeningAhead();
    auto& slot = CurrentSlot();
    if (!slot) {
        Log::Warning("DeviceStore: no store is set; values are kept for this run only");
        slot = OpenInMemory();
    }
    return *slot;
}

void DeviceStore::SetCurrent(std::unique_ptr<DeviceStore> store) {
    // If a pending open were left in its slot, the next Current() would collect it and replace the
    // store set here.
    FinishOpeningAhead();
    CurrentSlot() = std::move(store);
}

void DeviceStore::OpenCurrentAhead(const std::filesystem::path& file) {
    FinishOpeningAhead();
    // The path is captured by value because the caller goes on at once and its own path may be
    // gone before the thread reads it.
    OpeningSlot() = std::make_unique<WorkAhead<std::unique_ptr<DeviceStore>>>([file] { return Open(file); });
}

DeviceStore::~DeviceStore() {
    // DeleteAll empties m_Dirty, so m_ClearAll has to be tested as well. Without a file there is
    // nothing to save, and testing m_Db avoids the memory-only warning at shutdown.
    if (m_Db && (m_ClearAll || !m_Dirty.empty())) Save();
    m_Syncer.reset();  // finishes the last sync
    ReportSyncFailure();
    Close();
}

void DeviceStore::ReportSyncFailure() {
    if (!m_Syncer) return;
    if (const std::string failure = m_Syncer->TakeFailure(); !failure.empty())
        Log::Error("DeviceStore: syncing ", m_Path.string(), " to the disk failed: ", failure);
}

bool DeviceStore::OpenFile(const std::filesystem::path& file) {
    // The second round is reached only after a corrupt file was set aside; it then normally finds
    // no file and creates an empty one. If the file is still corrupt in that round, the open gives
    // up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Exists(file)) {
            Log::Info("DeviceStore: no store at ", file.string(), "; starting an empty one");
            // Journal files without their store belong to another file; they must not be replayed
            // into the new one.
            SetAside(file);
        }
        // The store holds the player's identity: only the owner may read it. Creating the file
        // here, before SQLite opens it, fixes its mode; SQLite gives its journals the same mode.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            Log::Error("DeviceStore: cannot open ", file.string(), ": ", std::strerror(errno));
            return false;
        }
        ::close(fd);

        // SQLITE_OPEN_CREATE is not needed, since the file exists by now; SQLite takes a file of
        // zero length as an empty database.
        const int rc = sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            Log::Error("DeviceStore: cannot open ", file.string(), ": ", sqlite3_errstr(rc));
            Close();
            return false;
        }
        // Load needs the path already set, because it passes it to the syncer.
        m_Path = file;
        switch (Load()) {
            case LoadResult::Ok:
                return true;
            case LoadResult::Failed:
                return false;
            case LoadResult::Corrupt:
                // The connection has to go before the renaming, or it would keep hold of the files
                // under their new names.
                Close();
                m_Values.clear();
                Log::Error("DeviceStore: ", file.string(),
                           " is corrupt; setting it aside and starting empty");
                SetAside(file);
                break;
        }
    }
    return false;
}

// Reads the whole file into memory. Corrupt means the file is not a readable store; Failed is
// any other error, which leaves the file alone.
DeviceStore::LoadResult DeviceStore::Load() {
    auto fail = [&](const char* what, int rc) {
        Log::Error("DeviceStore: ", what, " failed: ", sqlite3_errmsg(m_Db));
        return IsCorruption(rc) ? LoadResult::Corrupt : LoadResult::Failed;
    };
    {
        Statement check(m_Db, "PRAGMA quick_check");
        if (check.PrepareResult() != SQLITE_OK) return fail("integrity check", check.PrepareResult());
        // The check returns a single row "ok" for a sound file and otherwise rows that describe
        // problems, so the first row decides.
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail("integrity check", rc);
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!result || std::strcmp(result, "ok") != 0) {
            Log::Error("DeviceStore: integrity check reports: ", result ? result : "(nothing)");
            return LoadResult::Corrupt;
        }
    }
    // Commits go to a write-ahead log without waiting for the disk (atomic and kept when the
    // process is killed); the store's own thread syncs and checkpoints it. Where the log cannot be
    // used (a file system without shared memory), every commit is synced in place instead.
    bool walMode = false;
    {
        Statement mode(m_Db, "PRAGMA journal_mode=WAL");
        if (mode.PrepareResult() == SQLITE_OK && sqlite3_step(mode.get()) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            walMode = name != nullptr && std::strcmp(name, "wal") == 0;
        }
    }
    // Turning automatic checkpoints off keeps a commit on the main thread from copying the log
    // itself; that is left to the syncer. The value column has no declared type, so numbers and
    // text are stored in the type they are bound with.
    const char* setup =
        walMode
            ? "PRAGMA synchronous=NORMAL;"
              "PRAGMA wal_autocheckpoint=0;"
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
            : "PRAGMA journal_mode=DELETE;"
              "PRAGMA synchronous=FULL;"
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
              "value)";
    if (const int rc = sqlite3_exec(m_Db, setup, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail("setup", rc);
    // Only the syncer's checkpoint can hold the file for a moment.
    sqlite3_busy_timeout(m_Db, 100);

    // CREATE TABLE IF NOT EXISTS leaves a prefs table with other columns as it is, so a mismatch
    // first shows when this query is prepared.
    Statement select(m_Db, "SELECT key, kind, value FROM prefs");
    if (select.PrepareResult() != SQLITE_OK) {
        // A table of another shape: the file is not one of ours.
        const int rc = select.PrepareResult();
        // A missing column gives the general SQLITE_ERROR. Passing it on as SQLITE_CORRUPT makes
        // fail return Corrupt, so the file is set aside and replaced; other codes keep their own
        // meaning.
        return fail("reading", (rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc);
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // The length comes from SQLite rather than from a terminator, so a key with a zero byte
        // inside stays whole.
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(row, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const int kind = sqlite3_column_int(row, 1);
        const int type = sqlite3_column_type(row, 2);
        if (kind == KIND_INT && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            // A number that does not fit an int, such as 3000000000, is skipped with a warning
            // instead of being cut down to a wrong value.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                m_Values[std::move(key)] = static_cast<int>(v);
                continue;
            }
        } else if (kind == KIND_FLOAT && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            m_Values[std::move(key)] = static_cast<float>(sqlite3_column_double(row, 2));
            continue;
        } else if (kind == KIND_FLOAT && type == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            m_Values[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (kind == KIND_STRING && type == SQLITE_TEXT) {
            m_Values[std::move(key)] = std::string(reinterpret_cast<const char*>(sqlite3_column_blob(row, 2)),
                                                   static_cast<size_t>(sqlite3_column_bytes(row, 2)));
            continue;
        }
        // The key is still intact here, because it is moved away only in branches that continue
        // the loop.
        Log::Warning("DeviceStore: skipping the unreadable value of key \"", key, "\"");
    }
    // Any end other than SQLITE_DONE means rows may be missing. The values are dropped so that a
    // partial set is not taken for the whole store.
    if (rc != SQLITE_DONE) {
        m_Values.clear();
        return fail("reading", rc);
    }
    // The thread starts only after everything was read, so no failed load leaves one behind.
    if (walMode) m_Syncer = std::make_unique<Syncer>(m_Path);
    return LoadResult::Ok;
}

// The syncer goes first, so its thread has ended and its connection is closed before the store's
// own. Calling this twice is harmless, since both members are null afterwards.
void DeviceStore::Close() {
    m_Syncer.reset();
    if (m_Db) sqlite3_close_v2(m_Db);
    m_Db = nullptr;
}

void DeviceStore::SetAside(const std::filesystem::path& file) {
    const std::string stamp = ".corrupt-" + UtcStamp();
    // The side suffix stays at the very end: "x-wal" becomes "x.corrupt-<stamp>-wal", the name
    // SQLite looks for beside "x.corrupt-<stamp>". If a name is taken, "-2", "-3" and so on follow
    // the stamp.
    auto moveAside = [&](const std::filesystem::path& from, std::string_view sideSuffix) {
        if (!Exists(from)) return;
        std::filesystem::path base = WithSuffix(file, stamp);
        for (int n = 2; Exists(WithSuffix(base, sideSuffix)); ++n)
            base = WithSuffix(file, stamp + "-" + std::to_string(n));
        const std::filesystem::path to = WithSuffix(base, sideSuffix);
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec)
            Log::Error("DeviceStore: cannot move ", from.string(), " aside: ", ec.message());
        else
            Log::Warning("DeviceStore: moved ", from.string(), " to ", to.string());
    };
    moveAside(file, "");
    for (const char* suffix : SIDE_SUFFIXES) moveAside(WithSuffix(file, suffix), suffix);
}

// Only the key is noted; Save looks up the value it has then, so ten changes to one key cost one
// write.
void DeviceStore::MarkDirty(std::string_view key) {
    m_Dirty.emplace(key);
}

template <class T>
T DeviceStore::Get(std::string_view key, T defaultValue) const {
    const auto it = m_Values.find(key);
    if (it == m_Values.end()) return defaultValue;
    // The stored type must match exactly: an int 5 read as a float gives the default, not 5.0.
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

bool DeviceStore::HasKey(std::string_view key) const {
    return m_Values.find(key) != m_Values.end();
}
int DeviceStore::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(key, defaultValue);
}
float DeviceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

std::string DeviceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = m_Values.find(key);
    if (it != m_Values.end())
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

template <class T>
void DeviceStore::Set(std::string_view key, T value) {
    // Only an equal value of the same type counts as no change; replacing int 1 by float 1.0 is a
    // change. A NaN never equals itself, so setting one marks the key each time.
    const auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        if (const T* old = std::get_if<T>(&it->second); old != nullptr && *old == value) return;
        it->second = std::move(value);
    } else {
        m_Values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void DeviceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void DeviceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void DeviceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void DeviceStore::DeleteKey(std::string_view key) {
    const auto it = m_Values.find(key);
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    // The key stays noted although its value is gone; Save takes a noted key without a value as a
    // row to delete.
    MarkDirty(key);
}

void DeviceStore::DeleteAll() {
    m_Values.clear();
    // Earlier changes need no writes of their own once the table is emptied. Keys set after this
    // call are noted again, and Save writes them after the clearing.
    m_Dirty.clear();
    m_ClearAll = true;
}

bool DeviceStore::Save() {
    ReportSyncFailure();
    if (!m_ClearAll && m_Dirty.empty()) return true;
    if (!m_Db) {
        // The warning comes once per store, while each Save with pending changes still returns
        // false.
        if (!m_WarnedMemoryOnly)
            Log::Warning("DeviceStore: memory-only store; changes are not written to disk");
        m_WarnedMemoryOnly = true;
        return false;
    }
    // The message is read before ROLLBACK, which would replace it. m_Dirty and m_ClearAll are left
    // as they are, so the next Save tries the same changes again.
    auto fail = [&](const char* what) {
        Log::Error("DeviceStore: saving ", m_Path.string(), " failed at ", what, ": ", sqlite3_errmsg(m_Db));
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock at the start, so another writer is noticed here and not
    // halfway through the changes.
    if (sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    if (m_ClearAll && sqlite3_exec(m_Db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("clear");
    {
        // REPLACE relies on key being the primary key, so one statement serves both new and
        // existing rows. The block finalizes both statements before COMMIT.
        Statement put(m_Db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        Statement remove(m_Db, "DELETE FROM prefs WHERE key = ?1");
        if (put.PrepareResult() != SQLITE_OK || remove.PrepareResult() != SQLITE_OK) return fail("prepare");
        for (const std::string& key : m_Dirty) {
            const auto it = m_Values.find(key);
            sqlite3_stmt* stmt = it == m_Values.end() ? remove.get() : put.get();
            // A statement that was stepped must be reset before it takes new bindings; the same
            // two statements serve all keys.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            // SQLITE_STATIC means SQLite does not copy the text. That holds because m_Dirty and
            // m_Values stay unchanged until the step below is done.
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (it != m_Values.end()) {
                const Value& value = it->second;
                if (const int* i = std::get_if<int>(&value)) {
                    sqlite3_bind_int(stmt, 2, KIND_INT);
                    sqlite3_bind_int(stmt, 3, *i);
                } else if (const float* f = std::get_if<float>(&value)) {
                    sqlite3_bind_int(stmt, 2, KIND_FLOAT);
                    // Each finite float fits a double exactly, so Load's cast back to float gives
                    // the same value.
                    sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
                } else {
                    const std::string& s = std::get<std::string>(value);
                    sqlite3_bind_int(stmt, 2, KIND_STRING);
                    sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) return fail("write");
        }
    }
    if (sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    // The changes are forgotten only once COMMIT has succeeded.
    m_Dirty.clear();
    m_ClearAll = false;
    if (m_Syncer) m_Syncer->Request();
    return true;
}

namespace {
// Clearing the slot destroys the store, which saves it; a pending open is waited for first.
const RegisterReset storeReset(EngineStatics(), "current device store", ResetStage::State,
                               [] { DeviceStore::SetCurrent(nullptr); });
}  // namespace

}  // namespace engine
