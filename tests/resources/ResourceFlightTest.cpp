/*
 * Flies resources to heaps and to points in a ticked world and checks position, scale and heap
 * counts frame by frame. A flight is mostly started through TickWith, which runs the call inside a
 * frame's update, and then driven on by plain ticks. A heap's GoalCount rises at the call, while
 * its RealCount rises only on landing, one frame after the resource has reached the goal. The
 * later tests cut flights off, remove the heaps at either end, or send a resource on, and check
 * that both counts and the pool still agree.
 */
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "tests/resources/ResourcesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace resource_flight_test {

using resources_fixture::Kind;
using ResourceFlight = resources_fixture::ResourcesTest;

// A straight flight advances t by dt x speed from the frame of the call; Arrived comes one frame
// after the frame in which t reached 1.
TEST_F(ResourceFlight, StraightFlightTakesItsFramesAndCountsOnLanding) {
    struct Case {
        float flySpeed, dt;
        std::vector<float> xs;  // x on each frame from the call on, flying from 0 towards 4
    };
    // The way is 4 long, so x = 4t. In the first row t grows by 0.25 x 1 a frame, giving 1, 2, 3,
    // 4. In the fourth, t is 0.75 and then 1.5 cut to 1, giving 3 and 4. In the last, 0.25 x 8 = 2
    // is cut to 1 in the very first step.
    const Case cases[] = {
        {1.0f, 0.25f, {1, 2, 3, 4}}, {2.0f, 0.125f, {1, 2, 3, 4}},
        {0.5f, 1.0f, {2, 4}},        {1.0f, 0.75f, {3, 4}},  // t clamped to 1 on the second frame
        {8.0f, 0.25f, {4}},                                  // done in the frame of the call, lands in the next
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.flySpeed << ", dt " << c.dt);
        // A new resource and heap for each row, so the counts below start from zero although
        // earlier rows' objects stay in the world.
        Resource& r = MakeResource(sugar, 1.0f, c.flySpeed);
        Heap& heap = MakeHeap("{}", {4, 0, 0});
        int added = 0;
        heap.Added.Subscribe([&](Kind k) {
            EXPECT_EQ(k, Kind::Sugar);
            ++added;
        });
        int arrived = 0;
        r.Arrived.Subscribe([&](Resource& a) {
            EXPECT_EQ(&a, &r);
            ++arrived;
        });
        TickWith(c.dt, [&] {
            r.FlyTo(heap);
            EXPECT_EQ(heap.GoalCount(), 1) << "counted as coming at once";
            EXPECT_EQ(heap.RealCount(), 0);
        });
        // Frame 0 is the one TickWith has already run, so it is checked without another tick. On
        // the last frame the resource is at the goal, yet nothing has been raised or placed.
        for (std::size_t frame = 0; frame < c.xs.size(); ++frame) {
            if (frame > 0) world.Tick(c.dt);
            EXPECT_FLOAT_EQ(r.GetTransform().Position().x, c.xs[frame]) << "frame " << frame;
            EXPECT_EQ(arrived, 0) << "frame " << frame;
            EXPECT_EQ(heap.RealCount(), 0);
        }
        // The landing frame: RealCount catches up with GoalCount, which stays at 1 because the
        // resource was counted at the call.
        world.Tick(c.dt);
        EXPECT_EQ(arrived, 1);
        EXPECT_EQ(added, 1);
        EXPECT_EQ(heap.GoalCount(), 1);
        EXPECT_EQ(heap.RealCount(), 1);
        EXPECT_EQ(r.GetTransform().Parent(), &heap.GetTransform());
        world.Tick(c.dt);
        EXPECT_EQ(arrived, 1) << "raised once";
    }
}

