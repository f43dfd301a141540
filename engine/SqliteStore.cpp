#include "engine/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <set>
#include <system_error>

#include "engine/Debug.h"
#include "engine/PrivateFolder.h"

namespace engine {

namespace {

constexpr int kWritesPerForcedCheckpoint = 4000;
// A frame may lose a millisecond to a lock held by another process, never more: the write
// then waits in memory for a later frame.
constexpr int kBusyTimeoutMs = 1;
// Closing happens at the end of the run, where a short wait for the lock is worth it.
constexpr int kCloseBusyTimeoutMs = 250;
// Killed runs never fold their log; the next start does once it has grown this large.
constexpr std::uintmax_t kLargeLogBytes = 1024U * 1024U;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID";

// Indexed by SqliteStore's Statement.
constexpr std::array<const char*, 5> kStatementSql = {
    "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

const std::set<std::string> kColumns = {"key", "kind", "int_value", "text_value"};

bool IsBusyCode(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A path inside a "file:" URI, with the characters a URI gives a meaning to escaped.
std::string FileUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + query;
}

// NOTADB and CORRUPT mean the file itself is bad; anything else (locked, read-only, no
// space) is a passing condition, and a good store must not be moved aside for it.
bool IsDamageCode(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Leaves a statement ready for its next use, whatever happened to this one.
struct ResetOnExit {
    explicit ResetOnExit(sqlite3_stmt* prepared) : statement(prepared) {}
    ~ResetOnExit() {
        if (statement != nullptr) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

    sqlite3_stmt* statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A default string_view has no data pointer, which SQLite would store as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::filesystem::path Sidecar(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

// NAME.damaged-TIMESTAMP, with -2, -3 ... when that is taken already.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + UtcTimestamp();
    std::filesystem::path candidate(base);
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

SqliteStore::SqliteStore(std::string label, bool secureDelete)
    : label_(std::move(label)), secureDelete_(secureDelete) {}

SqliteStore::~SqliteStore() { Close(); }

bool SqliteStore::Open(const std::filesystem::path& file, const PrepareFile& prepare) {
    const bool inFile = OpenAs(file, prepare);
    openedExplicitly_ = true;
    return inFile;
}

void SqliteStore::OpenDefaultIfNeeded(const std::filesystem::path& file, const PrepareFile& prepare) {
    if (IsOpen() && (openedExplicitly_ || requested_ == file)) {
        return;
    }
    OpenAs(file, prepare);
}

bool SqliteStore::OpenAs(const std::filesystem::path& file, const PrepareFile& prepare) {
    Close();
    requested_ = file;
    std::string reason;
    std::error_code ec;
    if (file.has_parent_path()) {
        MakePrivateFolder(file.parent_path(), ec);
    }
    Verdict verdict = Verdict::Unavailable;
    bool triedFile = false;
    if (ec) {
        reason = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
    } else if (prepare && !prepare(file)) {
        reason = "the file could not be prepared";
    } else {
        verdict = OpenFile(file, &reason);
        triedFile = true;
    }
    if (verdict == Verdict::Damaged) {
        MoveAside(file, reason);
        if (!std::filesystem::exists(file, ec) && (!prepare || prepare(file))) {
            verdict = OpenFile(file, &reason);
        }
    }
    if (verdict == Verdict::Usable) {
        return true;
    }
    // A file that opened but cannot take writes (read-only file or folder, a lock on the
    // whole file) still holds the player's values: start from them, not from nothing.
    if (triedFile && verdict != Verdict::Damaged &&
        (verdict == Verdict::ReadOnly || std::filesystem::is_regular_file(file, ec))) {
        Debug::LogError(label_ + ": cannot write " + file.string() + " (" + reason +
                        "); its values are used and changes are kept in memory for this run");
        if (OpenInMemory()) {
            CopyReadableFile(file);
        }
        return false;
    }
    Debug::LogError(label_ + ": cannot use " + file.string() + " (" + reason +
                    "); values are kept in memory and are lost when the app ends");
    OpenInMemory();
    return false;
}

void SqliteStore::CopyReadableFile(const std::filesystem::path& file) {
    // Read as it is first (with its log); a folder where SQLite cannot even keep the log's
    // index is read as the main file lies on disk.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* source = nullptr;
        const std::string uri = FileUri(file, query);
        sqlite3_stmt* rows = nullptr;
        const bool readable =
            sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(source, "SELECT key, kind, int_value, text_value FROM prefs", -1, &rows, nullptr) ==
                SQLITE_OK;
        int code = readable ? sqlite3_step(rows) : SQLITE_ERROR;
        for (; code == SQLITE_ROW; code = sqlite3_step(rows)) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            Row row;
            row.kind = static_cast<Kind>(sqlite3_column_int(rows, 1));
            row.number = sqlite3_column_int64(rows, 2);
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 3)); text != nullptr) {
                row.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(rows, 3)));
            }
            if (key != nullptr && (row.kind == Kind::Integer || row.kind == Kind::Text)) {
                Apply(key, row);
            }
        }
        sqlite3_finalize(rows);
        sqlite3_close(source);
        if (code == SQLITE_DONE) {
            return;
        }
    }
    Debug::LogError(label_ + ": the values of " + file.string() + " cannot be read either; starting from none");
}

