#include "engine/BackgroundLogFold.h"

#include <sqlite3.h>

namespace engine {

namespace {
// The fold waits this long for a reader to step aside; it is off the main thread.
constexpr int kFoldBusyTimeoutMs = 200;
}  // namespace

void BackgroundLogFold::Start(const std::filesystem::path& file) {
    if (running_) {
        return;
    }
    Wait();  // the last fold has ended; its thread still wants joining
    running_ = true;
    thread_ = std::thread([this, file] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kFoldBusyTimeoutMs);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        sqlite3_close(db);
        running_ = false;
    });
}

void BackgroundLogFold::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace engine