// The same frames wherever the flight starts: between frames, in an update, in a routine, at the
// end of a frame. After the call's own step, one step per frame, then the landing.
TEST_F(ResourceFlight, AFlightTakesTheSameFramesWhereverItStarts) {
    // Gives the flight a routine to start from. `start` has to be set before either routine is
    // started, since both call it without a check for empty.
    struct Starter : platform::Component {
        std::function<void()> start;
        platform::Routine AfterAFrame() {
            co_await platform::NextFrame{};
            start();
        }
        platform::Routine AtTheEnd() {
            co_await platform::WaitForEndOfFrame{};
            start();
        }
    };
    enum class Where { BetweenFrames, Update, Routine, EndOfFrame };
    for (const Where where : {Where::BetweenFrames, Where::Update, Where::Routine, Where::EndOfFrame}) {
        SCOPED_TRACE(static_cast<int>(where));
        Resource& r = MakeResource(sugar);
        Heap& heap = MakeHeap("{}", {4, 0, 0});
        auto start = [&] { r.FlyTo(heap); };
        // The BetweenFrames case gets no tick of its own before x is checked, so this is the last
        // frame time, 0.25, that its first step can go by.
        world.Tick(0.25f);
        auto* starter = world.CreateObject("Starter").AddComponent<Starter>();
        starter->start = start;
        // Three of the cases tick once to reach the call and BetweenFrames does not, yet all of
        // them must stand at x = 1 afterwards. That makes the loop below the same for all: three
        // steps to 4, then one frame to land.
        switch (where) {
            case Where::BetweenFrames:
                start();
                break;
            case Where::Update:
                TickWith(0.25f, start);
                break;
            case Where::Routine:
                starter->StartRoutine(starter->AfterAFrame());
                world.Tick(0.25f);
                break;
            case Where::EndOfFrame:
                starter->StartRoutine(starter->AtTheEnd());
                world.Tick(0.25f);
                break;
        }
        EXPECT_FLOAT_EQ(r.GetTransform().Position().x, 1.0f) << "the call's own step";
        for (const float x : {2.0f, 3.0f, 4.0f}) {
            world.Tick(0.25f);
            EXPECT_FLOAT_EQ(r.GetTransform().Position().x, x);
            EXPECT_EQ(heap.RealCount(), 0);
        }
        world.Tick(0.25f);
        EXPECT_EQ(heap.RealCount(), 1);
    }
}

// The model's scale is blended with the same t as the position: from (1, 1, 1) to (0.5, 3, 0.5), t
// = 0.5 gives (0.75, 2, 0.75). The model is a unit cube, so its scale in y is also its height,
// which the heap then reports as LastY.
TEST_F(ResourceFlight, StraightFlightResizesTheModelToTheHeapsResourceSize) {
    Resource& r = MakeResource(sugar);
    Heap& heap = MakeHeap(R"({"_resourceSize": [0.5, 3, 0.5]})", {0, 0, 2});
    TickWith(0.5f, [&] { r.FlyTo(heap); });
    EXPECT_EQ(r.ModelTransform()->LocalScale(), glm::vec3(0.75f, 2.0f, 0.75f)) << "half way";
    world.Tick(0.5f);
    world.Tick(0.5f);
    EXPECT_EQ(r.ModelTransform()->LocalScale(), glm::vec3(0.5f, 3.0f, 0.5f));
    EXPECT_FLOAT_EQ(r.Bounds().y, 3.0f) << "the heap stacks by the landed height";
    EXPECT_FLOAT_EQ(heap.LastY(), 3.0f);
}

TEST_F(ResourceFlight, AFlightEndsWhereTheHeapWasAndTheHeapSnapsItIntoItsSlot) {
    Resource& r = MakeResource(sugar);
    Heap& heap = MakeHeap("{}", {4, 0, 0});
    TickWith(0.5f, [&] { r.FlyTo(heap); });
    // Moved in mid-flight. The goal was fixed at the call, so the flight still ends at x = 4, and
    // only the landing a frame later puts the resource where the heap now stands.
    heap.GetTransform().SetPosition({0, 0, 10});
    world.Tick(0.5f);
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(4, 0, 0)) << "the old position";
    world.Tick(0.5f);
    EXPECT_EQ(heap.RealCount(), 1);
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(0, 0, 10));
}