void SqliteStore::Close() {
    FlushBeforeClose();
    backgroundFold_.Wait();
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (db_ != nullptr && sqlite3_close(db_) != SQLITE_OK) {
        Debug::LogError(label_ + ": closing failed: " + sqlite3_errmsg(db_));
    }
    db_ = nullptr;
    path_.clear();
    openedExplicitly_ = false;
    pending_ = {};
    busyReported_ = false;
}

void SqliteStore::FlushBeforeClose() {
    if (db_ == nullptr || pending_.empty()) {
        return;
    }
    sqlite3_busy_timeout(db_, kCloseBusyTimeoutMs);
    RetryPendingWrites();
    if (!pending_.empty()) {
        Debug::LogError(label_ + ": " + path_.string() +
                        " stayed locked by another process; the changes waiting for it are lost");
    }
}

SqliteStore::Verdict SqliteStore::OpenFile(const std::filesystem::path& file, std::string* reason) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    Verdict verdict = Verdict::Usable;
    if (code != SQLITE_OK) {
        verdict = Failure(reason);
    } else {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        verdict = ConfigureAndCheck(reason);
    }
    if (verdict != Verdict::Usable) {
        Close();
        return verdict;
    }
    path_ = file;
    CheckpointLargeLog(file);
    return Verdict::Usable;
}

void SqliteStore::CheckpointLargeLog(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t logBytes = std::filesystem::file_size(Sidecar(file, "-wal"), ec);
    if (!ec && logBytes > kLargeLogBytes) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
}

SqliteStore::Verdict SqliteStore::Failure(std::string* reason) const {
    const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    *reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return IsDamageCode(code) ? Verdict::Damaged : Verdict::Unavailable;
}

bool SqliteStore::OpenInMemory() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Exec(kCreateTable) || !PrepareStatements()) {
        Debug::LogError(label_ + ": not even a store in memory can be made; values are not kept");
        Close();
        return false;
    }
    return true;
}

SqliteStore::Verdict SqliteStore::ConfigureAndCheck(std::string* reason) {
    // Checked before anything is written: a file that is not ours must be moved aside
    // exactly as it was found.
    sqlite3_stmt* check = nullptr;
    // The full check: the quick one passes rows out of key order, where a write would go to
    // a second row and a read would keep finding the old one.
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr) != SQLITE_OK) {
        return Failure(reason);
    }
    const int code = sqlite3_step(check);
    const auto* text = code == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(check);
    if (code != SQLITE_ROW) {
        return Failure(reason);
    }
    if (result != "ok") {
        *reason = "the integrity check found: " + result;
        return Verdict::Damaged;
    }
    const Verdict shape = CheckShape(reason);
    if (shape != Verdict::Usable) {
        return shape;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *reason = "the file is read-only";
        return Verdict::ReadOnly;
    }
    // Deleted and replaced values are overwritten in the file, not left in free pages.
    if (secureDelete_ && !Exec("PRAGMA secure_delete=ON")) {
        return Failure(reason);
    }
    // In WAL mode a commit is in the log file before the write returns, so an app that is
    // killed loses nothing it stored. NORMAL leaves the disk sync to checkpoints: a power
    // cut may cost the last few writes but never the file, and a write costs tens of
    // microseconds on the main thread rather than a sync of several milliseconds.
    // SQLite's automatic checkpoint would sync the disk inside whichever write fills the
    // log, stalling that frame by 10-17 ms every few hundred moves; the log is folded in
    // when the app goes to the background instead (Checkpoint), or after many writes.
    // A file made just now holds nothing a power cut could cost, so making it ready is not
    // synced to the disk: on a first start those four syncs would stall the first frame,
    // by tens of milliseconds each on a busy disk. A crash meanwhile leaves at worst a damaged
    // empty file, which the next start moves aside.
    const bool madeNow = PageCount() == 0;
    if ((madeNow && !Exec("PRAGMA synchronous=OFF")) || !Exec("PRAGMA journal_mode=WAL") ||
        !Exec("PRAGMA wal_autocheckpoint=0") || !Exec(kCreateTable) || !Exec("PRAGMA synchronous=NORMAL") ||
        !PrepareStatements()) {
        return Failure(reason);
    }
    return Verdict::Usable;
}

