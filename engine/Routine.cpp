#include "engine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/Debug.h"
#include "engine/Scene.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // An escaping exception ends the routine; the frame goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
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
std::int64_t CurrentFrame() {
    Scene* scene = Scene::Active();
    return scene != nullptr ? scene->time().frameCount : 0;
}
double CurrentGameTime() {
    Scene* scene = Scene::Active();
    return scene != nullptr ? scene->time().time : 0.0;
}
double CurrentRealTime() {
    Scene* scene = Scene::Active();
    return scene != nullptr ? scene->time().realtimeSinceStartup : 0.0;
}
bool RoutineRunning(RoutineHandle handle) {
    Scene* scene = Scene::Active();
    return scene != nullptr && handle && scene->routines().IsRunning(handle);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& entry : entries_) {
        if (entry->handle) {
            entry->handle.destroy();
            entry->handle = nullptr;
        }
    }
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = h;
    entry->owner = owner;
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    const RoutineHandle handle{raw->id};
    Resume(*raw);  // runs the body up to its first wait
    return handle;
}

void RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    ++walkDepth_;
    entry.handle.resume();
    --walkDepth_;
    entry.running = false;
    if (entry.handle.done()) {
        entry.finished = true;
    }
    if (entry.finished || entry.stopRequested) {
        Destroy(entry);
    }
}

void RoutineScheduler::Destroy(Entry& entry) {
    if (entry.running) {
        entry.stopRequested = true;  // destroyed by Resume as soon as it suspends
        return;
    }
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = nullptr;
    }
    entry.finished = true;
    entry.owner = nullptr;
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle handle) {
    for (auto& entry : entries_) {
        if (entry->id == handle.id) {
            return entry.get();
        }
    }
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle handle) const {
    return const_cast<RoutineScheduler*>(this)->Find(handle);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* entry = Find(handle); entry != nullptr && !entry->finished) {
        Destroy(*entry);
    }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.owner == owner && !entry.finished) {
            Destroy(entry);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = Find(handle);
    return entry != nullptr && !entry->finished && !entry->stopRequested;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->finished && !e->stopRequested;
    }));
}

bool RoutineScheduler::IsDue(const Entry& entry, std::int64_t frame, double gameTime, double realTime) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    if (frame <= wait.frame) {
        return false;
    }
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
            return true;
        case RoutineWait::Kind::GameTime:
            return gameTime >= wait.until;
        case RoutineWait::Kind::RealTime:
            return realTime >= wait.until;
        case RoutineWait::Kind::Predicate:
            return !wait.predicate || wait.predicate();
        case RoutineWait::Kind::Routine:
            return !IsRunning(wait.other);
    }
    return true;
}

void RoutineScheduler::ResumeDue(std::int64_t frame, double gameTime, double realTime) {
    // Entries are stable (unique_ptr); the count is taken first so that routines started
    // during the walk are left for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.running || !entry.handle) {
            continue;
        }
        if (IsDue(entry, frame, gameTime, realTime)) {
            Resume(entry);
        }
    }
    if (walkDepth_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->finished; }),
                   entries_.end());
}

}  // namespace engine