TEST_F(ResourceFlight, ArchedFlightPeaksAboveTheStartAtHalfWayAndEndsAtTheGoal) {
    struct Case {
        glm::vec3 start, goal;
        float height;
    };
    // Second row: the peak is 1 + 2 = 3, below the goal at 5, so the second half climbs on. At t =
    // 0.75 it is at 3 + (5 - 3) x 0.5 = 4. Third row: with no height y stays 2 up to half way, is
    // 1 at t = 0.75 and ends at 0.
    const Case cases[] = {
        {{0, 0, 0}, {4, 0, 2}, 3.0f},
        {{0, 1, 0}, {-2, 5, 0}, 2.0f},  // the goal above the start: the peak is still from the start
        {{1, 2, 3}, {1, 0, 3}, 0.0f},   // no height: straight down, eased
    };
    for (const auto& c : cases) {
        Resource& r = MakeResource(honey);
        r.GetTransform().SetPosition(c.start);
        // The arch height is a field of the heap, not of the resource. Doubled braces come out of
        // fmt::format as single ones.
        Heap& heap = MakeHeap(fmt::format(R"({{"_parabolaHeight": {}}})", c.height), c.goal);
        const glm::vec3 scale = r.ModelTransform()->LocalScale();
        TickWith(0.25f, [&] { r.FlyToParabolic(heap); });
        world.Tick(0.25f);  // t = 0.5
        const glm::vec3 mid = r.GetTransform().Position();
        // Only y follows the arch; x and z move evenly, so at t = 0.5 they are the mean of start
        // and goal.
        EXPECT_NEAR(mid.y, c.start.y + c.height, 1e-5f);
        EXPECT_NEAR(mid.x, (c.start.x + c.goal.x) * 0.5f, 1e-5f);
        EXPECT_NEAR(mid.z, (c.start.z + c.goal.z) * 0.5f, 1e-5f);
        world.Tick(0.25f);
        // t = 0.75: smooth(0.5) of the descent, exactly half way down from the peak.
        EXPECT_NEAR(r.GetTransform().Position().y, c.start.y + c.height + (c.goal.y - c.start.y - c.height) * 0.5f,
                    1e-5f);
        // t reaches 1. The position must equal the goal exactly, without a tolerance, and the heap
        // still has to wait one more frame.
        world.Tick(0.25f);
        EXPECT_EQ(r.GetTransform().Position(), c.goal);
        EXPECT_EQ(heap.RealCount(), 0);
        world.Tick(0.25f);
        EXPECT_EQ(heap.RealCount(), 1);
        EXPECT_EQ(r.ModelTransform()->LocalScale(), scale) << "arched flights do not resize";
    }
}

TEST_F(ResourceFlight, FlightToAPointCallsBackWithoutAHeapOrArrived) {
    Resource& r = MakeResource(caramel);
    // A scale other than 1, so that any resizing during the flight would show.
    r.ModelTransform()->SetLocalScale({2, 2, 2});
    int arrived = 0, finished = 0;
    r.Arrived.Subscribe([&](Resource&) { ++arrived; });
    TickWith(0.5f, [&] {
        r.FlyTo(glm::vec3(0, 0, 6), [&](Resource& done) {
            EXPECT_EQ(&done, &r);
            ++finished;
        });
    });
    // Timed like a flight to a heap: t is 1 after this tick, and the callback comes in the
    // following one.
    world.Tick(0.5f);
    EXPECT_EQ(finished, 0);
    world.Tick(0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(0, 0, 6));
    EXPECT_EQ(r.ModelTransform()->LocalScale(), glm::vec3(2, 2, 2));
    // Without a callback the flight just ends.
    TickWith(0.5f, [&] { r.FlyTo(glm::vec3(1, 0, 0)); });
    // One tick to arrive, one to end, one to spare.
    for (int i = 0; i < 3; ++i) world.Tick(0.5f);
    EXPECT_FALSE(r.IsMoving());
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(1, 0, 0));
}

// Unlike FlyTo, MoveTo takes its start and turn from a transform at once, does not advance in the
// frame of the call, and calls back in the same frame in which it reaches the end.
TEST_F(ResourceFlight, MoveToPlacesAtTheStartAndMovesLinearlyForItsDuration) {
    Resource& r = MakeResource(caramel);
    auto& from = world.CreateObject("From");
    from.GetTransform().SetPosition({0, 1, 0});
    from.GetTransform().SetEulerAngles({0, 90, 0});
    auto& to = world.CreateObject("To");
    to.GetTransform().SetPosition({6, 1, 0});
    std::vector<bool> calls;
    TickWith(0.25f, [&] {
        r.MoveTo(from.GetTransform(), to.GetTransform(), 1.0f, true, [&](Resource& done, bool flag) {
            EXPECT_EQ(&done, &r);
            calls.push_back(flag);
        });
        EXPECT_EQ(r.GetTransform().Position(), glm::vec3(0, 1, 0));
        EXPECT_NEAR(r.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    });
    to.GetTransform().SetPosition({100, 0, 0});  // the end was taken at the call
    // The first step: 0.25 of 1 second over a way of 6 is x = 1.5. Two more ticks bring 4.5 with
    // no callback yet, and the fourth brings 6.
    world.Tick(0.25f);
    EXPECT_NEAR(r.GetTransform().Position().x, 1.5f, 1e-5f) << "linear";
    for (int i = 0; i < 2; ++i) world.Tick(0.25f);
    EXPECT_TRUE(calls.empty());
    world.Tick(0.25f);
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(6, 1, 0));
    // One call only, and its flag is false although the MoveTo call was given true: the argument
    // is not handed back.
    EXPECT_EQ(calls, std::vector<bool>{false});
}

