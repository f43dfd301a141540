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
// A wait never ends in the frame it began. Waiting routines are resumed one after another
// from the scheduler loop (no symmetric transfer), so chains of routines never grow the
// stack. Routines take their inputs as parameters: a lambda coroutine called at once would
// dangle when the lambda dies. Keep co_await out of ?: expressions between class temporaries.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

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
    std::int64_t frame = 0;   // the frame in which the wait began
    double until = 0.0;       // game or real time at which the wait is over
    std::function<bool()> predicate;
    RoutineHandle other;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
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

namespace detail {
std::int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
bool RoutineRunning(RoutineHandle handle);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Frame, detail::CurrentFrame(), 0.0, {}, {}};
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds = 0.0F;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::GameTime, detail::CurrentFrame(),
                            detail::CurrentGameTime() + static_cast<double>(seconds), {}, {}};
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0.0F;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::RealTime, detail::CurrentFrame(),
                            detail::CurrentRealTime() + static_cast<double>(seconds), {}, {}};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Predicate, detail::CurrentFrame(), 0.0, predicate, {}};
    }
    void await_resume() const noexcept {}
};

// co_await on a handle waits until that routine has ended; an ended one lets the caller on.
struct RoutineAwaiter {
    RoutineHandle other;
    bool await_ready() const { return !detail::RoutineRunning(other); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Routine, detail::CurrentFrame(), 0.0, {}, other};
    }
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle handle) { return RoutineAwaiter{handle}; }

// Owns every running routine of a scene and resumes the due ones once a frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes every routine whose wait is over. Routines started during the walk wait for
    // the next frame's walk.
    void ResumeDue(std::int64_t frame, double gameTime, double realTime);
    std::size_t RunningCount() const;
    // Ends every routine at once (scene teardown).
    void Clear();

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        bool running = false;        // on the call stack right now
        bool stopRequested = false;  // stop asked while running: destroyed when it suspends
        bool finished = false;
    };

    bool IsDue(const Entry& entry, std::int64_t frame, double gameTime, double realTime) const;
    void Resume(Entry& entry);
    void Destroy(Entry& entry);
    void Compact();
    Entry* Find(RoutineHandle handle);
    const Entry* Find(RoutineHandle handle) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int walkDepth_ = 0;
};

}  // namespace engine
