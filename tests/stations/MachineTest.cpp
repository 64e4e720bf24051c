/*
 * Runs machines that take one resource from each input heap, carry them in on a belt and send one
 * product out to a result heap. The fixture spawns a machine from JSON text, sends pooled
 * resources to its inboxes inside a frame, and ticks the world at 60 frames a second for a set
 * time or until a condition holds. Progress is read from the heap counts, from the pool's active
 * resources and from ResourcesIn, which counts a batch from its start until its product lands.
 * Later tests cover incomplete level data, destruction in mid batch, saved levels and the shipped
 * templates.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Prefs.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshFilter.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"
#include "stations/Area.h"
#include "stations/Machine.h"
#include "stations/MachineMeshes.h"
#include "stations/UpgradeBubble.h"
#include "tests/resources/ResourcesFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace machine_test {

using namespace resources_fixture;
using platform::Animator;
using platform::Prefs;
using platform::Ref;
using platform::Time;

constexpr float kDt = 1.0f / 60.0f;
// Indexed by inbox number, in the order MakeMachine gives the inboxes their preferred resources.
// FeedAll reads it too, so a machine fed that way can have at most two inputs.
constexpr Kind kInputKinds[] = {Kind::Sugar, Kind::Honey};

// The 60 must agree with kDt. Rounding to the nearest frame keeps 4.35 s at 261 frames even when
// the product falls a hair short of it.
int Frames(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

// What a test may vary about a machine. Tests name the fields in designated initializers, which
// must follow the order of declaration, so moving a field here breaks those calls.
struct MachineSetup {
    int inputs = 2;
    int resultMax = 5;
    bool animator = true;
    int level = 1;
    bool withId = true;  // false: ID 0
};

struct MachineTest : ResourcesTest {
    // A member, so that the pool exists before a test body calls the static functions of
    // ResourcesPool.
    ResourcesPool& pool = MakePool();
    // Starts at 1 because 0 stands for a machine without an ID. Levels are saved under the ID, so
    // each machine of a test gets a fresh one and does not pick up another's level.
    int nextId = 1;

    /// A machine taking Sugar (and Honey) into Caramel, its belts along x, no build site.
    Machine& MakeMachine(const MachineSetup& setup = {}) {
        // Two lists grow together: the references "in0", "in1" for _inboxHeapData, and the child
        // objects that carry those ids. A reference gets a comma only from the second on, while
        // each inbox starts with one because it follows the Result child in the array.
        std::string inboxRefs, inboxes;
        for (int i = 0; i < setup.inputs; ++i) {
            inboxRefs += fmt::format(R"({}{{"ref": "in{}"}})", i ? ", " : "", i);
            inboxes += fmt::format(R"(, {{"name": "Inbox{0}", "position": [-3, 0, {1}], "components": [{{"type": "Heap",
                "id": "in{0}", "fields": {{"_fillable": true, "_preferredResource": {{"asset": "{2}"}}}}}}]}})",
                                   i, i, i ? "Honey" : "Sugar");
        }
        const std::string animatorRef = setup.animator ? R"({"ref": "anim"})" : "null";
        // This text is inserted as an argument and not parsed as a format string, so its braces
        // stay single. Both speeds are authored as 1, which lets tests see the machine set them to
        // 0.
        const std::string animator = setup.animator ? R"(, "components": [{"type": "Animator", "id": "anim", "fields": {
              "_states": [{"name": "idle"}],
              "_parameters": [{"name": "Speed", "defaultValue": 1}, {"name": "OpenSpeed", "defaultValue": 1},
                              {"name": "Work", "type": "Trigger"}]}}])"
                                                    : "";
        // Doubled braces come out as single ones; the numbered placeholders are filled from the
        // arguments at the end. Number 0 is used twice, so the third machine of a test is named
        // Machine3 and has ID 3. Each belt is one unit long, from x -2 to -1 going in and from 1
        // to 2 coming out.
        auto& root = Spawn(fmt::format(
            R"({{"name": "Machine{0}", "components": [{{"type": "Machine", "fields": {{
              "_objectID": {0}, "_currentLevel": {1}, "_modelTransform": {{"ref": "model"}},
              "_inboxHeapData": [{2}], "_resultHeap": {{"ref": "out"}}, "_animator": {3},
              "_enterStartPos": {{"ref": "es"}}, "_enterEndPos": {{"ref": "ee"}},
              "_exitStartPos": {{"ref": "xs"}}, "_exitEndPos": {{"ref": "xe"}}}}}}],
            "children": [
              {{"name": "Model", "id": "model"{4}}},
              {{"name": "EnterStart", "id": "es", "position": [-2, 0.5, 0]}},
              {{"name": "EnterEnd", "id": "ee", "position": [-1, 0.5, 0]}},
              {{"name": "ExitStart", "id": "xs", "position": [1, 0.5, 0]}},
              {{"name": "ExitEnd", "id": "xe", "position": [2, 0.5, 0]}},
              {{"name": "Result", "position": [3, 0, 0], "components": [{{"type": "Heap", "id": "out",
                  "fields": {{"_maxCount": {5}, "_preferredResource": {{"asset": "Caramel"}}}}}}]}}{6}]}})",
            setup.withId ? nextId++ : 0, setup.level, inboxRefs, animatorRef, animator, setup.resultMax, inboxes));
        return *root.GetComponent<Machine>();
    }

    // The index must be below the number of inputs the machine was made with, as it is not checked
    // here.
    Heap& Inbox(const Machine& m, int i) const { return *m.InboxHeapData()[static_cast<std::size_t>(i)].Get(); }

    /// Lands one pooled resource of `kind` in `heap` inside the next frame; returns it.
    Ref<Resource> Feed(Heap& heap, Kind kind) {
        Ref<Resource> fed;
        // The resource is fetched and sent off inside the frame, so on return that frame is over
        // and a free machine has already reacted to the landing.
        TickWith(kDt, [&] {
            Resource* r = ResourcesPool::Get(kind);
            fed = r;
            r->GoTo(heap);
        });
        return fed;
    }
    /// One of each ingredient, all in the same frame (the batch starts with the last).
    std::vector<Ref<Resource>> FeedAll(Machine& m) {
        std::vector<Ref<Resource>> fed;
        TickWith(kDt, [&] {
            for (int i = 0; i < static_cast<int>(m.InboxHeapData().size()); ++i) {
                Resource* r = ResourcesPool::Get(kInputKinds[i]);
                // The result follows the inbox order, so entry 0 is the Sugar and entry 1 the
                // Honey.
                fed.emplace_back(r);
                r->GoTo(Inbox(m, i));
            }
        });
        return fed;
    }

    void Run(double seconds) {
        for (int i = Frames(seconds); i > 0; --i) world.Tick(kDt);
    }
    /// Ticks until `done` holds (checked after each frame), at most `seconds`; false if it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20.0) {
        // The condition is first looked at after a tick, so one that already holds still costs a
        // frame. On success the world stands at the first frame in which it held, and the default
        // limit is 1200 frames.
        for (int i = Frames(seconds); i > 0; --i) {
            world.Tick(kDt);
            if (done()) return true;
        }
        return false;
    }

    /// Active resources of `kind` (in a heap, flying or riding a belt).
    static int InUse(Kind kind) {
        // The pool's list also holds resources waiting for reuse. Those are inactive, so the
        // activity check is what separates them from the ones in play.
        int n = 0;
        for (const Ref<Resource>& r : ResourcesPool::AllResources())
            if (r && r->Type() == kind && r->GetObject().ActiveInHierarchy()) ++n;
        return n;
    }
};

// With two input heaps: taken 0 and 0.5 s, launched an interval after each was taken; each flies
// to the belt (0.4 s at the pool's speed) and rides it 1 s; the product is released 1.95 s after
// the last went in, rides out 1 s, flies 0.4 s into the result heap.
TEST_F(MachineTest, BatchTimingsWithTwoInputHeaps) {
    Machine& m = MakeMachine();
    // Frame numbers are recorded instead of seconds, so the intervals can be compared as whole
    // frames.
    std::vector<std::int64_t> taken;
    for (int i = 0; i < 2; ++i) Inbox(m, i).Removed.Subscribe([&](Kind) { taken.push_back(Time::FrameCount()); });
    // The end point is moved before the batch starts. The belt out is now 99 units long instead of
    // 1, yet the ride must still take one second.
    auto& farEnd = world.CreateObject("FarEnd");
    farEnd.GetTransform().SetPosition({100.0f, 0.5f, 0.0f});
    m.SetExitEndPos(&farEnd);
    EXPECT_EQ(m.ExitEndPos(), &farEnd);
    EXPECT_EQ(m.ExitStartPos()->GetTransform().Position(), glm::vec3(1.0f, 0.5f, 0.0f));

    const std::vector<Ref<Resource>> in = FeedAll(m);
    // The batch begins in the frame that lands the ingredients, so all times below count from
    // here.
    const std::int64_t start = Time::FrameCount();
    EXPECT_EQ(m.ResourcesIn(), 1);
    struct Milestone {
        const char* name;
        double at;  // seconds after the batch started
        std::function<bool()> reached;
        // Stays -1 until the condition first holds. A milestone that is never reached therefore
        // fails the comparison at the end.
        std::int64_t frame = -1;
    };
    Heap& result = *m.ResultHeap();
    // The times add up step by step: the first goes in at 0.5 + 0.4 + 1 = 1.9 and the second half
    // a second later at 2.4. The release follows at 2.4 + 1.95 = 4.35, the end of the belt at 5.35
    // and the landing at 5.75.
    std::vector<Milestone> milestones = {
        {"first launched", 0.5, [&] { return in[0]->IsMoving(); }},
        {"second launched", 1.0, [&] { return in[1]->IsMoving(); }},
        {"first in", 1.9, [&] { return !in[0]->GetObject().ActiveSelf(); }},
        {"second in", 2.4, [&] { return !in[1]->GetObject().ActiveSelf(); }},
        {"released", 4.35, [&] { return InUse(Kind::Caramel) == 1; }},
        {"off the belt", 5.35, [&] { return result.GoalCount() == 1; }},
        {"landed", 5.75, [&] { return result.RealCount() == 1; }},
    };
    float lastOnBelt = 0.0f;
    // Seven seconds leave more than one to spare after the last milestone at 5.75.
    for (int f = 0; f < Frames(7.0); ++f) {
        world.Tick(kDt);
        for (Milestone& ms : milestones)
            if (ms.frame < 0 && ms.reached()) ms.frame = Time::FrameCount();
        // GoalCount is still 0 while the product rides, so sampling stops when it sets off for the
        // heap. At a steady pace it covers 99 / 60 = 1.65 units a frame, which puts the last
        // sample close to 100 and well past the 95 asked for below.
        if (InUse(Kind::Caramel) == 1 && result.GoalCount() == 0)
            for (const Ref<Resource>& r : ResourcesPool::AllResources())
                if (r && r->Type() == Kind::Caramel && r->IsMoving()) lastOnBelt = r->GetTransform().Position().x;
    }
    // Both entries are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], start);
    EXPECT_EQ(taken[1] - start, Frames(0.5));
    for (const Milestone& ms : milestones) EXPECT_NEAR(ms.frame - start, Frames(ms.at), 1) << ms.name;
    // Released processing time less 0.05 s after the last went in (not the full 2 s).
    EXPECT_NEAR(milestones[4].frame - milestones[3].frame, Frames(1.95), 1);
    EXPECT_GT(lastOnBelt, 95.0f);  // rode to the end point set meanwhile
    EXPECT_EQ(m.ResourcesIn(), 0);
    EXPECT_EQ(result.Resources()[0]->Type(), Kind::Caramel);
}

TEST_F(MachineTest, FullResultHeapHoldsTheBatchUntilAProductIsTakenOut) {
    Machine& m = MakeMachine({.inputs = 2, .resultMax = 1});
    FeedAll(m);
    ASSERT_TRUE(RunUntil([&] { return m.ResultHeap()->RealCount() == 1; }));
    FeedAll(m);
    // Longer than the 4.35 s a batch needs up to its release, so one started by mistake would have
    // shown itself.
    Run(5.0);
    EXPECT_EQ(Inbox(m, 0).RealCount(), 1);  // nothing started
    EXPECT_EQ(Inbox(m, 1).RealCount(), 1);
    EXPECT_EQ(m.ResourcesIn(), 0);

    TickWith(kDt, [&] {
        Resource* product = nullptr;
        // A failed ASSERT leaves just this lambda, which keeps the null product from being used;
        // the test goes on after the frame.
        ASSERT_TRUE(m.ResultHeap()->GetResource(product));
        product->Destroy();
        EXPECT_EQ(m.ResourcesIn(), 1);  // at once, inside the removal
        EXPECT_EQ(Inbox(m, 0).RealCount(), 0);
    });
    ASSERT_TRUE(RunUntil([&] { return m.ResultHeap()->RealCount() == 1; }));
    // The second ingredient is taken half a second after the first, so its inbox is checked only
    // once the new product has landed.
    EXPECT_EQ(Inbox(m, 1).RealCount(), 0);
}

TEST_F(MachineTest, IngredientArrivingDuringABatchWaitsForTheRelease) {
    Machine& m = MakeMachine({.inputs = 1, .resultMax = 5});
    Feed(Inbox(m, 0), Kind::Sugar);
    // One second in, the first Sugar has left the inbox and is on its way to the machine, so the
    // next one meets a running batch.
    Run(1.0);
    Feed(Inbox(m, 0), Kind::Sugar);
    EXPECT_EQ(m.ResourcesIn(), 1);
    // Released 0.5 + 0.4 + 1 + 1.95 s after the first batch began: the second waits till then.
    ASSERT_TRUE(RunUntil([&] { return InUse(Kind::Caramel) == 1; }));
    EXPECT_EQ(Inbox(m, 0).RealCount(), 0);  // the release started the next batch at once
    // The first batch still counts because its product is riding out, and the second has just
    // begun.
    EXPECT_EQ(m.ResourcesIn(), 2);
    // A lower bound just under the sum of 3.85 s, so a release that came early would fail.
    EXPECT_GT(Time::GameTime(), 3.8);
}

TEST_F(MachineTest, ProductsOnTheirWayCountAgainstTheResultCapacity) {
    Machine& m = MakeMachine({.inputs = 1, .resultMax = 3});
    TickWith(kDt, [&] {
        // Four ingredients for three places: the last one must stay behind.
        for (int i = 0; i < 4; ++i) ResourcesPool::Get(Kind::Sugar)->GoTo(Inbox(m, 0));
    });
    // Three batches follow each other; the third release finds 2 landed + itself under way = 3.
    ASSERT_TRUE(RunUntil([&] { return m.ResultHeap()->RealCount() == 2 && InUse(Kind::Caramel) == 3; }));
    EXPECT_EQ(Inbox(m, 0).RealCount(), 1);
    EXPECT_EQ(m.ResourcesIn(), 1);
    // Long enough for the third product to land and for a fourth to be released if a batch for it
    // had started.
    Run(10.0);
    EXPECT_EQ(m.ResultHeap()->RealCount(), 3);
    EXPECT_EQ(Inbox(m, 0).RealCount(), 1);  // no fourth batch
    EXPECT_EQ(m.ResourcesIn(), 0);
}

TEST_F(MachineTest, EachBatchTakesOneOfEachIngredientAndYieldsOneProduct) {
    Machine& m = MakeMachine({.inputs = 2, .resultMax = 10});
    int removed[2] = {0, 0};
    // The index is captured by value because the loop variable is gone by the time a heap calls
    // back.
    for (int i = 0; i < 2; ++i) Inbox(m, i).Removed.Subscribe([&removed, i](Kind) { ++removed[i]; });
    // Four Sugar and three Honey allow three batches. With room for ten products, the missing
    // Honey is what stops the machine and not the capacity.
    TickWith(kDt, [&] {
        for (int n = 0; n < 3; ++n)
            for (int i = 0; i < 2; ++i) ResourcesPool::Get(kInputKinds[i])->GoTo(Inbox(m, i));
        ResourcesPool::Get(Kind::Sugar)->GoTo(Inbox(m, 0));  // one Sugar more than Honey
    });
    // Each batch starts at the release of the one before, so the third product is released after
    // about 3 x 4.35 = 13.05 s and lands 1.4 s later, well within the 25 s.
    Run(25.0);
    EXPECT_EQ(removed[0], 3);
    EXPECT_EQ(removed[1], 3);
    EXPECT_EQ(Inbox(m, 0).RealCount(), 1);
    EXPECT_EQ(m.ResultHeap()->RealCount(), 3);
    EXPECT_EQ(InUse(Kind::Caramel), 3);
    EXPECT_EQ(InUse(Kind::Sugar), 1);  // the ingredients taken went back to the pool
    EXPECT_EQ(InUse(Kind::Honey), 0);
    EXPECT_EQ(m.ResourcesIn(), 0);
}

// Not one of the three usual batch starts, but needed: an ingredient that lands while the product rides out
// finds a batch under way; the product's landing then starts it instead of leaving it waiting.
TEST_F(MachineTest, IngredientLandingWhileTheProductRidesOutIsTakenWhenItLands) {
    Machine& m = MakeMachine({.inputs = 1, .resultMax = 5});
    Feed(Inbox(m, 0), Kind::Sugar);
    ASSERT_TRUE(RunUntil([&] { return InUse(Kind::Caramel) == 1; }));  // released; the inbox was empty
    Feed(Inbox(m, 0), Kind::Sugar);
    EXPECT_EQ(Inbox(m, 0).RealCount(), 1);
    // The value -1 marks that no landing was seen yet, so only the first is recorded. The inbox
    // held one Sugar, so the sum gives 1 if it was already taken when this listener ran and 0 if
    // it was still waiting.
    int removedAtLanding = -1;
    m.ResultHeap()->Added.Subscribe([&](Kind) {
        if (removedAtLanding < 0) removedAtLanding = 1 - Inbox(m, 0).RealCount();
    });
    ASSERT_TRUE(RunUntil([&] { return m.ResultHeap()->RealCount() == 1; }));
    EXPECT_EQ(removedAtLanding, 1);  // taken within the landing
    EXPECT_EQ(m.ResourcesIn(), 1);
    ASSERT_TRUE(RunUntil([&] { return m.ResultHeap()->RealCount() == 2; }));
}

TEST_F(MachineTest, EveryConversionFiresWorkAndSetsSpeedToTheLevel) {
    struct Case {
        int level;
        bool animator;
    };
    // Level 0 shows that the speed follows the level even down to zero, and the last case that a
    // machine without an animator still converts.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {1, false}};
    for (const Case& c : cases) {
        const std::string name = fmt::format("level {}, animator {}", c.level, c.animator);
        Machine& m = MakeMachine({.inputs = 1, .resultMax = 5, .animator = c.animator, .level = c.level});
        Animator* a = m.GetAnimator();
        ASSERT_EQ(a != nullptr, c.animator) << name;
        if (a) {
            EXPECT_EQ(a->GetFloat(Machine::Speed), 0.0f) << name;  // authored 1
            EXPECT_EQ(a->GetFloat(Machine::OpenSpeed), 0.0f) << name;
            // A value that matches none of the levels, so the check after the batch proves that
            // the conversion wrote the speed.
            a->SetFloat(Machine::Speed, 7.0f);
        }
        // Two rounds, because the trigger has to fire for each conversion and not just for the
        // first.
        for (int batch = 0; batch < 2; ++batch) {
            Feed(Inbox(m, 0), Kind::Sugar);
            EXPECT_TRUE(RunUntil([&] { return m.ResultHeap()->RealCount() == batch + 1; })) << name;
            if (!a) continue;
            EXPECT_TRUE(a->GetTrigger(Machine::Work)) << name;
            EXPECT_EQ(a->GetFloat(Machine::Speed), static_cast<float>(c.level)) << name;
            // The authored animator has a single idle state that would use up the trigger nowhere,
            // so it is cleared by hand; otherwise the second round would pass on the first one's
            // trigger.
            a->ResetTrigger(Machine::Work);
        }
        EXPECT_EQ(a ? a->GetFloat(Machine::OpenSpeed) : 0.0f, 0.0f) << name;
    }
}

TEST_F(MachineTest, EmptyInputListCountsABatchAndNeverConverts) {
    // Opened before the machine is made, because the message is logged while it is being spawned.
    platform::CaptureLog log;
    Machine& m = MakeMachine({.inputs = 0, .resultMax = 3});
    EXPECT_EQ(log.Count("Machine 'Machine1': _inboxHeapData is empty; it never converts"), 1);
    // Called directly, as there is no inbox whose landing could start a batch. The batch is
    // counted but has no last ingredient to lead to a release, so the count stays at 1.
    m.TryEnterResource();
    EXPECT_EQ(m.ResourcesIn(), 1);
    Run(10.0);
    EXPECT_EQ(InUse(Kind::Caramel), 0);
    EXPECT_FALSE(m.GetAnimator()->GetTrigger(Machine::Work));
    EXPECT_EQ(m.ResourcesIn(), 1);
}

// The machine (and its heaps) destroyed at each stage of a batch: what is in motion goes back to
// the pool; nothing calls into the machine after it is gone (AddressSanitizer watches).
TEST_F(MachineTest, DestroyedMidBatchLeavesNothingHangingAndTouchesNothingFreed) {
    // Set against the timings of two inputs: 0.25 lies between the two takings, at 0.7 the first
    // one flies, and at 1.5 both are on the belt. At 3.0 and 4.0 the machine is processing, at 4.9
    // the product rides out and at 5.5 it flies to the heap.
    const double stages[] = {0.25, 0.7, 1.5, 3.0, 4.0, 4.9, 5.5};  // taking ... flying into the result
    for (const double at : stages) {
        Machine& m = MakeMachine();
        FeedAll(m);
        Run(at);
        world.DestroyNow(m.GetObject());
        // Longer than the whole batch of 5.75 s, so whatever was still scheduled at the
        // destruction comes due within it.
        Run(8.0);
        for (Kind kind : {Kind::Sugar, Kind::Honey, Kind::Caramel}) EXPECT_EQ(InUse(kind), 0) << at << " s";
    }
}

TEST_F(MachineTest, ApplyPutsTheCostOnTheBuildSite) {
    platform::CaptureLog log;  // a machine of a site only: no heaps
    auto& root = Spawn(R"({"name": "Machine", "components": [{"type": "Machine", "fields": {
        "_objectID": 9, "_buildCost": 40, "_buildArea": {"ref": "area"}}}],
      "children": [{"name": "Site", "components": [{"type": "Area", "id": "area", "fields": {"_heap": {"ref": "h"}}}],
        "children": [{"name": "Heap", "components": [{"type": "Heap", "id": "h"}]}]}]})");
    auto* machine = root.GetComponent<Machine>();
    Area* area = machine->BuildArea();
    EXPECT_EQ(area->Heap()->MaxCount(), 40);
    // The count is changed before Apply runs, and the limit and the cost must both remain the full
    // 40.
    area->SetCount(5);
    machine->Apply();
    EXPECT_EQ(area->Heap()->MaxCount(), 40);
    EXPECT_EQ(area->BuildCost(), 40);
}

TEST_F(MachineTest, MachineWithoutIdLogsTheErrorAndListensToNoHeap) {
    platform::CaptureLog log;
    Machine& m = MakeMachine({.inputs = 1, .resultMax = 5, .withId = false});
    EXPECT_EQ(log.Count(UpgradeableObject::kMissingIdMessage), 1);
    EXPECT_EQ(m.GetAnimator()->GetFloat(Machine::Speed), 1.0f);  // as authored: the step stopped early
    Feed(Inbox(m, 0), Kind::Sugar);
    // A working machine takes an ingredient in the frame it lands, so one second is ample to show
    // that this one does not.
    Run(1.0);
    EXPECT_EQ(Inbox(m, 0).RealCount(), 1);
    EXPECT_EQ(m.ResourcesIn(), 0);
}

TEST_F(MachineTest, LevelDataItCannotWorkWithoutIsNamedAndNothingIsTaken) {
    struct Case {
        const char* inboxes;
        const char* result;
        const char* resultFields;
        const char* message;
    };
    const char* kCaramel = R"({"_preferredResource": {"asset": "Caramel"}})";
    // Each case breaks one thing and leaves the rest usable: no result heap, a result heap without
    // a product, and a second inbox entry that is null. Entry 0 is valid in all of them, since the
    // loop below feeds it.
    const Case cases[] = {
        {R"([{"ref": "in"}])", "null", kCaramel, "Machine 'Broken': _resultHeap names no heap; it never converts"},
        {R"([{"ref": "in"}])", R"({"ref": "out"})", "{}",
         "Machine 'Broken': its result heap has no _preferredResource; it never converts"},
        {R"([{"ref": "in"}, null])", R"({"ref": "out"})", kCaramel,
         "Machine 'Broken': _inboxHeapData[1] names no heap"},
    };
    for (const Case& c : cases) {
        platform::CaptureLog log;
        auto& root = Spawn(fmt::format(R"({{"name": "Broken", "components": [{{"type": "Machine", "fields": {{
              "_objectID": 50, "_inboxHeapData": {}, "_resultHeap": {}}}}}],
            "children": [
              {{"name": "In", "components": [{{"type": "Heap", "id": "in", "fields": {{"_fillable": true}}}}]}},
              {{"name": "Out", "components": [{{"type": "Heap", "id": "out", "fields": {}}}]}}]}})",
                                       c.inboxes, c.result, c.resultFields));
        auto* m = root.GetComponent<Machine>();
        EXPECT_EQ(log.Count(c.message), 1) << c.message;
        Heap& in = *m->InboxHeapData()[0].Get();
        Feed(in, Kind::Sugar);
        // Tries the direct way in as well as the landing before it; neither may start a batch.
        m->TryEnterResource();
        // With one input the product would land after 3.85 + 1.4 = 5.25 s, so six seconds cover a
        // full batch.
        Run(6.0);
        EXPECT_EQ(in.RealCount(), 1) << c.message;  // the ingredient stays
        EXPECT_EQ(m->ResourcesIn(), 0) << c.message;
        // Neither the landing nor the direct call may add another message to the one from the
        // spawning.
        EXPECT_EQ(log.CountContaining("Machine 'Broken'"), 1) << c.message;
        world.DestroyNow(root);
    }
}

// A shipped machine nested in a level as levels place it (ID and position set): its level is
// saved under its ID, the level root hears of the build and reads the product, and the next load
// of the level comes up built and working.
TEST_F(MachineTest, NestedShippedMachineKeepsItsSavedLevelAcrossLoads) {
    const std::string level =
        R"({"name": "Level", "children": [{"template": "templates/stations/SoftCaramelMachine.json",
        "name": "Soft", "position": [5, 0, -2], "components": [{"type": "Machine", "fields": {"_objectID": 42}}]}]})";
    platform::SceneObject* root = nullptr;
    // Captures root by reference, so after each load it names the newest level and the destruction
    // below hits the right one.
    const auto load = [&] {
        root = &Spawn(level);
        return root->GetComponentInChildren<Machine>();
    };
    const std::string key = "DataValue Object_42";
    Machine* m = load();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetObject().Name(), "Soft");
    EXPECT_EQ(m->GetTransform().Position(), glm::vec3(5.0f, 0.0f, -2.0f));
    EXPECT_EQ(m->ObjectID(), 42);
    // The fallback of -1 tells a stored 0 from nothing stored: loading alone has already written
    // the level.
    EXPECT_EQ(Prefs::Current().GetInt(key, -1), 0);
    EXPECT_FALSE(m->ModelObject()->ActiveSelf());
    EXPECT_TRUE(m->BuildArea()->GetObject().ActiveSelf());

    const ResourceData* recorded = nullptr;
    // The product is read inside the callback, so the check also shows that the machine can answer
    // for it at that moment.
    m->OnUpgrade.Subscribe([&] { recorded = m->ResultResource(); });
    m->Build();
    // The level is saved at once, while OnUpgrade comes only after the build duration.
    EXPECT_EQ(Prefs::Current().GetInt(key, -1), 1);
    EXPECT_EQ(recorded, nullptr);  // after the pop-in
    Run(m->BuildDuration() + 0.1);
    EXPECT_EQ(recorded, platform::Assets::Get<ResourceData>("SoftCaramel"));

    // The whole level goes before it is loaded again, so the built state can come back only
    // through the saved value.
    world.DestroyNow(*root);
    m = load();
    EXPECT_EQ(m->CurrentLevel(), 1);
    EXPECT_TRUE(m->ModelObject()->ActiveSelf());
    EXPECT_FALSE(m->BuildArea()->GetObject().ActiveSelf());
    TickWith(kDt, [&] {
        ResourcesPool::Get(Kind::Sugar)->GoTo(*m->InboxHeapData()[0].Get());
        ResourcesPool::Get(Kind::Honey)->GoTo(*m->InboxHeapData()[1].Get());
    });
    ASSERT_TRUE(RunUntil([&] { return m->ResultHeap()->RealCount() == 1; }));
    EXPECT_EQ(m->ResultHeap()->Resources()[0]->Type(), Kind::SoftCaramel);
}

// The shipped machines: their model, controller, heaps and site, and one conversion each.
TEST_F(MachineTest, ShippedMachinesConvertTheirIngredients) {
    struct Case {
        const char* file;
        const char* mesh;
        std::vector<Kind> inputs;
        Kind product;
    };
    const Case cases[] = {
        {"templates/stations/Machine.json", "CaramelMachine", {Kind::Sugar}, Kind::Caramel},
        {"templates/stations/FruitCaramelMachine.json",
         "FruitCaramelMachine",
         {Kind::Sugar, Kind::Strawberry},
         Kind::FruitCaramel},
        {"templates/stations/SoftCaramelMachine.json",
         "SoftCaramelMachine",
         {Kind::Sugar, Kind::Honey},
         Kind::SoftCaramel},
    };
    for (const Case& c : cases) {
        auto& root = platform::Assets::Template(c.file).Instantiate();
        auto* m = root.GetComponent<Machine>();
        ASSERT_NE(m, nullptr) << c.file;
        EXPECT_NE(m->ObjectID(), 0) << c.file;
        EXPECT_FALSE(m->ModelObject()->ActiveSelf()) << c.file;  // not built: the site shows
        ASSERT_NE(m->BuildArea(), nullptr) << c.file;
        EXPECT_TRUE(m->BuildArea()->GetObject().ActiveSelf()) << c.file;
        // The price has to agree in three places: the machine's cost, the capacity of the site's
        // heap and the text on its bubble.
        EXPECT_EQ(m->BuildArea()->Heap()->MaxCount(), m->BuildCost()) << c.file;
        EXPECT_EQ(m->BuildArea()->Bubble()->TextWidget()->GetText(), std::to_string(m->BuildCost())) << c.file;
        EXPECT_EQ(m->ModelObject()->GetComponent<platform::MeshFilter>()->Mesh()->Name(), c.mesh) << c.file;
        Animator* a = m->GetAnimator();
        ASSERT_NE(a, nullptr) << c.file;
        EXPECT_TRUE(a->HasParameter(Machine::Work)) << c.file;
        EXPECT_EQ(a->GetFloat(Machine::Speed), 0.0f) << c.file;
        EXPECT_EQ(a->GetFloat(Machine::OpenSpeed), 0.0f) << c.file;
        ASSERT_EQ(m->InboxHeapData().size(), c.inputs.size()) << c.file;
        ASSERT_NE(m->ResultResource(), nullptr) << c.file;
        EXPECT_EQ(m->ResultResource()->Type(), c.product) << c.file;

        // With true the model is up as soon as the call returns, with no waiting for the build
        // duration.
        m->Build(true);
        EXPECT_TRUE(m->ModelObject()->ActiveSelf()) << c.file;
        TickWith(kDt, [&] {
            for (std::size_t i = 0; i < c.inputs.size(); ++i) {
                Heap& inbox = *m->InboxHeapData()[i].Get();
                EXPECT_EQ(inbox.PreferredResource()->Type(), c.inputs[i]) << c.file;
                EXPECT_TRUE(inbox.Fillable()) << c.file;
                ResourcesPool::Get(c.inputs[i])->GoTo(inbox);
            }
        });
        // Remembers that the work state was seen in some frame, because the animator may have left
        // it again when the product lands.
        bool worked = false;
        EXPECT_TRUE(RunUntil([&] {
            worked = worked || a->CurrentStateName() == "work";
            return m->ResultHeap()->RealCount() == 1;
        })) << c.file;
        EXPECT_TRUE(worked) << c.file;
        // Building raised the level to 1, and the conversion copies it to the speed that was 0
        // before.
        EXPECT_EQ(a->GetFloat(Machine::Speed), 1.0f) << c.file;
        EXPECT_EQ(m->ResultHeap()->Resources()[0]->Type(), c.product) << c.file;
        EXPECT_FALSE(m->ResultHeap()->Fillable()) << c.file;
        world.DestroyNow(root);
    }
}

TEST_F(MachineTest, MachineModelsStandOnTheirOriginAndLookApart) {
    std::vector<const platform::Mesh*> machines;
    for (const std::string& name : MachineMeshes::Names()) {
        const platform::Mesh* mesh = platform::Mesh::Find(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_NEAR(mesh->Bounds().min.y, 0.0f, 1e-5f) << name;
        // The belt is checked for standing on its origin like the others but left out of the
        // comparison of looks, which is meant for whole machines.
        if (name != "MachineBelt") machines.push_back(mesh);
    }
    ASSERT_EQ(machines.size(), 3u);
    // Averages the vertex colours over all four channels. The mesh must have at least one vertex,
    // as the sum is divided by their number.
    auto meanColor = [](const platform::Mesh& mesh) {
        glm::vec4 sum(0.0f);
        for (const auto& v : mesh.Vertices()) sum += v.color;
        return sum / static_cast<float>(mesh.Vertices().size());
    };
    // Starting j after i compares each pair once, which makes three pairs for three machines.
    for (std::size_t i = 0; i < machines.size(); ++i)
        for (std::size_t j = i + 1; j < machines.size(); ++j) {
            // Size and colour must each differ by themselves, so two machines of one shape in
            // different colours would still fail.
            EXPECT_GT(glm::length(machines[i]->Bounds().Size() - machines[j]->Bounds().Size()), 0.2f)
                << machines[i]->Name() << " / " << machines[j]->Name();
            EXPECT_GT(glm::length(meanColor(*machines[i]) - meanColor(*machines[j])), 0.1f)
                << machines[i]->Name() << " / " << machines[j]->Name();
        }
}

}  // namespace machine_test
