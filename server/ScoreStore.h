// The server's memory of each device: its best score and what it last told us, in one
// SQLite file (or in memory for ":memory:"). Every statement binds its values; every
// write is committed before it returns. Safe to call from the server's worker threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace server {

struct DeviceVisit {
    std::string deviceId;
    std::string platform;
    std::int64_t versionCode = 0;
    std::int32_t bestScore = 0;
    std::string installReferrer;  // as sent: Base64 text
};

class ScoreStore {
public:
    // Nullopt with the reason in *error when the file cannot be opened or prepared.
    static std::unique_ptr<ScoreStore> Open(const std::string& file, std::string* error);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Keeps the higher of the stored and the reported best score and answers it; nullopt
    // when the database refused the write.
    std::optional<std::int32_t> RecordSync(const DeviceVisit& visit);
    // Remembers a visit (and a referrer when one is sent) without touching the score.
    bool RecordVisit(const std::string& deviceId, const std::string& installReferrer);
    // The stored best score, 0 for a device never seen.
    std::int32_t BestScore(const std::string& deviceId);

private:
    explicit ScoreStore(sqlite3* db) : db_(db) {}
    bool Execute(const char* sql);

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace server
