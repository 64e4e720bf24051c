/*
 * Drives a World frame by frame with Tick and checks which component callbacks run, in what order
 * and in which frame. Probe components append tagged entries to the global g_calls, which the
 * tests compare with an expected list; the WorldTest fixture supplies a fresh World and empties
 * that list for each test. Creation and activation happen while a component is being added or its
 * object switched on, whereas start, update and deferred destruction need a Tick. Later tests turn
 * to the object hierarchy, scene unloading, event subscriptions, phase hooks and fixed steps.
 */
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Shared by every Probe, so entries from different objects land in one list and their relative
// order can be checked. An entry is the tag, a dot and the callback, such as "probe.start".
std::vector<std::string> g_calls;

class Probe : public Component {
public:
    // Read when a callback runs, not when the component is added. A test that sets it on the
    // result of AddComponent on an active object still gets "probe.create" and "probe.activate",
    // and the new tag from then on.
    std::string tag = "probe";
    bool updates = true;

protected:
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnActivate() override { g_calls.push_back(tag + ".activate"); }
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnUpdate() override {
        // Reaching the base OnUpdate marks the component as one with nothing to update, which
        // takes it out of the update loop. Nothing is recorded on this path.
        if (!updates) return Component::OnUpdate();
        g_calls.push_back(tag + ".update");
    }
    void OnAfterUpdate() override { g_calls.push_back(tag + ".after"); }
    void OnDeactivate() override { g_calls.push_back(tag + ".deactivate"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

// Overrides nothing, so its first update call lands in the base class.
class Quiet : public Component {};

// Its OnStart adds the next link, on an object of its own, while links are left; each link records
// the frame it started in and updates from then on.
class StartChainLink : public Component {
public:
    // Links still to be made after this one: 99 gives a chain of 100, the last of which holds 0.
    int left = 0;
    // Borrowed from the test and handed from link to link. It must be set before the first tick,
    // because OnStart uses it without a null check.
    std::vector<std::int64_t>* startedIn = nullptr;
    int updates = 0;

protected:
    void OnStart() override {
        startedIn->push_back(Time::FrameCount());
        if (left == 0) return;
        // Adding a component does not run its OnStart on the spot, so there is still time to fill
        // in the two fields below before the new link starts in a later round.
        auto* next = GetObject().GetWorld().CreateObject("link").AddComponent<StartChainLink>();
        next->left = left - 1;
        next->startedIn = startedIn;
    }
    void OnUpdate() override { ++updates; }
};

// The test framework builds a new fixture for each test, so no object or component is carried over
// from one test to the next.
struct WorldTest : ::testing::Test {
    WorldTest() { g_calls.clear(); }
    World world;
    void Tick() { world.Tick(1.0f / 60.0f); }
};

}  // namespace

TEST_F(WorldTest, LifecycleRunsInOrderAcrossFrames) {
    auto& o = world.CreateObject("A");
    auto* p = o.AddComponent<Probe>();
    // Both callbacks have run by the time AddComponent returns; start waits for the first tick.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.create", "probe.activate"}));
    Tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.create", "probe.activate", "probe.start", "probe.update",
                                                 "probe.after"}));
    g_calls.clear();
    // The tick that follows adds no entry, since an inactive object is neither updated nor
    // after-updated.
    o.SetActive(false);
    Tick();
    o.SetActive(true);
    Tick();
    // Start runs once; reactivation goes straight back to updating.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.deactivate", "probe.activate", "probe.update", "probe.after"}));
    g_calls.clear();
    // A Ref does not keep its target alive: it tests false once the component is gone.
    Ref<Probe> ref = p;
    // The doomed object still gets its update and after-update in its last frame; deactivate and
    // destroy come after those.
    world.Destroy(o);
    EXPECT_TRUE(ref);  // deferred: still there until the frame ends
    Tick();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.update", "probe.after", "probe.deactivate", "probe.destroy"}));
}

