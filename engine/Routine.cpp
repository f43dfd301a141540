/*
 * Runs coroutines cooperatively on one list of entries per scheduler. Start takes over the
 * coroutine frame and runs it to its first wait; each await_suspend records in the promise what is
 * waited for, and ResumeDue tests those records once a frame. When a routine ends, Finish queues
 * its waiters in ready_, and RunReady resumes them once no body is left on the stack. Finished
 * entries stay listed until Compact, so walks by index hold. The id counter and the
 * current-scheduler pointer are shared by all schedulers.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/Debug.h"
#include "engine/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // An escaping exception ends the routine; the frame goes on.
    try {
        // Rethrows the exception being handled so that its type can be told apart. Neither handler
        // lets it out again, so the coroutine goes on to its final suspend and Resume finds it
        // done.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("routine ended by an unknown exception");
    }
}

// Overwrites every field, so nothing of the previous wait lingers. The frame stamp is what lets
// IsDue hold a wait back for the rest of the frame it began in.
void Routine::promise_type::SetWait(RoutineWait::Kind kind, double until, RoutineHandle other) noexcept {
    wait.kind = kind;
    wait.frame = detail::CurrentFrame();
    wait.until = until;
    wait.predicate = nullptr;
    wait.other = other;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { h.promise().SetWait(RoutineWait::Kind::Frame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    // The deadline is absolute: a 0.5 s wait begun at game time 2.0 is over at 2.5, however the
    // frames fall.
    h.promise().SetWait(RoutineWait::Kind::GameTime, detail::CurrentGameTime() + static_cast<double>(seconds));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().SetWait(RoutineWait::Kind::RealTime, detail::CurrentRealTime() + static_cast<double>(seconds));
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().SetWait(RoutineWait::Kind::Predicate);
    // Must follow SetWait, which clears the predicate.
    h.promise().wait.predicate = predicate;
}

void RoutineAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().SetWait(RoutineWait::Kind::Routine, 0.0, other);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first; overwriting the handle would leak it.
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

bool RoutineHandle::IsRunning() const { return detail::RoutineRunning(*this); }

namespace detail {
std::int64_t CurrentFrame() noexcept {
    const RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->clock() != nullptr ? scheduler->clock()->frameCount : 0;
}
double CurrentGameTime() noexcept {
    const RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->clock() != nullptr ? scheduler->clock()->time : 0.0;
}
double CurrentRealTime() noexcept {
    const RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->clock() != nullptr ? scheduler->clock()->realtimeSinceStartup : 0.0;
}
bool RoutineRunning(RoutineHandle handle) noexcept { return RoutineScheduler::IsRunningAnywhere(handle); }
bool CurrentRoutineStopped() noexcept {
    const RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->CurrentStopped();
}
}  // namespace detail

namespace {
// Game and real time are doubles summed frame by frame and waits are given in float seconds;
// without a little slack a 0.1 s wait on 0.05 s frames would end a frame late.
constexpr double kWaitSlack = 1e-6;
}  // namespace

namespace {
// Starts at 1 because id 0 marks the empty handle. Ids only grow, which keeps each entries_ list
// sorted for Find.
std::uint64_t gNextRoutineId = 1;
RoutineScheduler* gCurrentScheduler = nullptr;

std::vector<RoutineScheduler*>& LiveSchedulers() {
    static std::vector<RoutineScheduler*> schedulers;
    return schedulers;
}
}  // namespace

RoutineScheduler::RoutineScheduler(const Time* clock) : clock_(clock) { LiveSchedulers().push_back(this); }

RoutineScheduler::~RoutineScheduler() {
    Clear();
    auto& live = LiveSchedulers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

RoutineScheduler* RoutineScheduler::Current() { return gCurrentScheduler; }

bool RoutineScheduler::IsRunningAnywhere(RoutineHandle handle) {
    if (!handle) {
        return false;
    }
    return std::any_of(LiveSchedulers().begin(), LiveSchedulers().end(),
                       [handle](const RoutineScheduler* scheduler) { return scheduler->IsRunning(handle); });
}

void RoutineScheduler::Clear() {
    // Frames are destroyed after the list is emptied, so that a destructor in one of them that
    // reaches back into the scheduler finds nothing to touch.
    std::vector<std::unique_ptr<Entry>> entries;
    entries.swap(entries_);
    ready_.clear();
    for (auto& entry : entries) {
        entry->finished = true;
        if (Routine::Handle h = entry->handle) {
            entry->handle = nullptr;
            h.destroy();
        }
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    // After Release the parameter no longer owns the frame, so its destructor leaves the frame
    // alone and the entry must destroy it.
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = gNextRoutineId++;
    entry->handle = h;
    entry->owner = owner;
    // The pointer outlives a reallocation of entries_, since only the unique_ptrs move and the
    // Entry itself stays put.
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    const RoutineHandle handle{raw->id};
    // With 32 bodies already on the stack, the next start is only queued; its handle is valid and
    // counts as running before the body has begun.
    if (depth_ >= kMaxNestedStarts) {
        ready_.push_back(raw->id);  // run by the loop once the routines above it wait
    } else {
        Resume(*raw);  // runs the body up to its first wait
    }
    return handle;
}

void RoutineScheduler::Resume(Entry& entry) {
    entry.begun = true;
    entry.running = true;
    // The body may start further routines, which re-enter this method, so the outer entry and
    // scheduler are kept here and restored afterwards.
    Entry* outer = current_;
    RoutineScheduler* outerScheduler = gCurrentScheduler;
    current_ = &entry;
    gCurrentScheduler = this;
    ++depth_;
    entry.handle.resume();
    --depth_;
    gCurrentScheduler = outerScheduler;
    current_ = outer;
    entry.running = false;
    // A stop asked for while the body ran is carried out here, now that the frame is suspended and
    // can be destroyed.
    if (entry.handle.done() || entry.stopRequested) {
        Finish(entry);
    } else {
        WaitForOther(entry);
    }
    // Only the outermost Resume drains the queue; nested ones leave it, so queued routines do not
    // pile up on the stack.
    if (depth_ == 0) {
        RunReady();
    }
}

void RoutineScheduler::WaitForOther(Entry& entry) {
    const RoutineWait& wait = entry.handle.promise().wait;
    if (wait.kind != RoutineWait::Kind::Routine) {
        return;
    }
    // Within this scheduler the awaited entry keeps the waiter's id and Finish queues it, so the
    // wait can end in the same frame.
    if (Entry* other = Find(wait.other); other != nullptr && !other->finished) {
        other->waiters.push_back(entry.id);
    } else if (!IsRunningAnywhere(wait.other)) {
        ready_.push_back(entry.id);
    }  // else another scheduler runs it: the frame walk looks again each frame
}

// The loop that keeps the stack flat: deferred starts and routines whose awaited routine has
// ended run from here, one after another, instead of inside each other.
void RoutineScheduler::RunReady() {
    // A Resume called from the loop below returns to depth 0 and calls this again; the flag sends
    // it back, and the outer loop picks up what was queued.
    if (runningReady_) {
        return;
    }
    runningReady_ = true;
    while (!ready_.empty()) {
        const RoutineHandle next{ready_.front()};
        ready_.pop_front();
        // A queued id may be out of date: the routine may have been stopped, or resumed by the
        // frame walk and be waiting for something else. Such ids are dropped.
        if (Entry* entry = Find(next); entry != nullptr && IsReady(*entry)) {
            Resume(*entry);
        }
    }
    runningReady_ = false;
}

bool RoutineScheduler::IsReady(const Entry& entry) const {
    if (entry.finished || entry.running || !entry.handle) {
        return false;
    }
    if (!entry.begun) {
        return true;
    }
    const RoutineWait& wait = entry.handle.promise().wait;
    return wait.kind == RoutineWait::Kind::Routine && !IsRunningAnywhere(wait.other);
}

void RoutineScheduler::StopEntry(Entry& entry) {
    if (entry.running) {
        entry.stopRequested = true;  // destroyed by Resume as soon as it suspends
        return;
    }
    Finish(entry);
}

// The entry is marked finished and its handle cleared before the frame is destroyed, so a
// destructor in the frame that stops this routine again finds nothing to do. Waiters are only
// queued, not resumed here.
void RoutineScheduler::Finish(Entry& entry) {
    entry.finished = true;
    entry.owner = nullptr;
    for (const std::uint64_t waiter : entry.waiters) {
        ready_.push_back(waiter);
    }
    entry.waiters.clear();
    if (Routine::Handle h = entry.handle) {
        entry.handle = nullptr;
        h.destroy();
    }
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle handle) {
    // With ids 3, 5 and 9, a search for 6 lands on 9, fails the equality test and gives null, as
    // for an entry already compacted away.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), handle.id,
                               [](const std::unique_ptr<Entry>& e, std::uint64_t id) { return e->id < id; });
    return it != entries_.end() && (*it)->id == handle.id ? it->get() : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle handle) const {
    return const_cast<RoutineScheduler*>(this)->Find(handle);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* entry = Find(handle); entry != nullptr && !entry->finished) {
        StopEntry(*entry);
    }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // Goes by index and rereads the size, because destroying a frame can run destructors that
    // start routines and reallocate entries_.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.owner == owner && !entry.finished) {
            StopEntry(entry);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = Find(handle);
    return entry != nullptr && !entry->finished && !entry->stopRequested;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return !e->finished && !e->stopRequested; }));
}

bool RoutineScheduler::IsDue(const Entry& entry, std::int64_t frame, double gameTime, double realTime) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    // Tested before the frame check, so a wait on another routine may end in the frame it began.
    if (wait.kind == RoutineWait::Kind::Routine) {
        return !IsRunningAnywhere(wait.other);
    }
    // A wait begun in frame 10 is first considered in frame 11, even for zero seconds.
    if (frame <= wait.frame) {
        return false;
    }
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
        case RoutineWait::Kind::Routine: return true;
        case RoutineWait::Kind::GameTime: return gameTime + kWaitSlack >= wait.until;
        case RoutineWait::Kind::RealTime: return realTime + kWaitSlack >= wait.until;
        case RoutineWait::Kind::Predicate: return !wait.predicate || wait.predicate();
    }
    return true;
}

void RoutineScheduler::ResumeDue(std::int64_t frame, double gameTime, double realTime) {
    // Entries are stable (unique_ptr); the count is taken first so that routines started
    // during the walk are left for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        // Entries that have not begun are deferred starts and belong to RunReady; they have no
        // wait to test yet.
        if (entry.finished || entry.running || !entry.begun || !entry.handle) {
            continue;
        }
        if (IsDue(entry, frame, gameTime, realTime)) {
            Resume(entry);
        }
    }
    // With a body still on the stack, a Resume below holds a reference to its entry, so erasing
    // waits for depth 0.
    if (depth_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Compact() {
    // remove_if keeps the order of the remaining entries, so the ids stay ascending for Find.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->finished; }),
                   entries_.end());
}

}  // namespace engine