SqliteStore::Verdict SqliteStore::CheckShape(std::string* reason) {
    sqlite3_stmt* columns = nullptr;
    // An extra column a row can leave out (nullable or with a default) does not stop our
    // writes; one that must be filled does.
    if (sqlite3_prepare_v2(db_,
                           "SELECT name, \"notnull\" AND dflt_value IS NULL AND pk = 0 FROM pragma_table_info('prefs')",
                           -1, &columns, nullptr) != SQLITE_OK) {
        return Failure(reason);
    }
    std::set<std::string> found;
    bool extraMustBeFilled = false;
    while (sqlite3_step(columns) == SQLITE_ROW) {
        const auto* name = sqlite3_column_text(columns, 0);
        const std::string column = name != nullptr ? reinterpret_cast<const char*>(name) : "";
        extraMustBeFilled = extraMustBeFilled || (kColumns.count(column) == 0 && sqlite3_column_int(columns, 1) != 0);
        found.insert(column);
    }
    sqlite3_finalize(columns);
    const bool hasOurs = std::includes(found.begin(), found.end(), kColumns.begin(), kColumns.end());
    if (hasOurs && !extraMustBeFilled) {
        return Verdict::Usable;
    }
    // A later version's store: read what we know, write nothing into it.
    if (hasOurs) {
        *reason = "its prefs table has a column this version cannot fill";
        return Verdict::ReadOnly;
    }
    if (!found.empty()) {
        *reason = "its prefs table has the wrong columns";
        return Verdict::Damaged;
    }
    // No table: a new file gets one, but a database of something else is not ours to fill.
    sqlite3_stmt* objects = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &objects, nullptr) != SQLITE_OK) {
        return Failure(reason);
    }
    const bool hasObjects = sqlite3_step(objects) == SQLITE_ROW && sqlite3_column_int64(objects, 0) > 0;
    sqlite3_finalize(objects);
    if (hasObjects) {
        *reason = "it holds other tables but no prefs table";
        return Verdict::Damaged;
    }
    return Verdict::Usable;
}

bool SqliteStore::PrepareStatements() {
    for (std::size_t i = 0; i < kStatementSql.size(); ++i) {
        if (sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) !=
            SQLITE_OK) {
            return false;
        }
    }
    return true;
}

void SqliteStore::MoveAside(const std::filesystem::path& file, const std::string& reason) {
    const std::filesystem::path target = FreeDamagedName(file);
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Debug::LogError(label_ + ": " + file.string() + " is damaged (" + reason +
                        ") and cannot be moved aside: " + ec.message());
        return;
    }
    // Its journal files belong to it, not to the fresh store that takes its name.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (std::filesystem::exists(Sidecar(file, suffix), ec)) {
            std::filesystem::rename(Sidecar(file, suffix), Sidecar(target, suffix), ec);
        }
    }
    Debug::LogError(label_ + ": " + file.string() + " is damaged (" + reason + "); it was moved aside to " +
                    target.string() + " and a fresh store is started");
}

bool SqliteStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::int64_t SqliteStore::PageCount() {
    sqlite3_stmt* count = nullptr;
    std::int64_t pages = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        pages = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
    return pages;
}

sqlite3_stmt* SqliteStore::Bound(Statement statement, std::string_view key) {
    sqlite3_stmt* prepared = statements_[statement];
    if (prepared != nullptr && statement != kDeleteAll) {
        BindText(prepared, 1, key);
    }
    return prepared;
}

void SqliteStore::LogFailure(std::string_view action, std::string_view key) {
    // The key only: values may be secrets.
    Debug::LogError(label_ + ": " + std::string(action) + " of \"" + std::string(key) +
                    "\" failed: " + (db_ != nullptr ? sqlite3_errmsg(db_) : "the store is not open"));
}

std::optional<std::int64_t> SqliteStore::ReadInt(std::string_view key) {
    if (const StoreWriteQueue::Change* waiting = pending_.Find(key)) {
        return *waiting && (*waiting)->kind == Kind::Integer ? std::optional((*waiting)->number) : std::nullopt;
    }
    sqlite3_stmt* statement = pending_.clearAll() ? nullptr : Bound(kRead, key);
    const ResetOnExit reset{statement};
    if (statement == nullptr) {
        return std::nullopt;
    }
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW && sqlite3_column_int(statement, 0) == static_cast<int>(Kind::Integer)) {
        return sqlite3_column_int64(statement, 1);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure("reading", key);
    }
    return std::nullopt;
}

