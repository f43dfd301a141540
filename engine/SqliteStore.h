// One SQLite file of integer and text values by key, behind PlayerPrefs and SecureStore.
// Every write is its own committed transaction (WAL journal, synchronous NORMAL), so once
// the call returns the value survives the app being killed.
// Keys and values are always bound parameters. A file that is not a store of ours, or is
// damaged, is moved aside to NAME.damaged-TIMESTAMP (never deleted) and a fresh one is
// made; when not even that works the values live in memory for this run. A file that can
// be read but not written (read-only file or folder, a later version's table) is copied
// into memory, so its values still show while changes last for this run. A write that
// meets a file locked by another process waits in memory and is retried on a later frame;
// no call waits for the lock. Nothing throws. SQLite's types stay in the source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/BackgroundLogFold.h"
#include "engine/StoreWriteQueue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore {
public:
    // Runs before SQLite touches the file (and again before a fresh one replaces a damaged
    // one); it may create the file or fix its mode. False stops the open.
    using PrepareFile = std::function<bool(const std::filesystem::path& file)>;

    // The label names the store in log messages ("preference store").
    // With secureDelete, replaced and deleted values are overwritten in the file and the
    // write log is emptied after each write, so no old secret lingers on disk.
    explicit SqliteStore(std::string label, bool secureDelete = false);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Closes any open file first. True when the values live in the file; false when the
    // store had to fall back to memory (the reason is logged).
    bool Open(const std::filesystem::path& file, const PrepareFile& prepare = {});
    // For a store used before anyone opened it: opens the default file unless a file was
    // opened explicitly, and opens it again when the default moves (a new data folder).
    void OpenDefaultIfNeeded(const std::filesystem::path& file, const PrepareFile& prepare = {});
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    bool InMemory() const { return IsOpen() && path_.empty(); }
    // The file in use; empty while closed or in memory.
    const std::filesystem::path& path() const { return path_; }

    // Nothing when the key is absent or holds the other kind of value.
    std::optional<std::int64_t> ReadInt(std::string_view key);
    std::optional<std::string> ReadText(std::string_view key);
    bool WriteInt(std::string_view key, std::int64_t value);
    bool WriteText(std::string_view key, std::string_view value);
    bool Has(std::string_view key);
    bool Delete(std::string_view key);
    bool DeleteAll();
    // Folds the write-ahead log into the file (the disk sync happens here). The store also
    // folds it every few thousand writes on a thread of its own.
    void Checkpoint();
    // Makes the writes a lock held back; cheap when there are none. Called once a frame.
    void RetryPendingWrites();
    bool HasPendingWrites() const { return !pending_.empty(); }

private:
    using Kind = StoreWriteQueue::Kind;
    using Row = StoreWriteQueue::Row;
    enum Statement { kRead, kWrite, kHas, kDelete, kDeleteAll, kStatementCount };
    enum class Verdict { Usable, Damaged, ReadOnly, Unavailable };
    enum class Outcome { Done, Busy, Failed };

    Verdict OpenFile(const std::filesystem::path& file, std::string* reason);
    // Damaged or unavailable by SQLite's last error, with its message in *reason.
    Verdict Failure(std::string* reason) const;
    bool OpenInMemory();
    Verdict ConfigureAndCheck(std::string* reason);
    Verdict CheckShape(std::string* reason);
    bool PrepareStatements();
    void MoveAside(const std::filesystem::path& file, const std::string& reason);
    bool Exec(const char* sql);
    std::int64_t PageCount();  // -1 when it cannot be read
    sqlite3_stmt* Bound(Statement statement, std::string_view key);
    bool Write(std::string_view key, StoreWriteQueue::Change change);
    Outcome Apply(std::string_view key, const StoreWriteQueue::Change& change);
    Outcome StepWrite(Statement statement, std::string_view key);
    void CopyReadableFile(const std::filesystem::path& file);
    void CheckpointLargeLog(const std::filesystem::path& file);
    void FlushBeforeClose();
    void FoldLog();
    void LogFailure(std::string_view action, std::string_view key);

    bool OpenAs(const std::filesystem::path& file, const PrepareFile& prepare);

    std::string label_;
    bool secureDelete_ = false;
    std::filesystem::path path_;
    std::filesystem::path requested_;  // what the last open asked for, even when it fell back
    bool openedExplicitly_ = false;
    int writesSinceCheckpoint_ = 0;
    StoreWriteQueue pending_;
    BackgroundLogFold backgroundFold_;
    bool busyReported_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
};

}  // namespace engine
