/*
 * Checks when a scene calls the hooks of its components, and in which order, from waking through
 * frames to destruction and the end of the scene itself. Recorder components write "tag:Hook"
 * lines through a global pointer into the log of the running fixture, and each test compares that
 * log with an exact list. Take empties the log as it returns it, so an expectation covers just
 * what happened since the previous Take, and many tests call it once to drop the setup lines.
 * Helper components destroy, spawn or wire objects from inside their own hooks to test changes
 * made while the scene is walking its components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Scene;
using Log = std::vector<std::string>;

// Components reach the log through this pointer because the scene, not the test, calls their
// hooks. It is null outside a test, and Note then drops the entry.
Log* gLog = nullptr;
bool gLogFixedSteps = false;  // only the tests about fixed steps want them in the log

void Note(const std::string& entry) {
    if (gLog != nullptr) {
        gLog->push_back(entry);
    }
}

class Recorder : public Component {
public:
    // The tag is what tells recorders apart in the log, so recorders in one test need different
    // tags for the order to be readable.
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Note(tag_ + ":Awake"); }
    void OnEnable() override { Note(tag_ + ":OnEnable"); }
    void Start() override { Note(tag_ + ":Start"); }
    void FixedUpdate() override {
        if (gLogFixedSteps) {
            Note(tag_ + ":FixedUpdate");
        }
    }
    void Update() override { Note(tag_ + ":Update"); }
    void LateUpdate() override { Note(tag_ + ":LateUpdate"); }
    void OnDisable() override { Note(tag_ + ":OnDisable"); }
    void OnDestroy() override { Note(tag_ + ":OnDestroy"); }

protected:
    const std::string& tag() const { return tag_; }

private:
    std::string tag_;
};

class SceneLifecycleTest : public ::testing::Test {
protected:
    // A scene that is a local of the test body is destroyed before TearDown, so its closing hooks
    // still find a valid log.
    void SetUp() override { gLog = &log; }
    void TearDown() override {
        gLog = nullptr;
        // Reset here because the flag is global: a test that turned it on would otherwise add
        // FixedUpdate lines to the exact lists of later tests.
        gLogFixedSteps = false;
    }
    Log Take() {
        Log out;
        // Swapping with an empty log returns the entries and clears the member in one step.
        out.swap(log);
        return out;
    }
    // Reads without emptying, so several counts can be taken from the same stretch of frames.
    int CountOf(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    Log log;
};

TEST_F(SceneLifecycleTest, HooksRunInFrameOrderWithFixedStepsOfTwoHundredths) {
    gLogFixedSteps = true;
    Scene scene;
    scene.CreateGameObject("a")->AddComponent<Recorder>("a");
    scene.CreateGameObject("b")->AddComponent<Recorder>("b");
    EXPECT_EQ(Take(), (Log{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));

    // One sixtieth is 0.0167 s, less than the 0.02 s of a fixed step. Both Starts come before the
    // first Update, not each just before its own.
    scene.Frame();  // t = 1/60: no fixed step is due yet
    EXPECT_EQ(Take(), (Log{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));

    // The sum 0.0333 s covers one step of 0.02 s and leaves 0.0133 s for later frames. Fixed steps
    // run before Update, and each phase finishes for both objects before the next begins.
    scene.Frame();  // t = 2/60 = 0.033: one fixed step
    EXPECT_EQ(Take(), (Log{"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate",
                           "b:LateUpdate"}));
}

// The expected fixed steps are frames times step times timeScale, divided by 0.02. For example 120
// frames of 1/60 s at half speed make 1 s of game time, hence 50 steps.
struct FrameCountCase {
    double step;
    double timeScale;
    int frames;
    int fixedSteps;
};

class HookCountsOverFrames : public SceneLifecycleTest, public ::testing::WithParamInterface<FrameCountCase> {};

TEST_P(HookCountsOverFrames, FixedUpdateFollowsGameTimeAndUpdateFollowsFrames) {
    const FrameCountCase c = GetParam();
    gLogFixedSteps = true;
    // Declared before the scene so that it is destroyed after it, since the scene is given its
    // address.
    engine::HeadlessBackend backend;
    backend.SetStep(c.step);
    Scene scene(&backend);
    scene.time().timeScale = c.timeScale;
    scene.CreateGameObject("a")->AddComponent<Recorder>("a");
    // This frame also moves game time, and the remainder carries over. With a step of 0.05 s it
    // takes 2 fixed steps and leaves 0.01 s; the 20 counted frames then bring 1.01 s, which is 50
    // steps with 0.01 s left again.
    scene.Frame();  // Start
    Take();

    scene.RunFrames(c.frames);
    // Update and LateUpdate ignore timeScale: at scale 0 there are still 60 of each, with no fixed
    // step at all.
    EXPECT_EQ(CountOf("a:Update"), c.frames);
    EXPECT_EQ(CountOf("a:LateUpdate"), c.frames);
    EXPECT_EQ(CountOf("a:FixedUpdate"), c.fixedSteps);
    // The three counts are summed against zero, so one repeat of a waking hook during the counted
    // frames fails the test.
    EXPECT_EQ(CountOf("a:Awake") + CountOf("a:OnEnable") + CountOf("a:Start"), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, HookCountsOverFrames,
                         ::testing::Values(FrameCountCase{1.0 / 60.0, 1.0, 60, 50}, FrameCountCase{0.02, 1.0, 50, 50},
                                           FrameCountCase{0.05, 1.0, 20, 50},
                                           FrameCountCase{1.0 / 60.0, 0.5, 120, 50},
                                           FrameCountCase{1.0 / 60.0, 0.0, 60, 0},
                                           // a 1 s frame is capped to 1/3 s
                                           FrameCountCase{1.0, 1.0, 3, 50}));

// Adds a recorder to another object and creates a new object, once, from its Update.
class Spawner : public Component {
public:
    // Not a Recorder, so the spawner's own hooks leave no lines and the log shows only what it
    // creates.
    explicit Spawner(GameObject* target) : target_(target) {}
    void Update() override {
        if (!done_) {
            // Without this flag every frame would add another pair and the second frame's list
            // would not match.
            done_ = true;
            target_->AddComponent<Recorder>("added");
            gameObject().scene().CreateGameObject("made")->AddComponent<Recorder>("made");
        }
    }

private:
    GameObject* target_;
    bool done_ = false;
};

TEST_F(SceneLifecycleTest, ComponentsAddedDuringUpdateWakeAtOnceAndStartNextFrame) {
    Scene scene;
    GameObject* target = scene.CreateGameObject("target");
    scene.CreateGameObject("spawner")->AddComponent<Spawner>(target);

    scene.Frame();
    // Both new components wake inside the Update that made them, yet get no Update or LateUpdate
    // in this frame because their Start has not run.
    EXPECT_EQ(Take(), (Log{"added:Awake", "added:OnEnable", "made:Awake", "made:OnEnable"}));

    scene.Frame();
    EXPECT_EQ(Take(), (Log{"added:Start", "made:Start", "added:Update", "made:Update", "added:LateUpdate",
                           "made:LateUpdate"}));
}

TEST_F(SceneLifecycleTest, SetActiveDisablesChildrenFirstAndEnablesParentsFirst) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    parent->AddComponent<Recorder>("p");
    GameObject* child = scene.CreateGameObject("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    scene.Frame();
    Take();

    // The hooks run inside SetActive itself, so the log can be checked without a frame. The child
    // goes first, while its parent is still enabled.
    parent->SetActive(false);
    parent->SetActive(false);  // no change, no hooks
    EXPECT_EQ(Take(), (Log{"c:OnDisable", "p:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Only the parent's own switch was changed. The child keeps activeSelf true, which is what
    // lets it come back with the parent below.
    EXPECT_TRUE(child->activeSelf());
    scene.RunFrames(3);
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"p:OnEnable", "c:OnEnable"}));
    scene.Frame();  // no second Start
    EXPECT_EQ(Take(), (Log{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate"}));
}

TEST_F(SceneLifecycleTest, AChildSwitchedOffStaysOffWhenItsParentComesBack) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    GameObject* child = scene.CreateGameObject("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    // Switched off before a frame has run, so this child has woken but not started. The Frame
    // below must not give it a Start either.
    child->SetActive(false);
    Take();

    parent->SetActive(false);
    parent->SetActive(true);
    scene.Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(SceneLifecycleTest, DisablingAComponentSkipsItsUpdatesOnly) {
    Scene scene;
    GameObject* object = scene.CreateGameObject("o");
    auto* a = object->AddComponent<Recorder>("a");
    object->AddComponent<Recorder>("b");
    scene.Frame();
    Take();

    // OnDisable is logged by this call, before the frame, which is why it stands ahead of b's
    // Update in the list.
    a->SetEnabled(false);
    scene.Frame();
    EXPECT_EQ(Take(), (Log{"a:OnDisable", "b:Update", "b:LateUpdate"}));
    a->SetEnabled(true);
    EXPECT_EQ(Take(), (Log{"a:OnEnable"}));
}

TEST_F(SceneLifecycleTest, AComponentOnAnInactiveObjectWakesOnlyWhenFirstActivated) {
    Scene scene;
    GameObject* object = scene.CreateGameObject("o");
    object->SetActive(false);
    object->AddComponent<Recorder>("a");
    // The child's own switch is on; it stays asleep only because its parent is inactive.
    GameObject* child = scene.CreateGameObject("child", &object->transform());
    child->AddComponent<Recorder>("c");
    scene.RunFrames(2);
    EXPECT_TRUE(Take().empty());

    object->SetActive(true);
    // Each component gets Awake and OnEnable as a pair before the next one wakes, parent before
    // child. Start still waits for the next frame.
    EXPECT_EQ(Take(), (Log{"a:Awake", "a:OnEnable", "c:Awake", "c:OnEnable"}));
    object->SetActive(false);
    object->SetActive(true);  // Awake only once
    EXPECT_EQ(Take(), (Log{"c:OnDisable", "a:OnDisable", "a:OnEnable", "c:OnEnable"}));
    scene.Frame();
    EXPECT_EQ(Take(), (Log{"a:Start", "c:Start", "a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
}

// Destroys its target from Update, once, and notes what the rest of the frame sees of it.
class Destroyer : public Component {
public:
    void Update() override {
        // The target is set by the test after its first frame, so until then the Update does
        // nothing.
        if (target == nullptr) {
            return;
        }
        // The handle and the reference are taken before Destroy, so the lines below show existing
        // ones going dead at once.
        const engine::ObjectHandle handle = target->handle();
        const engine::Ref<Recorder> ref = target->GetComponent<Recorder>();
        gameObject().scene().Destroy(target);
        Note(std::string("handle:") + (gameObject().scene().Resolve(handle) == nullptr ? "null" : "live"));
        Note(std::string("ref:") + (ref ? "live" : "null"));
        Note("name:" + target->name());  // the object itself lives to the end of the frame
        // Cleared so that later frames neither destroy it again nor use a pointer whose object is
        // freed at the end of this frame.
        target = nullptr;
    }
    GameObject* target = nullptr;
};

TEST_F(SceneLifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    Scene scene;
    // Created before the tree, so its Update runs first and the tree is marked before its own
    // Update turn comes.
    auto* destroyer = scene.CreateGameObject("destroyer")->AddComponent<Destroyer>();
    GameObject* root = scene.CreateGameObject("root");
    root->AddComponent<Recorder>("r");
    GameObject* child = scene.CreateGameObject("child", &root->transform());
    child->AddComponent<Recorder>("c");
    const engine::ObjectHandle childHandle = child->handle();
    scene.Frame();
    Take();

    destroyer->target = root;
    scene.Frame();
    // No Update or LateUpdate reaches the dying tree; OnDisable precedes OnDestroy.
    EXPECT_EQ(Take(), (Log{"handle:null", "ref:null", "name:root", "r:OnDisable", "r:OnDestroy", "c:OnDisable",
                           "c:OnDestroy"}));
    // The child was not passed to Destroy; its handle dies because the removal takes the whole
    // tree.
    EXPECT_EQ(scene.Resolve(childHandle), nullptr);
    // The size is tested first, so the index is not evaluated on an empty list.
    EXPECT_TRUE(scene.roots().size() == 1U && &scene.roots()[0]->gameObject() == &destroyer->gameObject());

    scene.RunFrames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneLifecycleTest, AReusedSlotNeverRevivesAnOldHandle) {
    Scene scene;
    GameObject* first = scene.CreateGameObject("first");
    const engine::ObjectHandle old = first->handle();
    scene.Destroy(first);
    // The slot becomes free only when this frame ends. Without it the second object could not get
    // the same index.
    scene.Frame();

    GameObject* second = scene.CreateGameObject("second");
    EXPECT_EQ(second->handle().index, old.index);
    // Both handles have the same index, so something else in them must tell the old object from
    // the new one.
    EXPECT_EQ(scene.Resolve(old), nullptr);
    EXPECT_EQ(scene.Resolve(second->handle()), second);
}

// Destroys its own object from OnDestroy: the last piece of something takes the rest along.
class TakesOwnerAlong : public Recorder {
public:
    using Recorder::Recorder;
    // The base runs first so that "last:OnDestroy" is logged before the object and its remaining
    // components are destroyed. This call comes while the scene is already removing things, so
    // removal must accept new entries.
    void OnDestroy() override {
        Recorder::OnDestroy();
        gameObject().scene().Destroy(&gameObject());
    }
};

TEST_F(SceneLifecycleTest, ComponentsDestroyedAloneGoAtTheEndOfTheFrame) {
    Scene scene;
    GameObject* object = scene.CreateGameObject("o");
    auto* a = object->AddComponent<Recorder>("a");
    auto* b = object->AddComponent<Recorder>("b");
    object->AddComponent<Recorder>("c");
    scene.Frame();
    Take();

    // Destroying a component leaves its object and siblings alone: c still gets its updates in the
    // frame that removes a and b.
    scene.Destroy(a);
    scene.Destroy(b);
    // GetComponent passes over the two destroyed recorders and finds c, while components() still
    // counts all three until the frame ends.
    EXPECT_EQ(object->GetComponent<Recorder>()->gameObject().components().size(), 3U);
    scene.Frame();
    EXPECT_EQ(Take(), (Log{"c:Update", "c:LateUpdate", "a:OnDisable", "a:OnDestroy", "b:OnDisable", "b:OnDestroy"}));
    ASSERT_EQ(object->components().size(), 1U);
    scene.Frame();
    EXPECT_EQ(Take(), (Log{"c:Update", "c:LateUpdate"}));
}

TEST_F(SceneLifecycleTest, AComponentWhoseOnDestroyRemovesItsObjectTakesTheOthersAlongOnce) {
    Scene scene;
    GameObject* object = scene.CreateGameObject("o");
    auto* last = object->AddComponent<TakesOwnerAlong>("last");
    object->AddComponent<Recorder>("other");
    scene.Frame();
    Take();

    scene.Destroy(last);
    scene.Frame();
    // At update time only "last" is destroyed, so "other" still updates. It is removed in the same
    // frame, after OnDestroy of "last" has condemned the object, and each farewell hook runs once.
    EXPECT_EQ(Take(), (Log{"other:Update", "other:LateUpdate", "last:OnDisable", "last:OnDestroy", "other:OnDisable",
                           "other:OnDestroy"}));
    scene.RunFrames(2);  // nothing is left to call
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(scene.roots().empty());
}

// Hangs a new child and a new component on its dying object from OnDestroy.
class AddsToDyingObject : public Component {
public:
    void OnDestroy() override {
        Scene& scene = gameObject().scene();
        // The parent is already being removed, so the new child has to be removed with it instead
        // of being left with a dead parent.
        scene.CreateGameObject("late child", &transform())->AddComponent<Recorder>("late child");
        gameObject().AddComponent<Recorder>("late component");
    }
};

TEST_F(SceneLifecycleTest, WhatIsAttachedToADyingObjectGoesWithIt) {
    Scene scene;
    GameObject* object = scene.CreateGameObject("o");
    object->AddComponent<AddsToDyingObject>();
    GameObject* survivor = scene.CreateGameObject("survivor");
    scene.Destroy(object);
    scene.Frame();
    // Drops what the destroying frame logged. The test is about later frames, where neither late
    // recorder may run and only the survivor may remain a root.
    Take();

    scene.RunFrames(2);
    EXPECT_TRUE(Take().empty());
    ASSERT_EQ(scene.roots().size(), 1U);
    EXPECT_EQ(&scene.roots()[0]->gameObject(), survivor);
}

TEST_F(SceneLifecycleTest, NoHookReachesADestroyedObjectBeforeItsRemoval) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    GameObject* child = scene.CreateGameObject("child", &parent->transform());
    auto* c = child->AddComponent<Recorder>("c");
    Take();

    // The recorder is still enabled when its object is destroyed, so it is owed one OnDisable. The
    // two calls below must not bring that forward, and the removal must not repeat it.
    scene.Destroy(child);
    parent->SetActive(false);  // would otherwise disable the dying child now
    c->SetEnabled(false);
    EXPECT_TRUE(Take().empty());
    scene.Frame();
    EXPECT_EQ(Take(), (Log{"c:OnDisable", "c:OnDestroy"}));
}

// Notes in Awake whether the builder had wired its peer.
class Wired : public Recorder {
public:
    using Recorder::Recorder;
    // Replaces the base hook rather than calling it, so the log has one Awake line that also tells
    // the state of the peer.
    void Awake() override { Note(tag() + (peer != nullptr ? ":Awake wired" : ":Awake unwired")); }
    Wired* peer = nullptr;
};

// Has the form Instantiate expects of a builder: it creates its root under the given parent and
// returns it. The peers are set last, so if AddComponent woke the parts at once, as it does
// elsewhere, they would log "unwired".
GameObject* BuildBoard(Scene& scene, engine::Transform* parent) {
    GameObject* root = scene.CreateGameObject("board", parent);
    root->transform().SetLocalPosition({1.0F, 0.0F});
    auto* board = root->AddComponent<Wired>("board");
    GameObject* cell = scene.CreateGameObject("cell", &root->transform());
    cell->transform().SetLocalPosition({0.0F, 1.0F});
    auto* cellPart = cell->AddComponent<Wired>("cell");
    board->peer = cellPart;
    cellPart->peer = board;
    return root;
}

TEST_F(SceneLifecycleTest, InstantiateWakesTheTreeOnlyAfterItIsBuiltAndWired) {
    Scene scene;
    GameObject* holder = scene.CreateGameObject("holder");
    holder->transform().SetLocalPosition({1.0F, 2.0F});
    holder->transform().SetLocalScale({2.0F, 2.0F, 1.0F});

    GameObject* board = scene.Instantiate(BuildBoard, &holder->transform());
    ASSERT_NE(board, nullptr);
    // Here every Awake comes before the first OnEnable, unlike activation of a sleeping tree,
    // where each component gets both in turn.
    EXPECT_EQ(Take(), (Log{"board:Awake wired", "cell:Awake wired", "board:OnEnable", "cell:OnEnable"}));
    EXPECT_EQ(board->transform().parent(), &holder->transform());
    // The holder's scale of 2 doubles local offsets. The board's (1, 0) becomes (1 + 2, 2 + 0) =
    // (3, 2), and the cell's (0, 1) below it becomes (3, 2 + 2) = (3, 4).
    EXPECT_EQ(board->transform().position(), (engine::Vector3{3.0F, 2.0F}));
    EXPECT_EQ(board->transform().GetChild(0)->position(), (engine::Vector3{3.0F, 4.0F}));
}

TEST_F(SceneLifecycleTest, InstantiateUnderAnInactiveParentWaitsForActivation) {
    Scene scene;
    GameObject* holder = scene.CreateGameObject("holder");
    holder->SetActive(false);
    scene.Instantiate(BuildBoard, &holder->transform());
    EXPECT_TRUE(Take().empty());

    // The builder has long returned by now, so both peers are set, but waking goes through
    // activation and so pairs Awake with OnEnable per component.
    holder->SetActive(true);
    EXPECT_EQ(Take(), (Log{"board:Awake wired", "board:OnEnable", "cell:Awake wired", "cell:OnEnable"}));
}

TEST_F(SceneLifecycleTest, InstantiateOfAnEmptyTemplateGivesNothing) {
    Scene scene;
    EXPECT_EQ(scene.Instantiate(engine::Prefab{}), nullptr);
}

class Marker : public Component {};
class Unused : public Component {};

TEST_F(SceneLifecycleTest, FindObjectOfTypeTakesTheFirstLiveOneInCreationOrder) {
    Scene scene;
    GameObject* hidden = scene.CreateGameObject("hidden");
    hidden->SetActive(false);
    auto* first = hidden->AddComponent<Marker>();
    auto* second = scene.CreateGameObject("shown")->AddComponent<Marker>();

    // By default components on inactive objects are skipped, so the later one is found. Passing
    // true includes them, and the older one wins.
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), second);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(true), first);
    EXPECT_EQ(scene.FindObjectOfType<Unused>(true), nullptr);

    scene.Destroy(&second->gameObject());
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);  // at once, not at the end of the frame
    EXPECT_EQ(scene.FindObjectOfType<Marker>(true), first);
}

// The single-instance pattern: the first one keeps Instance, a later one removes itself.
class Manager : public Component {
public:
    // Static, so it outlives a scene and is shared by the tests. A test that leaves it set would
    // make the next test's first manager destroy itself.
    static Manager* Instance;
    void Awake() override {
        if (Instance != nullptr && Instance != this) {
            // Destroys the whole object from inside Awake. The scene must then stop waking the
            // rest of the tree it is instantiating.
            gameObject().scene().Destroy(&gameObject());
            return;
        }
        Instance = this;
    }
    void OnDestroy() override {
        // The check keeps a duplicate that is being removed from clearing the instance that the
        // first one holds.
        if (Instance == this) {
            Instance = nullptr;
        }
    }
};
Manager* Manager::Instance = nullptr;

GameObject* BuildManager(Scene& scene, engine::Transform* parent) {
    GameObject* root = scene.CreateGameObject("manager", parent);
    // Added before the part exists, so the manager wakes first and can destroy the tree while the
    // part is still asleep.
    root->AddComponent<Manager>();
    scene.CreateGameObject("part", &root->transform())->AddComponent<Recorder>("part");
    return root;
}

TEST_F(SceneLifecycleTest, ASecondSingleInstanceRemovesItselfAndLeavesTheFirst) {
    Scene scene;
    GameObject* first = scene.Instantiate(BuildManager);
    Manager* kept = Manager::Instance;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(&kept->gameObject(), first);
    Take();

    // Instantiate still returns the object although its own Awake has destroyed it. The pointer is
    // good only until the next frame ends, so the handle is read right away.
    GameObject* second = scene.Instantiate(BuildManager);
    const engine::ObjectHandle secondHandle = second->handle();
    EXPECT_EQ(scene.Resolve(secondHandle), nullptr);
    EXPECT_TRUE(Take().empty());  // the duplicate's parts never wake
    scene.Frame();
    // The duplicate's part gets no OnDisable or OnDestroy on removal either, because it never
    // woke.
    EXPECT_EQ(Take(), (Log{"part:Start", "part:Update", "part:LateUpdate"}));  // the first one's part only
    EXPECT_EQ(Manager::Instance, kept);
    EXPECT_EQ(scene.FindObjectOfType<Manager>(), kept);

    scene.Destroy(first);
    scene.Frame();
    EXPECT_EQ(Manager::Instance, nullptr);
}

// Makes more work from its farewell: an object, a component and a routine. None of it may
// wake, run or outlive the scene.
class BusyToTheEnd : public Recorder {
public:
    using Recorder::Recorder;
    void OnDestroy() override {
        Recorder::OnDestroy();
        Scene& scene = gameObject().scene();
        // Creating an object normally wakes its components at once, but during the end of the
        // scene "late" and "added" must leave no line in the log.
        scene.CreateGameObject("late")->AddComponent<Recorder>("late");
        gameObject().AddComponent<Recorder>("added");
        // StartRoutine must give a false result here; otherwise the extra line would break the
        // expected list.
        if (StartRoutine(Forever())) {
            Note("busy:routine started");
        }
    }
    static engine::Routine Forever() {
        // The routine has no end of its own, so if it were started it would still be waiting when
        // its scene is gone.
        for (;;) {
            co_await engine::NextFrame{};
        }
    }
};

TEST_F(SceneLifecycleTest, AnEndingSceneSaysGoodbyeNewestFirst) {
    auto scene = std::make_unique<Scene>();
    scene->Instantiate(BuildManager);  // "manager" with its "part"
    GameObject* shelf = scene->CreateGameObject("shelf");
    shelf->AddComponent<Recorder>("asleep");
    // This one woke when it was added and was disabled right after, so at the end it is owed
    // OnDestroy but no OnDisable.
    shelf->AddComponent<Recorder>("off")->SetEnabled(false);
    GameObject* never = scene->CreateGameObject("never", &shelf->transform());
    never->SetActive(false);
    never->AddComponent<Recorder>("never");  // never woke: nothing to let go of
    scene->CreateGameObject("busy")->AddComponent<BusyToTheEnd>("busy");
    scene->Frame();
    // Disables "asleep" before the end. Its OnDisable line is dropped by the Take below, which
    // leaves just OnDestroy for the scene's end.
    shelf->SetActive(false);
    Scene other;  // the active scene while the first one ends
    ASSERT_NE(Manager::Instance, nullptr);
    Take();

    scene.reset();
    // The order is the reverse of creation, also within one object: "off" goes before "asleep",
    // and "part" before its manager. That differs from Destroy, which takes a parent before its
    // children.
    EXPECT_EQ(Take(), (Log{"busy:OnDisable", "busy:OnDestroy", "off:OnDestroy", "asleep:OnDestroy",
                           "part:OnDisable", "part:OnDestroy"}));
    EXPECT_EQ(Manager::Instance, nullptr);  // it let go of itself in its own OnDestroy
    EXPECT_EQ(Scene::Active(), &other);
}

TEST_F(SceneLifecycleTest, TheActiveSceneFallsBackToALiveOne) {
    auto outer = std::make_unique<Scene>();
    auto inner = std::make_unique<Scene>();
    // The newest scene becomes the active one.
    EXPECT_EQ(Scene::Active(), inner.get());
    outer.reset();  // destroyed first, while not active
    EXPECT_EQ(Scene::Active(), inner.get());
    // The outer scene is gone already, so there is nothing to fall back to. The result must be
    // null and not a pointer to the scene destroyed earlier.
    inner.reset();
    EXPECT_EQ(Scene::Active(), nullptr);
}

}  // namespace