std::optional<std::string> SqliteStore::ReadText(std::string_view key) {
    if (const StoreWriteQueue::Change* waiting = pending_.Find(key)) {
        return *waiting && (*waiting)->kind == Kind::Text ? std::optional((*waiting)->text) : std::nullopt;
    }
    sqlite3_stmt* statement = pending_.clearAll() ? nullptr : Bound(kRead, key);
    const ResetOnExit reset{statement};
    if (statement == nullptr) {
        return std::nullopt;
    }
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW && sqlite3_column_int(statement, 0) == static_cast<int>(Kind::Text)) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement, 2));
        return text != nullptr ? std::string(text, bytes) : std::string();
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure("reading", key);
    }
    return std::nullopt;
}

bool SqliteStore::Has(std::string_view key) {
    if (const StoreWriteQueue::Change* waiting = pending_.Find(key)) {
        return waiting->has_value();
    }
    sqlite3_stmt* statement = pending_.clearAll() ? nullptr : Bound(kHas, key);
    const ResetOnExit reset{statement};
    if (statement == nullptr) {
        return false;
    }
    const int code = sqlite3_step(statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure("looking up", key);
    }
    return code == SQLITE_ROW;
}

SqliteStore::Outcome SqliteStore::StepWrite(Statement statement, std::string_view key) {
    sqlite3_stmt* prepared = statements_[statement];
    const ResetOnExit reset{prepared};
    if (prepared == nullptr) {
        LogFailure("writing", key);
        return Outcome::Failed;
    }
    const int code = sqlite3_step(prepared);
    if (code == SQLITE_DONE) {
        if (secureDelete_) {
            FoldLog();
        } else if (++writesSinceCheckpoint_ >= kWritesPerForcedCheckpoint && !path_.empty()) {
            // A game that never goes to the background still keeps its log bounded (~16 MB),
            // folded beside the game rather than inside one of its frames.
            writesSinceCheckpoint_ = 0;
            backgroundFold_.Start(path_);
        }
        return Outcome::Done;
    }
    if (IsBusyCode(code)) {
        return Outcome::Busy;
    }
    LogFailure(statement == kWrite ? "writing" : "deleting", key);
    return Outcome::Failed;
}

SqliteStore::Outcome SqliteStore::Apply(std::string_view key, const StoreWriteQueue::Change& change) {
    if (!change) {
        Bound(kDelete, key);
        return StepWrite(kDelete, key);
    }
    sqlite3_stmt* statement = Bound(kWrite, key);
    if (statement != nullptr) {
        sqlite3_bind_int(statement, 2, static_cast<int>(change->kind));
        if (change->kind == Kind::Integer) {
            sqlite3_bind_int64(statement, 3, change->number);
        } else {
            BindText(statement, 4, change->text);
        }
    }
    return StepWrite(kWrite, key);
}

bool SqliteStore::Write(std::string_view key, StoreWriteQueue::Change change) {
    // Behind changes already waiting, a write waits too, so the file sees them in order.
    const Outcome outcome = pending_.empty() ? Apply(key, change) : Outcome::Busy;
    if (outcome == Outcome::Busy) {
        pending_.Put(key, std::move(change));
        if (!busyReported_) {
            busyReported_ = true;
            Debug::LogWarning(label_ + ": " + path_.string() +
                              " is locked by another process; changes wait in memory and are retried every frame");
        }
    }
    return outcome == Outcome::Done;
}

void SqliteStore::RetryPendingWrites() {
    if (pending_.empty() || db_ == nullptr) {
        return;
    }
    if (pending_.clearAll()) {
        if (StepWrite(kDeleteAll, "*") == Outcome::Busy) {
            return;
        }
        pending_.ClearAllDone();
    }
    while (!pending_.changes().empty()) {
        const auto& [key, change] = *pending_.changes().begin();
        if (Apply(key, change) == Outcome::Busy) {
            return;
        }
        pending_.PopFront();
    }
    busyReported_ = false;
}

void SqliteStore::Checkpoint() {
    RetryPendingWrites();
    backgroundFold_.Wait();
    FoldLog();
}

void SqliteStore::FoldLog() {
    writesSinceCheckpoint_ = 0;
    if (db_ != nullptr && !path_.empty()) {
        // The credential store keeps no old values in its log: it is folded in and emptied.
        sqlite3_wal_checkpoint_v2(db_, nullptr, secureDelete_ ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                  nullptr, nullptr);
    }
}

bool SqliteStore::WriteInt(std::string_view key, std::int64_t value) {
    return Write(key, Row{Kind::Integer, value, {}});
}

bool SqliteStore::WriteText(std::string_view key, std::string_view value) {
    return Write(key, Row{Kind::Text, 0, std::string(value)});
}

bool SqliteStore::Delete(std::string_view key) { return Write(key, std::nullopt); }

bool SqliteStore::DeleteAll() {
    const Outcome outcome = pending_.empty() ? StepWrite(kDeleteAll, "*") : Outcome::Busy;
    if (outcome == Outcome::Busy) {
        pending_.ClearAll();
    }
    return outcome == Outcome::Done;
}

}  // namespace engine