// No tick at all here: placing, both counts and the Added event are done when GoTo returns. The
// fixture's Land relies on this.
TEST_F(ResourceFlight, GoToLandsAtOnce) {
    Resource& r = MakeResource(sugar);
    Heap& heap = MakeHeap();
    int added = 0;
    heap.Added.Subscribe([&](Kind) { ++added; });
    r.GoTo(heap);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(heap.GoalCount(), 1);
    EXPECT_EQ(heap.RealCount(), 1);
}

// A heap counts a stopped flight no longer: a flight cut off by Destroy(), by a new flight, or by
// the resource's deactivation never lands, and it must not land later either.
TEST_F(ResourceFlight, AStoppedFlightIsNoLongerCountedByItsHeap) {
    enum class Stop { Destroy, NewFlight, Deactivate, DestroyObject };
    for (const Stop stop : {Stop::Destroy, Stop::NewFlight, Stop::Deactivate, Stop::DestroyObject}) {
        SCOPED_TRACE(static_cast<int>(stop));
        Resource& r = MakeResource(sugar);
        Heap& first = MakeHeap("{}", {3, 0, 0});
        Heap& second = MakeHeap("{}", {-3, 0, 0});
        TickWith(0.25f, [&] { r.FlyTo(first); });
        EXPECT_EQ(first.GoalCount(), 1);
        switch (stop) {
            case Stop::Destroy:
                r.Destroy();
                break;
            case Stop::NewFlight:
                r.FlyTo(second);
                break;
            case Stop::Deactivate:
                r.GetObject().SetActive(false);
                break;
            case Stop::DestroyObject:
                world.DestroyNow(r.GetObject());
                break;
        }
        // Checked before any tick, so the count has to drop inside the stopping call itself and
        // not when a later frame notices.
        EXPECT_EQ(first.GoalCount(), 0);
        // A flight of 0.25 steps lands four ticks after its first step. Six ticks would therefore
        // show a late landing in either heap.
        for (int i = 0; i < 6; ++i) world.Tick(0.25f);
        EXPECT_EQ(first.RealCount(), 0) << "never lands in the first heap";
        EXPECT_EQ(first.GoalCount(), 0);
        // A new flight drops the old goal and counts for the new one, so the resource is never
        // counted by both heaps.
        if (stop == Stop::NewFlight) {
            EXPECT_EQ(second.RealCount(), 1);
            EXPECT_EQ(second.GoalCount(), 1);
        }
        // Reused, it lands only where it is sent.
        if (stop == Stop::Destroy || stop == Stop::Deactivate) {
            r.GetObject().SetActive(true);
            TickWith(0.25f, [&] { r.FlyTo(second); });
            for (int i = 0; i < 5; ++i) world.Tick(0.25f);
            EXPECT_EQ(second.RealCount(), 1);
            EXPECT_EQ(first.RealCount(), 0);
        }
    }
}

TEST_F(ResourceFlight, AResourceLeavingAHeapLandsWhateverBecomesOfTheHeapItLeft) {
    Resource& r = MakeResource(sugar);
    Heap& source = MakeHeap("{}", {0, 0, 0});
    Heap& goal = MakeHeap("{}", {5, 0, 0});
    Land(r, source);
    Resource* taken = nullptr;
    // GetResource takes the resource off the heap's list but leaves it a child of the heap, so
    // until it moves it still shares the heap's active state.
    ASSERT_TRUE(source.GetResource(taken));
    EXPECT_EQ(taken->GetTransform().Parent(), &source.GetTransform()) << "stays until moved";
    TickWith(0.25f, [&] { taken->FlyTo(goal); });
    // Would switch the resource off and stop its flight if FlyTo had left it under the source
    // heap.
    source.GetObject().SetActive(false);
    for (int i = 0; i < 4; ++i) world.Tick(0.25f);
    EXPECT_EQ(goal.RealCount(), 1);
    EXPECT_TRUE(r.GetObject().ActiveInHierarchy());
}

