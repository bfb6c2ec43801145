#pragma once
// The local server's records in one SQLite database: every player (identity, account links,
// the client-side state it uploaded, its game state as JSON) and the stored reply of each recent
// command that changed a player, so that a command that arrives twice is answered once.
// Used on the server's own thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace sandbox {

struct PlayerRecord {
    std::string uid;
    std::string uhash;
    bool registered = false;
    // The JSON text of the player's client-side state, as last uploaded by "save_settings".
    std::string settings;
    std::string notifySettings;
    std::string fbUid;
    std::string gpgsUid;
    std::string pushToken;
    // The player's game state as JSON text (World keeps its layout); empty until it is made.
    std::string state;
    // The "current_ts" of the last reply that carried the profile (server seconds).
    double lastTs = 0;
};

// Creates the folder and any missing parents with mode 0700 (folders that exist keep their
// mode). False with a reason in `error` when it cannot.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string* error);

// Opens a file for appending, creating it with mode 0600; -1 when it cannot.
int OpenPrivateAppend(const std::filesystem::path& file);

class Store {
public:
    // Opens "<folder>/sandbox.sqlite", creating the folder (0700) and the file (0600, before
    // SQLite creates its journal, which takes the file's mode). An empty folder keeps the
    // records in memory. Nothing (with a reason) when the file is no usable database.
    static std::unique_ptr<Store> Open(const std::filesystem::path& folder, std::string* error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // One write transaction; Commit makes it durable before it returns. Rollback undoes an open
    // one and does nothing when none is open.
    bool Begin();
    bool Commit();
    void Rollback();

    std::optional<PlayerRecord> FindPlayer(const std::string& uid);
    std::optional<PlayerRecord> FindPlayerByGpgsUid(const std::string& gpgsUid);
    bool HasPlayer(const std::string& uid);
    // Inserts or replaces the player's row.
    bool SavePlayer(const PlayerRecord& player);

    // The stored reply of a command by its key, and storing one with the time it was made at
    // (server seconds).
    std::optional<std::string> FindReply(const std::string& uid, const std::string& key);
    bool SaveReply(const std::string& uid, const std::string& key, const std::string& reply, double at);
    // Forgets every player's replies made before the given time.
    bool ForgetRepliesBefore(double at);
    // Forgets the player's stored replies (a reset of the player).
    bool ForgetReplies(const std::string& uid);

    const std::filesystem::path& File() const { return m_File; }

private:
    Store() = default;
    bool Exec(const char* sql);
    bool HasColumn(const char* table, const char* column);

    sqlite3* m_Db = nullptr;
    std::filesystem::path m_File;
};

// Rolls back the store's open transaction when it leaves its scope without a commit: a failed
// step, an early return or an exception on the way never leaves the store inside a transaction
// (which would refuse every later one). A committed transaction is left as it is.
class TransactionGuard {
public:
    explicit TransactionGuard(Store& store) : m_Store(store) {}
    ~TransactionGuard() { m_Store.Rollback(); }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Store& m_Store;
};

}  // namespace sandbox
