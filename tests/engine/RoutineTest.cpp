/*
 * Pins down how coroutine routines run on a scene: a body runs from the start call up to its first
 * wait, the scene's frames resume it, and stopping it or ending its owner destroys it in mid-wait.
 * Small coroutines write lines such as "three done@3" to a log, so one comparison checks both the
 * order of steps and the frame of each. The fixture supplies a scene, an object and a component
 * that starts routines; the tests then advance frames by hand. Later tests cover very long chains,
 * routines that stop themselves or destroy their object, and two scenes at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Scene;
using engine::Time;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using Log = std::vector<std::string>;

// A bare owner for routines. A routine body is not given its own handle, so tests store it here
// for a body that has to stop itself.
class Host : public Component {
public:
    RoutineHandle handle;
};

// Notes "<what>@<frame>" so a test sees when each step ran.
void Note(Log* log, const std::string& what) { log->push_back(what + "@" + std::to_string(Time::FrameCount())); }

// Sets a flag when the routine's frame is destroyed.
struct FrameGuard {
    explicit FrameGuard(bool* flag) : destroyed(flag) {}
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    ~FrameGuard() { *destroyed = true; }
    bool* destroyed;
};

// The name is taken by value: a coroutine outlives the expression that started it, and a reference
// to the caller's temporary string would dangle after the first wait.
Routine AroundAFrame(Log* log, std::string name) {
    Note(log, name + " before");
    co_await NextFrame{};
    Note(log, name + " after");
}

// With a count of 0 there is no wait, so the routine ends inside the very call that starts it.
Routine Frames(Log* log, std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        co_await NextFrame{};
    }
    Note(log, name + " done");
}

Routine Guarded(Log* log, bool* destroyed) {
    // The guard lives in the coroutine frame, so its flag is also set when the frame is destroyed
    // in mid-wait.
    FrameGuard guard{destroyed};
    Note(log, "before");
    co_await WaitForSeconds{1.0F};
    Note(log, "after");
}

Routine EndsAtOnce(Log* log) {
    Note(log, "quick");
    co_return;
}

Routine AwaitRoutine(Log* log, RoutineHandle other) {
    Note(log, "waiting");
    co_await other;
    Note(log, "resumed");
}

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : scene(&backend) {
        object = scene.CreateGameObject("host");
        host = object->AddComponent<Host>();
    }

    engine::HeadlessBackend backend;
    Scene scene;
    GameObject* object = nullptr;
    Host* host = nullptr;
    Log log;
};

TEST_F(RoutineTest, StartRunsTheBodyAtOnceUpToItsFirstWait) {
    const RoutineHandle handle = host->StartRoutine(AroundAFrame(&log, "r"));
    EXPECT_EQ(log, (Log{"r before@0"}));
    EXPECT_TRUE(handle.IsRunning());

    scene.Frame();
    EXPECT_EQ(log, (Log{"r before@0", "r after@1"}));
    EXPECT_FALSE(handle.IsRunning());
}

Routine WaitSeconds(std::int64_t* endedAt, float seconds, bool realTime) {
    if (realTime) {
        co_await WaitForSecondsRealtime{seconds};
    } else {
        co_await WaitForSeconds{seconds};
    }
    *endedAt = Time::FrameCount();
}

struct SecondsCase {
    double step;
    float seconds;
    std::int64_t endFrame;
};

class WaitsEndOnTime : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitsEndOnTime, InGameTimeAndInRealTime) {
    const SecondsCase c = GetParam();
    backend.SetStep(c.step);
    for (const bool realTime : {false, true}) {
        Scene fresh(&backend);
        auto* owner = fresh.CreateGameObject("o")->AddComponent<Host>();
        std::int64_t endedAt = -1;
        owner->StartRoutine(WaitSeconds(&endedAt, c.seconds, realTime));
        for (int i = 0; i < 200 && endedAt < 0; ++i) {
            fresh.Frame();
        }
        EXPECT_EQ(endedAt, c.endFrame) << (realTime ? "real time" : "game time");
    }
}

// Waits end in the frame where the steps add up to the time, in spite of rounding: 0.3F is stored
// as about 0.30000001, slightly more than three steps of 0.1 add up to, so a plain comparison
// would run to frame 4 where the table wants 3. A wait of 0 seconds still takes one frame.
INSTANTIATE_TEST_SUITE_P(Steps, WaitsEndOnTime,
                         ::testing::Values(SecondsCase{1.0 / 60.0, 0.5F, 30}, SecondsCase{1.0 / 60.0, 1.0F, 60},
                                           SecondsCase{0.05, 0.1F, 2}, SecondsCase{0.02, 0.1F, 5},
                                           SecondsCase{0.1, 0.3F, 3}, SecondsCase{0.1, 0.7F, 7},
                                           SecondsCase{1.0 / 60.0, 0.0F, 1}));

TEST_F(RoutineTest, StoppedGameTimeHoldsGameWaitsWhileRealTimeWaitsRunOn) {
    std::int64_t gameEnded = -1;
    std::int64_t realEnded = -1;
    Time::SetTimeScale(0.0F);
    host->StartRoutine(WaitSeconds(&gameEnded, 0.5F, false));
    host->StartRoutine(WaitSeconds(&realEnded, 0.5F, true));

    scene.RunFrames(60);
    EXPECT_EQ(realEnded, 30);
    EXPECT_EQ(gameEnded, -1);

    scene.time().timeScale = 1.0;
    scene.RunFrames(30);
    // Game time stood still for the first 60 frames, so the half second, 30 frames of 1/60, runs
    // from frame 60 to 90.
    EXPECT_EQ(gameEnded, 90);
}

// Starts a routine from its Update in the given frame.
class StartsInUpdate : public Component {
public:
    StartsInUpdate(Log* log, std::int64_t frame) : log_(log), frame_(frame) {}
    void Update() override {
        if (Time::FrameCount() == frame_) {
            StartRoutine(AroundAFrame(log_, "late"));
        }
    }

private:
    Log* log_;
    std::int64_t frame_;
};

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndNeverInTheFrameItBegan) {
    host->StartRoutine(Frames(&log, "three", 3));
    scene.CreateGameObject("starter")->AddComponent<StartsInUpdate>(&log, 2);
    scene.RunFrames(4);
    // The routine started in Update of frame 2 goes on in frame 3, not in what is left of frame 2.
    // Within frame 3 the routines resume in the order they were started.
    EXPECT_EQ(log, (Log{"late before@2", "three done@3", "late after@3"}));
}

Routine UntilFlag(Log* log, const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    Note(log, "flag seen");
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndPassesAtOnceWhenAlreadyTrue) {
    bool flag = false;
    host->StartRoutine(UntilFlag(&log, &flag));
    scene.RunFrames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    scene.Frame();
    EXPECT_EQ(log, (Log{"flag seen@4"}));

    log.clear();
    host->StartRoutine(UntilFlag(&log, &flag));
    // Started after the flag is set, the wait does not suspend at all: the note comes from within
    // StartRoutine, with no new frame.
    EXPECT_EQ(log, (Log{"flag seen@4"}));
}

TEST_F(RoutineTest, StopEndsARoutineInItsWaitAndFreesItsFrame) {
    bool destroyed = false;
    host->handle = host->StartRoutine(Guarded(&log, &destroyed));
    scene.RunFrames(5);

    // StopRoutine also empties the handle it is given, and the coroutine frame is gone when it
    // returns, not at the next frame.
    host->StopRoutine(host->handle);
    EXPECT_FALSE(host->handle);
    EXPECT_TRUE(destroyed);
    scene.RunFrames(120);
    EXPECT_EQ(log, (Log{"before@0"}));

    RoutineHandle empty;
    host->StopRoutine(empty);  // ignored
}

TEST_F(RoutineTest, StopAllRoutinesEndsOnlyThisComponentsRoutines) {
    // A second component on the same object shows that routines belong to the component and not to
    // the object.
    auto* other = object->AddComponent<Host>();
    const RoutineHandle mine = host->StartRoutine(Frames(&log, "mine", 2));
    const RoutineHandle mine2 = host->StartRoutine(Frames(&log, "mine2", 2));
    const RoutineHandle theirs = other->StartRoutine(Frames(&log, "theirs", 2));

    host->StopAllRoutines();
    EXPECT_FALSE(mine.IsRunning());
    EXPECT_FALSE(mine2.IsRunning());
    EXPECT_TRUE(theirs.IsRunning());
    scene.RunFrames(3);
    EXPECT_EQ(log, (Log{"theirs done@2"}));
}

enum class Ending { DeactivateObject, DeactivateParent, DestroyObject, DestroyComponent };

class RoutinesEndWithTheirOwner : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutinesEndWithTheirOwner, AtOnceAndForGood) {
    GameObject* parent = scene.CreateGameObject("parent");
    object->transform().SetParent(&parent->transform());
    bool destroyed = false;
    const RoutineHandle handle = host->StartRoutine(Guarded(&log, &destroyed));
    scene.Frame();

    switch (GetParam()) {
        case Ending::DeactivateObject: object->SetActive(false); break;
        case Ending::DeactivateParent: parent->SetActive(false); break;
        case Ending::DestroyObject: scene.Destroy(object); break;
        case Ending::DestroyComponent: scene.Destroy(host); break;
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.IsRunning());
    // Switching back on must not revive a routine that deactivation has ended; 120 frames would be
    // enough for its wait to pass.
    object->SetActive(true);
    parent->SetActive(true);
    scene.RunFrames(120);
    EXPECT_EQ(log, (Log{"before@0"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutinesEndWithTheirOwner,
                         ::testing::Values(Ending::DeactivateObject, Ending::DeactivateParent, Ending::DestroyObject,
                                           Ending::DestroyComponent));

TEST_F(RoutineTest, AnInactiveObjectCannotStartARoutine) {
    object->SetActive(false);
    const RoutineHandle handle = host->StartRoutine(AroundAFrame(&log, "r"));
    // The handle is empty and so is the log: the body has not run even up to its first wait.
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.empty());
}

Routine StartsAndAwaits(Host* host, Log* log, int frames) {
    Note(log, "parent before");
    co_await host->StartRoutine(Frames(log, "child", frames));
    Note(log, "parent after");
}

TEST_F(RoutineTest, AWaitOnAnotherRoutineEndsInTheFrameThatRoutineEnds) {
    // The awaited routine started before the waiting one, and after it (by the waiting one).
    const RoutineHandle first = host->StartRoutine(Frames(&log, "first", 3));
    host->StartRoutine(AwaitRoutine(&log, first));
    host->StartRoutine(StartsAndAwaits(host, &log, 3));
    scene.RunFrames(5);
    // Both waiters go on in frame 3 itself, whether the awaited routine was started before them or
    // by them, each right behind the one it waited for.
    EXPECT_EQ(log, (Log{"waiting@0", "parent before@0", "first done@3", "resumed@3", "child done@3",
                        "parent after@3"}));
}

TEST_F(RoutineTest, AWaitOnARoutineThatEndsAtOnceGoesOnAtOnce) {
    host->StartRoutine(StartsAndAwaits(host, &log, 0));
    EXPECT_EQ(log, (Log{"parent before@0", "child done@0", "parent after@0"}));

    log.clear();
    const RoutineHandle ended = host->StartRoutine(EndsAtOnce(&log));
    host->StartRoutine(AwaitRoutine(&log, ended));
    host->StartRoutine(AwaitRoutine(&log, RoutineHandle{}));
    EXPECT_EQ(log, (Log{"quick@0", "waiting@0", "resumed@0", "waiting@0", "resumed@0"}));
}

TEST_F(RoutineTest, AWaitOnAStoppedRoutineEndsWhenItIsStopped) {
    host->handle = host->StartRoutine(Frames(&log, "never", 100));
    host->StartRoutine(AwaitRoutine(&log, host->handle));
    scene.RunFrames(2);
    host->StopRoutine(host->handle);
    // Stopping does not run the waiter on the spot; it goes on in the next frame, frame 3.
    scene.Frame();
    EXPECT_EQ(log, (Log{"waiting@0", "resumed@3"}));
}

Routine WaitsThenStartsAChild(Host* host, Log* log) {
    co_await NextFrame{};
    Note(log, "parent before");
    host->StartRoutine(AroundAFrame(log, "child"));
    Note(log, "parent started child");
    co_await NextFrame{};
    Note(log, "parent after");
}

TEST_F(RoutineTest, ARoutineStartedByARoutineRunsAtOnceAndResumesFromTheNextFrame) {
    host->StartRoutine(WaitsThenStartsAChild(host, &log));  // starts its child from the scheduler's walk
    scene.RunFrames(3);
    // The child is started in the middle of the scheduler's walk in frame 1, and the same walk
    // must not resume it. In frame 2 the parent comes first, as it was started first.
    EXPECT_EQ(log, (Log{"parent before@1", "child before@1", "parent started child@1", "parent after@2",
                        "child after@2"}));
}

// Each link starts the next and waits for it, so there are links + 1 routines and the count rises
// from the innermost outwards: 2 links end with a count of 3.
Routine Chain(Host* host, int links, int* ended, bool innermostWaits) {
    if (links > 0) {
        co_await host->StartRoutine(Chain(host, links - 1, ended, innermostWaits));
    } else if (innermostWaits) {
        co_await NextFrame{};
    }
    ++*ended;
}

// Far more links than a thread's stack could hold if each start nested the next one.
constexpr int kLongChain = 100000;

TEST_F(RoutineTest, AChainOfRoutinesEachAwaitingTheNextKeepsAFlatStack) {
    int ended = 0;
    // No link waits for a frame, so the whole chain begins and ends within this one call, 100001
    // routines in all. With the last argument true, the innermost holds the chain until the next
    // frame instead.
    const RoutineHandle head = host->StartRoutine(Chain(host, kLongChain, &ended, false));
    EXPECT_EQ(ended, kLongChain + 1);
    EXPECT_FALSE(head.IsRunning());

    ended = 0;
    const RoutineHandle waiting = host->StartRoutine(Chain(host, kLongChain, &ended, true));
    EXPECT_EQ(ended, 0);
    scene.Frame();  // the innermost link ends, and every link above it in the same frame
    EXPECT_EQ(ended, kLongChain + 1);
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_EQ(scene.routines().RunningCount(), 0U);
}

Routine AwaitsManyInTurn(Host* host, Log* log, int count, int* passed) {
    for (int i = 0; i < count; ++i) {
        // Each awaited routine has ended before the await begins. If going on meant a nested call,
        // every pass would deepen the stack.
        co_await host->StartRoutine(Frames(log, "inner", 0));
        ++*passed;
    }
}

TEST_F(RoutineTest, ARoutineAwaitingManyRoutinesThatEndAtOnceKeepsAFlatStack) {
    Log quiet;
    int passed = 0;
    host->StartRoutine(AwaitsManyInTurn(host, &quiet, kLongChain, &passed));
    EXPECT_EQ(passed, kLongChain);
}

Routine AwaitAndCount(RoutineHandle other, int* ended) {
    co_await other;
    ++*ended;
}

TEST_F(RoutineTest, ALongLineOfWaitersEndsInOneFrame) {
    // Each one waits for the routine started just before it; the first ends next frame.
    int ended = 0;
    // A chain of no links: one routine that waits a frame and then counts itself, hence the + 1
    // below.
    RoutineHandle previous = host->StartRoutine(Chain(host, 0, &ended, true));
    for (int i = 0; i < kLongChain; ++i) {
        previous = host->StartRoutine(AwaitAndCount(previous, &ended));
    }
    EXPECT_EQ(ended, 0);
    scene.Frame();
    EXPECT_EQ(ended, kLongChain + 1);
}

Routine StopsItself(Host* host, Log* log) {
    co_await NextFrame{};  // by now the host holds this routine's handle
    Note(log, "before");
    // The frame of a running coroutine cannot be destroyed under it, so the stop takes effect at
    // its next wait; the code up to there still runs.
    host->StopRoutine(host->handle);
    Note(log, "runs on to its wait");
    co_await WaitUntil{[] { return true; }};  // would let a running routine straight on
    Note(log, "after");
}

Routine StopsAllFromInside(Host* host, Log* log) {
    Note(log, "stops all");
    // This runs before StartRoutine has returned, so the routine is stopped while it is still
    // being started.
    host->StopAllRoutines();
    co_await WaitForSeconds{0.1F};
    Note(log, "after");
}

Routine DestroysItsObject(Host* host, Log* log) {
    Note(log, "destroys");
    host->gameObject().scene().Destroy(&host->gameObject());
    co_await NextFrame{};
    Note(log, "after");
}

TEST_F(RoutineTest, ARoutineCanStopItselfOrDestroyItsOwnObject) {
    host->handle = host->StartRoutine(StopsItself(host, &log));
    scene.RunFrames(2);
    EXPECT_FALSE(host->handle.IsRunning());
    EXPECT_EQ(log, (Log{"before@1", "runs on to its wait@1"}));

    log.clear();
    host->StartRoutine(StopsAllFromInside(host, &log));
    scene.RunFrames(20);
    host->StartRoutine(DestroysItsObject(host, &log));
    EXPECT_EQ(scene.Resolve(object->handle()), nullptr);
    scene.RunFrames(3);
    // Two frames and then twenty give frame 22; the twenty also outlast the 0.1 second wait that
    // must not resume.
    EXPECT_EQ(log, (Log{"stops all@2", "destroys@22"}));
    EXPECT_EQ(scene.routines().RunningCount(), 0U);
    EXPECT_TRUE(scene.roots().empty());
}

Routine ChainSwitchedOffFromInside(Host* host, int links, int* ended) {
    if (links > 0) {
        co_await host->StartRoutine(ChainSwitchedOffFromInside(host, links - 1, ended));
    } else {
        host->gameObject().SetActive(false);
    }
    ++*ended;
}

TEST_F(RoutineTest, ADeepChainEndsWholeWhenItsObjectIsSwitchedOffFromInside) {
    // Links on the stack, links waiting, and links not yet begun all stop where they stand;
    // only the innermost, with no wait left, runs to its end.
    int ended = 0;
    // More than three times the nesting limit, so that the chain does not fit into one run of
    // nested starts and all the states named above occur.
    const int links = 3 * engine::RoutineScheduler::kMaxNestedStarts + 4;  // a few links above the innermost
    host->StartRoutine(ChainSwitchedOffFromInside(host, links, &ended));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene.routines().RunningCount(), 0U);
    object->SetActive(true);
    scene.RunFrames(2);
    EXPECT_EQ(ended, 1);
}

Routine Throws(Log* log) {
    co_await NextFrame{};
    Note(log, "throws");
    throw std::runtime_error("broken routine");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyTheRoutineThatThrewIt) {
    const RoutineHandle broken = host->StartRoutine(Throws(&log));
    host->StartRoutine(AwaitRoutine(&log, broken));
    // The frame call lets no exception out, and the waiter goes on in the same frame as if the
    // routine had ended normally.
    EXPECT_NO_THROW(scene.Frame());
    EXPECT_FALSE(broken.IsRunning());
    EXPECT_EQ(log, (Log{"waiting@0", "throws@1", "resumed@1"}));
}

Routine WaitsThenDestroysItsObject(Host* host, Log* log) {
    // Past this wait the body is run by the scheduler's walk and no longer by StartRoutine, so the
    // object is destroyed while the scheduler is at work on its routine.
    co_await NextFrame{};
    host->gameObject().scene().Destroy(&host->gameObject());
    Note(log, "destroyed");
    co_await NextFrame{};
    Note(log, "after");
}

TEST_F(RoutineTest, ARoutineResumedByTheSchedulerCanDestroyItsOwnObject) {
    host->StartRoutine(WaitsThenDestroysItsObject(host, &log));
    scene.RunFrames(3);
    EXPECT_EQ(log, (Log{"destroyed@1"}));
    EXPECT_TRUE(scene.roots().empty());
}

// A routine started while another scene is active still measures its waits, and is known
// as running, by the scene that runs it.
TEST_F(RoutineTest, WaitsReadTheClockOfTheSceneThatRunsThem) {
    scene.RunFrames(60);  // one second into this scene
    Scene other(&backend);  // a fresh clock, and the active scene from here on
    auto* stranger = other.CreateGameObject("stranger")->AddComponent<Host>();
    const RoutineHandle theirs = stranger->StartRoutine(Frames(&log, "theirs", 1000));

    std::int64_t endedAt = -1;
    const RoutineHandle ours = host->StartRoutine(WaitSeconds(&endedAt, 0.5F, false));
    ASSERT_EQ(engine::Scene::Active(), &other);
    EXPECT_TRUE(ours.IsRunning());
    // Both are the first routine of their scene, so handles that held only a number per scene
    // would be equal.
    EXPECT_NE(ours, theirs);
    for (int i = 0; i < 60 && endedAt < 0; ++i) {
        scene.Frame();
    }
    EXPECT_EQ(endedAt, 90);  // half a second of this scene's frames, not of the other's
    EXPECT_FALSE(ours.IsRunning());
    EXPECT_TRUE(theirs.IsRunning());
}

}  // namespace
