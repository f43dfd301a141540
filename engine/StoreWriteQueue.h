// Writes to the preference store that could not be made yet because another process held
// the file's lock. They are kept in order of key, newest value winning, answered by reads
// in the meantime and retried on a later frame, so a busy file never stalls a frame and
// never loses a value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class StoreWriteQueue {
public:
    enum class Kind : int { Integer = 1, Text = 2 };
    struct Row {
        Kind kind = Kind::Integer;
        std::int64_t number = 0;
        std::string text;
    };
    // What the store should hold under a key: a row, or nothing (a delete).
    using Change = std::optional<Row>;

    bool empty() const { return changes_.empty() && !clearAll_; }
    // A delete of every key waits before the changes made after it.
    bool clearAll() const { return clearAll_; }
    const std::map<std::string, Change, std::less<>>& changes() const { return changes_; }

    void Put(std::string_view key, Change change) { changes_.insert_or_assign(std::string(key), std::move(change)); }
    void ClearAll() {
        changes_.clear();
        clearAll_ = true;
    }
    // Null when the key has no waiting change.
    const Change* Find(std::string_view key) const {
        const auto it = changes_.find(key);
        return it != changes_.end() ? &it->second : nullptr;
    }
    void ClearAllDone() { clearAll_ = false; }
    void PopFront() { changes_.erase(changes_.begin()); }

private:
    std::map<std::string, Change, std::less<>> changes_;
    bool clearAll_ = false;
};

}  // namespace engine