TEST_F(WorldTest, InactiveObjectCreatesComponentsOnFirstActivation) {
    auto& parent = world.CreateObject("Parent");
    parent.SetActive(false);
    // The child is switched on itself but sits under an inactive parent, so it is not active in
    // the hierarchy and its Probe's OnCreate is held back.
    auto& child = world.CreateObject("Child", &parent.GetTransform());
    child.AddComponent<Probe>();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    // The plain lookup passes over components on inactive objects; the argument true includes
    // them, even one whose OnCreate has not run yet.
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Probe>(true), nullptr);
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.create", "probe.activate"}));
    // Destroying the parent takes the child and its Probe along within the call, with no tick
    // needed.
    world.DestroyNow(parent);
    EXPECT_EQ(g_calls.back(), "probe.destroy");
    EXPECT_EQ(world.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(WorldTest, ComponentThatNeverOverridesUpdateLeavesTheLoop) {
    world.CreateObject("A").AddComponent<Quiet>();
    auto* p = world.CreateObject("B").AddComponent<Probe>();
    p->updates = false;
    Tick();
    // Both components have had one update call by now and both ended in the base OnUpdate, so
    // neither is left in the loop.
    EXPECT_EQ(world.UpdateCount(), 0u);
    Tick();
    // Leaving the update loop does not affect the after-update: two ticks give two entries.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "probe.after"), 2);
}

TEST_F(WorldTest, DisabledComponentStopsUpdatingButObjectStaysActive) {
    auto* p = world.CreateObject("A").AddComponent<Probe>();
    Tick();
    g_calls.clear();
    // Disabling deactivates this one component and leaves its object alone, which is why the
    // object still counts as active below.
    p->SetEnabled(false);
    Tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.deactivate"}));
    EXPECT_TRUE(p->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(p->IsActiveAndEnabled());
}

TEST_F(WorldTest, DestroyingDuringUpdateIsSafe) {
    struct Killer : Component {
        Ref<SceneObject> victim;
        void OnUpdate() override {
            // Get returns null once the victim is gone, so the victim is destroyed at most once
            // through this path.
            if (auto* v = victim.Get()) GetObject().GetWorld().DestroyNow(*v);
            // No member is touched after this call, because the component has just destroyed the
            // object it belongs to.
            GetObject().GetWorld().DestroyNow(GetObject());  // itself, mid-update
        }
    };
    auto& a = world.CreateObject("A");
    auto& b = world.CreateObject("B");
    b.AddComponent<Probe>()->tag = "b";
    auto* k = a.AddComponent<Killer>();
    k->victim = &b;
    // The first tick destroys both objects while updates are running; the second shows that the
    // loop keeps no trace of them.
    Tick();
    Tick();
    EXPECT_EQ(world.ActiveScene().Objects().size(), 0u);
    // Exactly one entry means that b was neither skipped nor destroyed twice. Its tag was set
    // after creation, so only the later callbacks carry "b".
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.destroy"), 1);
}

TEST_F(WorldTest, ARunawayChainOfStartsIsReportedAndGoesOnInTheNextFrame) {
    CaptureLog log;
    std::vector<std::int64_t> startedIn;
    auto* first = world.CreateObject("link").AddComponent<StartChainLink>();
    first->left = 99;  // 100 links
    first->startedIn = &startedIn;
    // Each round starts the one link that the round before it added. Links 1 to 64 start here, and
    // the 64th adds link 65, which is the single component named in the warning.
    Tick();
    ASSERT_EQ(startedIn.size(), 64u) << "64 rounds of starts in one frame";
    EXPECT_EQ(log.CountContaining("OnStart: 1 component(s) still to start after 64 rounds"), 1);
    EXPECT_EQ(first->updates, 1) << "the started ones update in the frame they started in";
    Tick();
    ASSERT_EQ(startedIn.size(), 100u) << "the rest start in the next frame, none is dropped";
    // The second tick is frame 1 and starts links 65 to 100, which is 100 - 64 = 36 links. That
    // takes 36 rounds, below the limit of 64, so no second warning appears.
    EXPECT_EQ(std::count(startedIn.begin(), startedIn.end(), std::int64_t{1}), 36);
    EXPECT_EQ(log.Lines().size(), 1u) << "a chain that ends within the rounds is not reported";
    EXPECT_EQ(world.UpdateCount(), 100u);
}

TEST_F(WorldTest, ComponentsDestroyedBeforeTheirStartNeverStart) {
    // Queued and destroyed before the start phase, destroyed by an OnStart of the same round, and
    // queued and destroyed after the start phase (its memory goes at the end of that frame, before
    // the next start phase).
    struct Late : Component {
        Probe* made = nullptr;
        void OnUpdate() override {
            // Makes the component once only. After the destruction below the pointer is compared
            // with null but not followed again.
            if (made) return;
            made = GetObject().GetWorld().CreateObject("late").AddComponent<Probe>();
            made->tag = "late";
            // The start phase of this frame is already over, so the new Probe is still queued for
            // a start when it is destroyed. The second tick has to pass over it.
            GetObject().GetWorld().DestroyNow(*made);
        }
    };
    struct Killer : Component {
        Component* victim = nullptr;
        void OnStart() override { GetObject().GetWorld().DestroyNow(*victim); }
    };
    auto* early = world.CreateObject("early").AddComponent<Probe>();
    early->tag = "early";
    world.DestroyNow(*early);
    auto& o = world.CreateObject("o");
    // The Killer is added before its victim, so its OnStart comes first in the round. In the
    // opposite order the victim would start before it could be destroyed.
    auto* killer = o.AddComponent<Killer>();
    auto* victim = world.CreateObject("victim").AddComponent<Probe>();
    victim->tag = "victim";
    killer->victim = victim;
    o.AddComponent<Late>();
    g_calls.clear();
    Tick();
    Tick();
    // The search is for the callback name alone, so a start under any tag fails; the tag in the
    // message then tells which of the three cases it was.
    for (const std::string& call : g_calls) EXPECT_EQ(call.find(".start"), std::string::npos) << call;
}

TEST_F(WorldTest, HierarchyPathsFindAndLookUps) {
    auto& root = world.CreateObject("GameWindow");
    auto& button = world.CreateObject("RestartButton", &root.GetTransform());
    button.AddComponent<Probe>();
    // A path is the names from the root down, joined by slashes, and Find takes the same form.
    EXPECT_EQ(button.Path(), "GameWindow/RestartButton");
    EXPECT_EQ(world.Find("GameWindow/RestartButton"), &button);
    EXPECT_EQ(world.Find("GameWindow/Nothing"), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Probe>(), nullptr);
    // The upward search begins at the object itself, so the button finds its own Probe. The root
    // finds nothing, because its child is not searched in that direction.
    EXPECT_EQ(button.GetComponentInParent<Probe>(), button.GetComponent<Probe>());
    EXPECT_EQ(root.GetComponentInParent<Probe>(), nullptr);
}

TEST_F(WorldTest, ReparentingKeepsWorldPlacement) {
    auto& a = world.CreateObject("A");
    a.GetTransform().SetPosition({10, 0, 0});
    a.GetTransform().SetEulerAngles({0, 90, 0});
    auto& b = world.CreateObject("B");
    b.GetTransform().SetPosition({10, 0, 5});
    // The world position stays as it was, and the local position is worked out anew from the
    // parent's placement.
    b.GetTransform().SetParent(&a.GetTransform());
    glm::vec3 p = b.GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // +z turned 90 degrees about y points along +x: the child sits 5 behind the parent's right.
    glm::vec3 local = b.GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, -5, 1e-4);
    EXPECT_NEAR(local.z, 0, 1e-4);
}

// A child leaving keeps its siblings in order, in the transform's own storage and past it.
TEST_F(WorldTest, LeavingAParentKeepsTheOtherChildrenInOrder) {
    // Every position is tried for each count, from the first child to the last: 1 + 2 + 3 + 6 = 12
    // passes.
    for (int count : {1, 2, 3, 6}) {
        for (int leaving = 0; leaving < count; ++leaving) {
            SCOPED_TRACE(testing::Message() << count << " children, leaving " << leaving);
            auto& parent = world.CreateObject("Parent");
            std::vector<SceneObject*> children;
            for (int i = 0; i < count; ++i)
                children.push_back(&world.CreateObject(std::to_string(i), &parent.GetTransform()));
            children[static_cast<std::size_t>(leaving)]->GetTransform().SetParent(nullptr);
            // Mirrors the expected outcome. With 3 children and number 1 leaving, "0" and "2"
            // remain, and the sibling index of "2" drops from 2 to 1.
            children.erase(children.begin() + leaving);
            ASSERT_EQ(parent.GetTransform().ChildCount(), count - 1);
            for (int i = 0; i < count - 1; ++i) {
                EXPECT_EQ(&parent.GetTransform().GetChild(i)->Object(), children[static_cast<std::size_t>(i)]);
                EXPECT_EQ(children[static_cast<std::size_t>(i)]->GetTransform().SiblingIndex(), i);
            }
            // Takes the remaining children along. The one that left is now a root object and stays
            // in the world, which does not disturb later passes because they compare pointers, not
            // names.
            world.DestroyNow(parent);
        }
    }
}

// Moving an object switched off itself changes nothing of its components; moving an active one
// under an inactive parent deactivates its subtree, and back under an active one activates it.
TEST_F(WorldTest, ReparentingFollowsTheNewParentsActivity) {
    auto& on = world.CreateObject("On");
    auto& off = world.CreateObject("Off");
    off.SetActive(false);
    auto& resting = world.CreateObject("Resting", &off.GetTransform());
    // Off twice over, by itself and through its parent. Its Probe is therefore not even created,
    // and a wrong activation would show up below as "resting.create".
    resting.SetActive(false);
    resting.AddComponent<Probe>()->tag = "resting";
    auto& moving = world.CreateObject("Moving", &on.GetTransform());
    moving.AddComponent<Probe>()->tag = "moving";
    world.CreateObject("Below", &moving.GetTransform()).AddComponent<Probe>()->tag = "below";
    g_calls.clear();

    resting.GetTransform().SetParent(&on.GetTransform());
    resting.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(resting.ActiveInHierarchy());

    moving.GetTransform().SetParent(&off.GetTransform());
    // The moved object comes before the objects below it, both when deactivating and when
    // activating.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"moving.deactivate", "below.deactivate"}));
    EXPECT_FALSE(moving.ActiveInHierarchy());
    g_calls.clear();
    moving.GetTransform().SetParent(nullptr);
    // No create entries here: both Probes were created under the active parent, so they are only
    // activated again.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"moving.activate", "below.activate"}));
    EXPECT_TRUE(moving.Find("Below")->ActiveInHierarchy());
}

TEST_F(WorldTest, PersistentObjectsSurviveSceneUnload) {
    Scene& level = world.CreateScene("Level", 2);
    auto& keep = world.CreateObject("Keep", nullptr, &level);
    auto& drop = world.CreateObject("Drop", nullptr, &level);
    // Takes the object out of the reach of the scene's unloading, although it was created in that
    // scene.
    world.DontDestroyOnLoad(keep);
    Ref<SceneObject> dropRef = &drop;
    // Unloading hides the scene's objects from Find at once but destroys them in the next tick, so
    // the Ref still holds until then.
    world.UnloadScene(level);
    EXPECT_EQ(world.Find("Drop"), nullptr);  // hidden at once
    EXPECT_TRUE(dropRef);
    Tick();
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(world.Find("Keep"), &keep);
}

TEST_F(WorldTest, SubscriptionEndsWithComponent) {
    Event<int> e;
    int seen = 0;
    auto& o = world.CreateObject("A");
    auto* q = o.AddComponent<Quiet>();
    q->Listen(e, [&](int v) { seen += v; });
    e.Raise(2);
    // The subscription belongs to the component and goes with it. The second raise reaches no
    // listener, so the sum stays 2 instead of becoming 7.
    world.DestroyNow(*q);
    e.Raise(5);
    EXPECT_EQ(seen, 2);
}

// Frame order -------------------------------------------------------------------------------------

TEST_F(WorldTest, FrameOrderIsFixed) {
    // Hooks, components and the routine all write to this one list, so its contents show how they
    // interleave within a frame.
    std::vector<std::string> order;
    struct Recorder : Component {
        std::vector<std::string>* out = nullptr;
        void OnStart() override { out->push_back("start"); }
        void OnUpdate() override { out->push_back("update"); }
        void OnAfterUpdate() override { out->push_back("after"); }
    };
    world.AddPhaseHook(Phase::FrameStart, [&] { order.push_back("frame-start"); });
    world.AddPhaseHook(Phase::FixedStep, [&] { order.push_back("physics"); });
    world.AddPhaseHook(Phase::Input, [&] { order.push_back("input"); });
    world.AddPhaseHook(Phase::Tweens, [&] { order.push_back("tweens"); });
    world.AddPhaseHook(Phase::Animators, [&] { order.push_back("animators"); });
    world.AddPhaseHook(Phase::Navigation, [&] { order.push_back("navigation"); });
    world.AddPhaseHook(Phase::Render, [&] { order.push_back("render"); });
    world.AddPhaseHook(Phase::FrameEnd, [&] { order.push_back("frame-end"); });
    auto& o = world.CreateObject("A");
    auto* r = o.AddComponent<Recorder>();
    r->out = &order;
    // Exists only to own the routine, so that it adds no entries of its own.
    struct Waits : Component {};
    auto* w = o.AddComponent<Waits>();
    // The list is passed as a parameter because parameters are copied into the coroutine's frame.
    // A capture would live in the lambda object instead and would have to outlive the routine.
    auto routine = [](std::vector<std::string>* out) -> Routine {
        for (;;) {
            // Resumes after the updates of the coming tick, then once more at its end. The loop
            // then waits here again, so one tick gives one entry of each kind.
            co_await NextFrame{};
            out->push_back("routine");
            co_await WaitForEndOfFrame{};
            out->push_back("end-of-frame");
        }
    };
    struct Dies : Component {
        std::vector<std::string>* out = nullptr;
        void OnDestroy() override { out->push_back("destroyed"); }
    };
    auto& doomed = world.CreateObject("Doomed");
    doomed.AddComponent<Dies>()->out = &order;
    // Queued before the tick, so the destruction falls at the end of that frame, after the
    // end-of-frame routines and before the FrameEnd hook.
    world.Destroy(doomed);
    w->StartRoutine(routine(&order));
    world.Tick(0.02f);  // exactly one physics step
    EXPECT_EQ(order, (std::vector<std::string>{"frame-start", "physics", "input", "start", "update", "routine",
                                               "tweens", "animators", "navigation", "after", "render", "end-of-frame",
                                               "destroyed", "frame-end"}));
}

TEST_F(WorldTest, FixedStepsFollowAccumulatedTime) {
    int steps = 0;
    world.AddPhaseHook(Phase::FixedStep, [&] { ++steps; });
    world.SetFixedDeltaTime(0.02f);
    // Sixty ticks add up to one second, and 1 / 0.02 = 50 steps. A tick of about 16.7 ms is
    // shorter than a step, so the first runs none; the second brings the total to about 33.3 ms,
    // runs one and carries about 13.3 ms over.
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);
}
