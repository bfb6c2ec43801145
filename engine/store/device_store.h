#pragma once
// The device key-value store: the few values the game keeps on this machine (the player's
// identity, the language, sound switches, window states).
//
// Reads and writes work on an in-memory copy; Save writes every change since the last Save to
// the file in one transaction, so after a crash or a kill the file holds either everything of a
// Save or nothing of it. Setting a key to the value it already has is no change. A value has one
// type: reading it as another type gives the default. Main thread only.
//
// Save never waits for the disk: it commits to the store's write-ahead log, which every reader of
// the file sees at once and which survives the process being killed; a thread of the store then
// syncs the log to the disk and copies it into the file, so that a Save also survives a power loss
// moments later without holding up a frame. Closing the store finishes that work.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class DeviceStore {
public:
    // Opens the store file, creating it (mode 0600) when missing. A file that is not a readable
    // store is logged, renamed to "<name>.corrupt-<timestamp>" and replaced by an empty store.
    // A file that cannot be opened at all is logged and the store lives in memory only
    // (Save then reports failure). Never returns null.
    static std::unique_ptr<DeviceStore> Open(const std::filesystem::path& file);
    // A store that is never written to disk (Save reports failure).
    static std::unique_ptr<DeviceStore> OpenInMemory();

    // The store the game uses. Until the app sets one, a memory-only store stands in (with a
    // warning), so callers always get a working store. Call it each time: SetCurrent replaces it.
    static DeviceStore& Current();
    // Takes ownership; the previous current store is saved and closed. Null restores the
    // memory-only stand-in.
    static void SetCurrent(std::unique_ptr<DeviceStore> store);
    // Opens the store file as Open does, on a thread of its own, and makes it the current store:
    // the caller goes on at once, and the first Current() or SetCurrent() waits for the open to
    // end. What the open logs is written then, on the thread that waits, in the order it came.
    static void OpenCurrentAhead(const std::filesystem::path& file);

    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;
    // Saves pending changes, so a normal shutdown keeps them.
    ~DeviceStore();

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes since the last successful Save in one transaction. False (with an
    // Error line) when they could not be written; they stay pending for the next Save.
    bool Save();

    // The file behind the store; empty for a memory-only store.
    const std::filesystem::path& Path() const { return m_Path; }

private:
    using Value = std::variant<int, float, std::string>;
    enum class LoadResult { Ok, Corrupt, Failed };

    DeviceStore() = default;
    bool OpenFile(const std::filesystem::path& file);
    LoadResult Load();
    void Close();
    void SetAside(const std::filesystem::path& file);
    void MarkDirty(std::string_view key);
    template <class T>
    T Get(std::string_view key, T defaultValue) const;
    template <class T>
    void Set(std::string_view key, T value);
    void ReportSyncFailure();

    class Syncer;
    std::filesystem::path m_Path;
    sqlite3* m_Db = nullptr;
    std::unique_ptr<Syncer> m_Syncer;  // none while the file is not in write-ahead-log mode
    std::map<std::string, Value, std::less<>> m_Values;
    std::set<std::string, std::less<>> m_Dirty;
    bool m_ClearAll = false;
    bool m_WarnedMemoryOnly = false;
};

}  // namespace engine
