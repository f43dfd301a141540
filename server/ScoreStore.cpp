/*
 * Keeps one row per device in an SQLite table. Open prepares the connection and the table before
 * it hands out a store; after that each public call takes the mutex, prepares its own statement,
 * binds, steps and lets the destructor finalise it. Both writes are upserts, so a first contact
 * and a later one take the same path. Failures come back as an empty result, false or 0, without
 * exceptions.
 */
#include "server/ScoreStore.h"

#include <sqlite3.h>

#include <chrono>

namespace server {

namespace {

// Run at each Open. An existing table is left as it is, so a column added here would not reach
// older files. The defaults let the visit upsert insert a row from three columns alone.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS devices ("
    " device_id TEXT PRIMARY KEY,"
    " best_score INTEGER NOT NULL DEFAULT 0,"
    " platform TEXT NOT NULL DEFAULT '',"
    " version_code INTEGER NOT NULL DEFAULT 0,"
    " install_referrer TEXT NOT NULL DEFAULT '',"
    " last_seen INTEGER NOT NULL DEFAULT 0)";

// Keeps the referrer once one has been sent: later syncs send an empty one until the
// device learns that we have it.
constexpr const char* kUpsertSync =
    "INSERT INTO devices (device_id, best_score, platform, version_code, install_referrer, last_seen)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT(device_id) DO UPDATE SET"
    " best_score = MAX(best_score, excluded.best_score),"
    " platform = excluded.platform,"
    " version_code = excluded.version_code,"
    " install_referrer = CASE WHEN excluded.install_referrer = '' THEN install_referrer"
    " ELSE excluded.install_referrer END,"
    " last_seen = excluded.last_seen";

// A new device gets score 0 from the table's default, and a known one keeps its score, platform
// and version. In the CASE the bare name is the stored value and excluded is the one just sent: ''
// leaves a stored 'abc' alone, 'xyz' replaces it.
constexpr const char* kUpsertVisit =
    "INSERT INTO devices (device_id, install_referrer, last_seen) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(device_id) DO UPDATE SET"
    " install_referrer = CASE WHEN excluded.install_referrer = '' THEN install_referrer"
    " ELSE excluded.install_referrer END,"
    " last_seen = excluded.last_seen";

constexpr const char* kSelectBest = "SELECT best_score FROM devices WHERE device_id = ?1";

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One prepared statement for one call; finalised on every way out.
class Statement {
public:
    // A failed prepare leaves statement_ null, so callers test ok() before they bind. The
    // destructor needs no such test, as sqlite3_finalize accepts null.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return statement_ != nullptr; }
    void Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive this call.
        // Parameter numbers start at 1, while those of Column start at 0.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    int Step() { return sqlite3_step(statement_); }
    std::int64_t Column(int index) { return sqlite3_column_int64(statement_, index); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& file, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        if (error != nullptr) {
            *error = "cannot open " + file + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        }
        // A failed open usually still yields a handle that has to be closed; closing null does
        // nothing. The message above is read first because it belongs to the handle.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so the failure return below closes it through the
    // destructor.
    std::unique_ptr<ScoreStore> store(new ScoreStore(db));
    // Waits up to 2000 ms for a lock held by another connection before giving up. It is set first
    // so that the two statements below benefit as well.
    sqlite3_busy_timeout(db, 2000);
    // An in-memory database cannot switch to WAL but still answers OK, so it passes this test too.
    if (!store->Execute("PRAGMA journal_mode=WAL") || !store->Execute(kSchema)) {
        if (error != nullptr) {
            *error = "cannot prepare " + file + ": " + sqlite3_errmsg(db);
        }
        return nullptr;
    }
    return store;
}

// sqlite3_close refuses while statements are outstanding; each Statement here ends with the call
// that made it.
ScoreStore::~ScoreStore() { sqlite3_close(db_); }

bool ScoreStore::Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::optional<std::int32_t> ScoreStore::RecordSync(const DeviceVisit& visit) {
    // Held across the upsert and the select, so no other call on this store can change the row
    // between them. SQLITE_OPEN_FULLMUTEX guards only single SQLite calls.
    std::lock_guard lock(mutex_);
    Statement upsert(db_, kUpsertSync);
    if (!upsert.ok()) {
        return std::nullopt;
    }
    upsert.Bind(1, visit.deviceId);
    upsert.Bind(2, static_cast<std::int64_t>(visit.bestScore));
    upsert.Bind(3, visit.platform);
    upsert.Bind(4, visit.versionCode);
    upsert.Bind(5, visit.installReferrer);
    upsert.Bind(6, Now());
    // An upsert without returned rows ends in SQLITE_DONE; outside a transaction the change is
    // committed by then.
    if (upsert.Step() != SQLITE_DONE) {
        return std::nullopt;
    }
    // The maximum is taken inside SQL, so the result has to be read back: 300 reported against 500
    // stored gives 500.
    Statement select(db_, kSelectBest);
    if (!select.ok()) {
        return std::nullopt;
    }
    select.Bind(1, visit.deviceId);
    if (select.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(select.Column(0));
}

bool ScoreStore::RecordVisit(const std::string& deviceId, const std::string& installReferrer) {
    std::lock_guard lock(mutex_);
    Statement upsert(db_, kUpsertVisit);
    if (!upsert.ok()) {
        return false;
    }
    upsert.Bind(1, deviceId);
    upsert.Bind(2, installReferrer);
    upsert.Bind(3, Now());
    return upsert.Step() == SQLITE_DONE;
}

std::int32_t ScoreStore::BestScore(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    Statement select(db_, kSelectBest);
    if (!select.ok()) {
        return 0;
    }
    select.Bind(1, deviceId);
    // An unknown device and a failed read both answer 0, so the caller cannot tell them apart.
    return select.Step() == SQLITE_ROW ? static_cast<std::int32_t>(select.Column(0)) : 0;
}

}  // namespace server
