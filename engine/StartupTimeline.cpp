#include "engine/StartupTimeline.h"

#include <mutex>

namespace engine {

namespace {
struct Record {
    std::mutex mutex;
    std::vector<StartupTimeline::Mark_> marks;
};

// Never destroyed: the background decoders mark their decodes and may still be at one while
// the program's statics are torn down.
Record& TheRecord() {
    static auto* const record = new Record();
    return *record;
}
}  // namespace

void StartupTimeline::Mark(std::string phase) {
    const Clock::time_point now = Clock::now();
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    if (record.marks.size() < kMaxMarks) {
        record.marks.push_back({std::move(phase), now});
    }
}

std::vector<StartupTimeline::Mark_> StartupTimeline::Marks() {
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    return record.marks;
}

void StartupTimeline::Reset() {
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.marks.clear();
}

}  // namespace engine