TEST_F(ResourceFlight, AResourceWhoseHeapWentWhileItFlewGoesBackToThePool) {
    MakePool();
    Resource* r = ResourcesPool::Get(Kind::Sugar);
    ASSERT_NE(r, nullptr);
    Heap& heap = MakeHeap("{}", {5, 0, 0});
    TickWith(0.25f, [&] { r->FlyTo(heap); });
    // The flight has lost its goal, so there is nothing to land in. The resource must end up
    // inactive, or it would stay in play for good and the pool could not reuse it.
    world.Destroy(heap.GetObject());
    for (int i = 0; i < 30; ++i) world.Tick(0.25f);
    EXPECT_FALSE(r->GetObject().ActiveInHierarchy()) << "free again";
    // Asked for as Honey, handed out as the former Sugar: the pool looks for a free resource, not
    // for one of the same kind.
    EXPECT_EQ(ResourcesPool::Get(Kind::Honey), r);
}

TEST_F(ResourceFlight, DestroyReturnsToThePoolWithItsModelScaleReset) {
    ResourcesPool& pool = MakePool();
    Resource* r = ResourcesPool::Get(Kind::Sugar);
    Heap& heap = MakeHeap(R"({"_resourceSize": [3, 3, 3]})", {5, 0, 0});
    TickWith(0.5f, [&] { r->FlyTo(heap); });
    for (int i = 0; i < 3; ++i) world.Tick(0.5f);
    ASSERT_EQ(heap.RealCount(), 1);
    // Clearing the heap sends what it holds back to the pool: switched off, put on a shelf, and
    // with the scale of 3 from the flight undone.
    heap.Clear();
    ASSERT_NE(r->GetTransform().Parent(), nullptr);
    EXPECT_EQ(r->GetTransform().Parent()->Parent(), &pool.GetTransform()) << "on a shelf of the pool";
    EXPECT_FALSE(r->GetObject().ActiveSelf());
    EXPECT_EQ(r->ModelTransform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(ResourcesPool::Get(Kind::Honey), r) << "the first free one in creation order";
    EXPECT_EQ(r->Type(), Kind::Honey);
    EXPECT_EQ(r->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(r->GetObject().ActiveInHierarchy());
}

// A station that passes on what lands in its heap at once: the next heap counts it as coming and
// places it only when that flight ends.
TEST_F(ResourceFlight, ALandedResourceSentOnFromTheAddedEventFliesAgain) {
    Resource& r = MakeResource(sugar);
    Heap& first = MakeHeap("{}", {2, 0, 0});
    Heap& second = MakeHeap("{}", {2, 0, 4});
    // Runs inside the landing, so the heap must already list the resource when it raises Added, or
    // GetResource would find nothing.
    first.Added.Subscribe([&](Kind) {
        Resource* taken = nullptr;
        ASSERT_TRUE(first.GetResource(taken));
        taken->FlyTo(second);
    });
    TickWith(0.5f, [&] { r.FlyTo(first); });
    // The first tick brings t to 1; the second lands, runs the handler and takes the new flight's
    // first step, half of the way from z = 0 to 4. The first heap is therefore empty again within
    // one frame.
    for (int i = 0; i < 2; ++i) world.Tick(0.5f);
    EXPECT_EQ(first.GoalCount(), 0);
    EXPECT_EQ(first.RealCount(), 0);
    EXPECT_EQ(second.GoalCount(), 1);
    EXPECT_EQ(second.RealCount(), 0) << "on its way, not placed";
    EXPECT_TRUE(r.IsMoving());
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(2, 0, 2)) << "its first step in the frame it landed";
    world.Tick(0.5f);
    EXPECT_EQ(r.GetTransform().Position(), glm::vec3(2, 0, 4));
    EXPECT_EQ(second.RealCount(), 0);
    world.Tick(0.5f);
    EXPECT_EQ(second.RealCount(), 1);
    EXPECT_EQ(r.GetTransform().Parent(), &second.GetTransform());
}

}  // namespace resource_flight_test
