/*
 * Keeps player rows and stored command replies in one SQLite connection, to a file or in memory.
 * Open prepares the folder and file, sets the journal mode, brings the tables up to date and only
 * then hands out the Store, so the other methods find their tables in place. A query method
 * prepares a short-lived Statement, binds its values, steps it once and turns the row into a
 * result; a missing row and a database error look the same to the caller. Begin, Commit and
 * Rollback join several calls into one transaction; outside of one, SQLite commits a statement by
 * itself.
 */
#include "sandbox/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <sqlite3.h>

#include "engine/core/log.h"

namespace sandbox {

namespace fs = std::filesystem;

namespace {

constexpr const char* STORE_FILE = "sandbox.sqlite";

// Runs at each open, so the statements must do nothing when the tables exist. For the same reason
// a new column here does not reach an existing table: it needs an ALTER step of its own, as the
// reply time has.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS players ("
    " uid TEXT PRIMARY KEY, uhash TEXT NOT NULL, registered INTEGER NOT NULL DEFAULT 0,"
    " settings TEXT NOT NULL DEFAULT '', notify_settings TEXT NOT NULL DEFAULT '',"
    " fbuid TEXT NOT NULL DEFAULT '', gpgsuid TEXT NOT NULL DEFAULT '', token TEXT NOT NULL DEFAULT '',"
    " state TEXT NOT NULL DEFAULT '', last_ts REAL NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS players_gpgsuid ON players(gpgsuid);"
    "CREATE TABLE IF NOT EXISTS replies ("
    " uid TEXT NOT NULL, key TEXT NOT NULL, reply TEXT NOT NULL, at REAL NOT NULL DEFAULT 0,"
    " PRIMARY KEY (uid, key));";
// Replies stored before they had their time are given the time 0, so that the next prune takes
// them; then the times are indexed for the prune.
constexpr const char* REPLY_TIME_COLUMN = "ALTER TABLE replies ADD COLUMN at REAL NOT NULL DEFAULT 0";
// Has to run after the column step in Open, because an older replies table has no "at" to index
// until then.
constexpr const char* REPLY_TIME_INDEX = "CREATE INDEX IF NOT EXISTS replies_at ON replies(at)";

// A prepared statement that finalizes itself.
class Statement {
public:
    // A failed prepare leaves a null statement, which operator bool reports; callers test it
    // before they bind. Finalizing null in the destructor does nothing.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK) {
            engine::Log::Error("sandbox store: ", sqlite3_errmsg(db));
            m_Stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_Stmt != nullptr; }
    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be bound.
        // Parameter indexes count from 1, while the column indexes of the readers below count from
        // 0.
        sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, double value) {
        sqlite3_bind_double(m_Stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, int value) {
        sqlite3_bind_int(m_Stmt, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_Stmt ? sqlite3_step(m_Stmt) : SQLITE_ERROR; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_Stmt, column));
        // The length comes from SQLite, so text with a zero byte inside is kept whole, and a NULL
        // column reads as an empty string. The copy is needed because SQLite's pointer dies with
        // the next step or the finalize.
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_Stmt, column)))
                    : std::string();
    }
    int Int(int column) const { return sqlite3_column_int(m_Stmt, column); }
    double Double(int column) const { return sqlite3_column_double(m_Stmt, column); }

private:
    sqlite3_stmt* m_Stmt = nullptr;
};

// The order is a contract: ReadPlayer reads by these positions and SavePlayer binds in them. A new
// column has to be added in all three places and in the schema.
constexpr const char* PLAYER_COLUMNS =
    "uid, uhash, registered, settings, notify_settings, fbuid, gpgsuid, token, state, last_ts";

PlayerRecord ReadPlayer(const Statement& row) {
    PlayerRecord p;
    p.uid = row.Text(0);
    p.uhash = row.Text(1);
    p.registered = row.Int(2) != 0;
    p.settings = row.Text(3);
    p.notifySettings = row.Text(4);
    p.fbUid = row.Text(5);
    p.gpgsUid = row.Text(6);
    p.pushToken = row.Text(7);
    p.state = row.Text(8);
    p.lastTs = row.Double(9);
    return p;
}

}  // namespace

bool MakePrivateFolder(const fs::path& folder, std::string* error) {
    if (folder.empty()) return true;
    fs::path built;
    // Builds the path up part by part: "/a/b" tries "/", "/a" and "/a/b", and a part that exists
    // is passed over.
    for (const fs::path& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
        if (error) *error = "cannot create the folder " + built.string() + ": " + std::strerror(errno);
        return false;
    }
    // EEXIST is also the answer when a plain file has the name, so the finished path is checked to
    // be a folder.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = folder.string() + " is no folder";
        return false;
    }
    return true;
}

