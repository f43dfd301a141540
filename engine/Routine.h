// Timed routines: C++20 coroutines that the scene resumes between frames (frame step 5).
//
//   engine::Routine Blink(Foo* self) {
//       co_await engine::WaitForSeconds{0.5F};     // game time
//       co_await engine::WaitForSecondsRealtime{2}; // real time, runs while time scale is 0
//       co_await engine::NextFrame{};
//       co_await engine::WaitUntil{[self] { return self->ready; }};
//       co_await otherHandle;                       // until another routine has ended
//   }
//
// A wait on frames, seconds or a predicate never ends in the frame it began (a predicate that
// already holds lets the routine on at once). A wait on another routine ends in the frame that
// routine ends, or at once when it already has. A routine stopped while it runs (it stopped
// itself, or destroyed its own object) goes on only to its next co_await, and ends there.
// Waiting routines are resumed one after another from the scheduler loop, never by symmetric
// transfer (g++ 12 grows the stack on it). A routine started from inside routines that are
// already nested kMaxNestedStarts deep is run by that loop as soon as the routines above it
// wait, still in the same frame, so chains of routines of any length keep a flat stack.
// Routines take their inputs as parameters, by value: a lambda coroutine called at once, or a
// reference to a temporary, would dangle. Keep co_await out of ?: expressions between class
// temporaries (g++ 12 destroys one of them twice).
#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Time;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
    // True while the routine has neither ended nor been stopped.
    bool IsRunning() const;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Predicate, Routine };
    Kind kind = Kind::None;
    std::int64_t frame = 0;  // the frame in which the wait began
    double until = 0.0;      // game or real time at which the wait is over
    std::function<bool()> predicate;
    RoutineHandle other;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        void SetWait(RoutineWait::Kind kind, double until = 0.0, RoutineHandle other = {}) noexcept;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame to the caller (the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// The await_suspend bodies live in Routine.cpp: clang 14 at -O2 crashes while compiling a
// routine that awaits in both branches of an if once they are inlined into it. A wait reads
// the clock of the scheduler that runs the routine, whichever scene is active.
namespace detail {
std::int64_t CurrentFrame() noexcept;
double CurrentGameTime() noexcept;
double CurrentRealTime() noexcept;
bool RoutineRunning(RoutineHandle handle) noexcept;
// True inside a routine that was stopped while it ran: its next co_await must suspend, so
// that it ends there.
bool CurrentRoutineStopped() noexcept;
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds = 0.0F;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0.0F;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return !detail::CurrentRoutineStopped() && predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await on a handle waits until that routine has ended; an ended one lets the caller on.
struct RoutineAwaiter {
    RoutineHandle other;
    bool await_ready() const noexcept { return !detail::RoutineRunning(other) && !detail::CurrentRoutineStopped(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle handle) { return RoutineAwaiter{handle}; }

// Owns every running routine of a scene and resumes the due ones once a frame. Routine ids
// are unique in the run, so a handle is never mistaken for a routine of another scheduler.
class RoutineScheduler {
public:
    // The clock that waits are measured on (a scene's); without one every time reads 0.
    explicit RoutineScheduler(const Time* clock = nullptr);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    // Whether any live scheduler runs this routine.
    static bool IsRunningAnywhere(RoutineHandle handle);
    // The scheduler whose routine body is executing right now, or null.
    static RoutineScheduler* Current();
    const Time* clock() const { return clock_; }
    // Whether the routine whose body is executing right now has been asked to stop.
    bool CurrentStopped() const { return current_ != nullptr && current_->stopRequested; }
    // Resumes every routine whose wait is over. Routines started during the walk have run to
    // their first wait already and are resumed from the next frame on.
    void ResumeDue(std::int64_t frame, double gameTime, double realTime);
    std::size_t RunningCount() const;
    // Ends every routine at once (scene teardown).
    void Clear();

    // How many routine bodies may sit on the stack, each started from the one below it.
    static constexpr int kMaxNestedStarts = 32;

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        bool begun = false;          // the body has run up to its first wait
        bool running = false;        // on the call stack right now
        bool stopRequested = false;  // stop asked while running: destroyed when it suspends
        bool finished = false;
        std::vector<std::uint64_t> waiters;  // routines waiting for this one to end
    };

    bool IsDue(const Entry& entry, std::int64_t frame, double gameTime, double realTime) const;
    bool IsReady(const Entry& entry) const;
    void Resume(Entry& entry);
    void WaitForOther(Entry& entry);
    void RunReady();
    void StopEntry(Entry& entry);
    void Finish(Entry& entry);
    void Compact();
    Entry* Find(RoutineHandle handle);
    const Entry* Find(RoutineHandle handle) const;

    std::vector<std::unique_ptr<Entry>> entries_;  // ascending ids
    const Time* clock_;
    std::deque<std::uint64_t> ready_;  // to run from the loop: deferred starts, ended waits
    int depth_ = 0;                    // routine bodies on the stack
    Entry* current_ = nullptr;         // the innermost of them
    bool runningReady_ = false;
};

}  // namespace engine