// With O_APPEND the system puts a write at the current end of the file. The caller owns the
// descriptor and closes it.
int OpenPrivateAppend(const fs::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

std::unique_ptr<Store> Store::Open(const fs::path& folder, std::string* error) {
    std::unique_ptr<Store> store(new Store());
    std::string target = ":memory:";
    if (!folder.empty()) {
        if (!MakePrivateFolder(folder, error)) return nullptr;
        store->m_File = folder / STORE_FILE;
        // The file is created here with its final mode before SQLite opens it; SQLite gives its
        // log and journal files the mode of the database file.
        const int fd = ::open(store->m_File.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (error) *error = "cannot open " + store->m_File.string() + ": " + std::strerror(errno);
            return nullptr;
        }
        ::close(fd);
        target = store->m_File.string();
    }
    if (sqlite3_open_v2(target.c_str(), &store->m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite hands back a handle even when most opens fail, so the message can be read from
        // it; the Store's destructor closes it on the return.
        if (error) *error = "cannot open " + target + ": " + sqlite3_errmsg(store->m_Db);
        return nullptr;
    }
    // A lock held by another connection is waited for up to 2000 ms before a call fails as busy.
    sqlite3_busy_timeout(store->m_Db, 2000);
    // A commit is in the file before the reply leaves, so a killed server keeps every
    // acknowledged command; the write-ahead log keeps the file whole if the machine stops.
    if (!store->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !store->Exec(SCHEMA) ||
        (!store->HasColumn("replies", "at") && !store->Exec(REPLY_TIME_COLUMN)) ||
        !store->Exec(REPLY_TIME_INDEX)) {
        if (error) *error = target + " is no usable database: " + sqlite3_errmsg(store->m_Db);
        return nullptr;
    }
    return store;
}

Store::~Store() {
    sqlite3_close(m_Db);
}

bool Store::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    engine::Log::Error("sandbox store: ", message ? message : "unknown error");
    sqlite3_free(message);
    return false;
}

bool Store::HasColumn(const char* table, const char* column) {
    Statement s(m_Db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    return s && s.Bind(1, std::string(table)).Bind(2, std::string(column)).Step() == SQLITE_ROW;
}

// IMMEDIATE takes the write lock at the start, so a read followed by a write in the transaction
// cannot fail later on taking it.
bool Store::Begin() {
    return Exec("BEGIN IMMEDIATE");
}
bool Store::Commit() {
    return Exec("COMMIT");
}
void Store::Rollback() {
    // Autocommit is off exactly while a transaction is open; without the test, a rollback after a
    // commit would log an error.
    if (!sqlite3_get_autocommit(m_Db)) Exec("ROLLBACK");
}

std::optional<PlayerRecord> Store::FindPlayer(const std::string& uid) {
    Statement s(m_Db, (std::string("SELECT ") + PLAYER_COLUMNS + " FROM players WHERE uid = ?").c_str());
    if (!s || s.Bind(1, uid).Step() != SQLITE_ROW) return std::nullopt;
    return ReadPlayer(s);
}

// Players without a link hold the empty string in this column, so an empty argument would match
// one of them. Callers check for that first.
std::optional<PlayerRecord> Store::FindPlayerByGpgsUid(const std::string& gpgsUid) {
    Statement s(
        m_Db, (std::string("SELECT ") + PLAYER_COLUMNS + " FROM players WHERE gpgsuid = ? LIMIT 1").c_str());
    if (!s || s.Bind(1, gpgsUid).Step() != SQLITE_ROW) return std::nullopt;
    return ReadPlayer(s);
}

bool Store::HasPlayer(const std::string& uid) {
    Statement s(m_Db, "SELECT 1 FROM players WHERE uid = ?");
    return s && s.Bind(1, uid).Step() == SQLITE_ROW;
}

// REPLACE writes the whole row anew, so the record must be complete: a field left at its default
// wipes the stored one.
bool Store::SavePlayer(const PlayerRecord& p) {
    Statement s(m_Db, (std::string("INSERT OR REPLACE INTO players (") + PLAYER_COLUMNS +
                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .c_str());
    if (!s) return false;
    s.Bind(1, p.uid)
        .Bind(2, p.uhash)
        .Bind(3, p.registered ? 1 : 0)
        .Bind(4, p.settings)
        .Bind(5, p.notifySettings);
    s.Bind(6, p.fbUid).Bind(7, p.gpgsUid).Bind(8, p.pushToken).Bind(9, p.state).Bind(10, p.lastTs);
    return s.Step() == SQLITE_DONE;
}

std::optional<std::string> Store::FindReply(const std::string& uid, const std::string& key) {
    Statement s(m_Db, "SELECT reply FROM replies WHERE uid = ? AND key = ?");
    if (!s || s.Bind(1, uid).Bind(2, key).Step() != SQLITE_ROW) return std::nullopt;
    return s.Text(0);
}

bool Store::SaveReply(const std::string& uid, const std::string& key, const std::string& reply, double at) {
    Statement s(m_Db, "INSERT OR REPLACE INTO replies (uid, key, reply, at) VALUES (?, ?, ?, ?)");
    return s && s.Bind(1, uid).Bind(2, key).Bind(3, reply).Bind(4, at).Step() == SQLITE_DONE;
}

bool Store::ForgetRepliesBefore(double at) {
    // The bound is strict: with 100 given, a reply made at 100 stays and one made at 99.9 goes.
    Statement s(m_Db, "DELETE FROM replies WHERE at < ?");
    return s && s.Bind(1, at).Step() == SQLITE_DONE;
}

bool Store::ForgetReplies(const std::string& uid) {
    Statement s(m_Db, "DELETE FROM replies WHERE uid = ?");
    return s && s.Bind(1, uid).Step() == SQLITE_DONE;
}

}  // namespace sandbox
