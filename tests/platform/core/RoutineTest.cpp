/*
 * Ticks a World by hand and checks in which frame, and how often, a coroutine owned by a component
 * goes on after each kind of wait. The test routines write to counters and vectors that belong to
 * the test, which show how far they have run. StartRoutine runs a routine up to its first wait at
 * once, and later steps come from World::Tick. The first tests cover stopping, ownership, nesting
 * and errors. The later ones combine a table of waits with a table of places in the frame where a
 * wait can be reached, and compare frame numbers.
 */
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace platform;

namespace {

struct Host : Component {};

// GoogleTest builds a new fixture for each test, so every test starts with its own world. The
// world has to be declared before host, because members are initialized in that order and host is
// created from it.
struct RoutineTest : ::testing::Test {
    World world;
    Host* host = world.CreateObject("Host").AddComponent<Host>();
    void Tick(float dt = 1.0f / 60.0f) { world.Tick(dt); }
};

// Counts before it waits, so the counter is already 1 when StartRoutine returns. It has no end of
// its own and runs until it is stopped or its owner goes.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

// Adds to a counter instead of setting a flag, so a routine resumed twice would show as 2.
Routine AfterSeconds(float s, int* done) {
    co_await WaitForSeconds(s);
    ++*done;
}

}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    int n = 0;
    RoutineHandle h = host->StartRoutine(CountFrames(&n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(h.IsRunning());
    for (int i = 0; i < 3; ++i) Tick();
    // One step at the start and one in each of three ticks make 4. The stopped routine must leave
    // it there.
    EXPECT_EQ(n, 4);
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    Tick();
    EXPECT_EQ(n, 4);
}

TEST_F(RoutineTest, SecondsAreGameTime) {
    struct Case {
        float seconds;
        float dt;
        int framesUntilDone;
    };
    // The steps of 1/60 need not add up to exactly 1 in floating point, yet the wait must end on
    // frame 60 and not on 61. Waits of 0 and of less than a frame still take one tick.
    for (Case c : {Case{1.0f, 1.0f / 60.0f, 60}, Case{0.5f, 0.1f, 5}, Case{0.0f, 0.1f, 1}, Case{0.05f, 0.1f, 1}}) {
        int done = 0;
        host->StartRoutine(AfterSeconds(c.seconds, &done));
        int frames = 0;
        // The cap makes a wait that never ends fail the comparison below instead of hanging the
        // test.
        while (!done && frames < 1000) {
            Tick(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilDone) << c.seconds << "s at dt " << c.dt;
    }
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
    int n = 0;
    RoutineHandle h = host->StartRoutine(CountFrames(&n));
    host->GetObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    host->GetObject().SetActive(true);
    Tick();
    // The count is still the 1 from the first step: activating the object again does not bring its
    // routines back.
    EXPECT_EQ(n, 1);
    // Created after the first deactivation, so the one line counted below belongs to the refused
    // start.
    CaptureLog log;
    // An inactive component starts nothing.
    host->GetObject().SetActive(false);
    EXPECT_FALSE(host->StartRoutine(CountFrames(&n)).IsRunning());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RoutineTest, DestroyingTheOwnerDestroysTheFrame) {
    // A local of the coroutine lives in its frame, so its destructor runs here only when the
    // suspended frame is destroyed. The count of live trackers therefore shows whether the frame
    // is still there.
    struct Tracker {
        int* alive;
        explicit Tracker(int* a) : alive(a) { ++*alive; }
        ~Tracker() { --*alive; }
    };
    int alive = 0;
    // The pointer is a parameter because parameters are copied into the coroutine frame, while a
    // lambda's captures stay in the lambda object.
    auto body = [](int* a) -> Routine {
        Tracker t(a);
        co_await WaitForSeconds(100);
    };
    host->StartRoutine(body(&alive));
    EXPECT_EQ(alive, 1);
    // No tick follows: destroying the object must free the frame at once, 100 seconds before its
    // wait would end.
    world.DestroyNow(host->GetObject());
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ConditionsAndEndOfFrameAndPhysics) {
    bool flag = false;
    std::vector<int> log;
    auto until = [](bool* f, std::vector<int>* out) -> Routine {
        co_await WaitUntil([f] { return *f; });
        out->push_back(1);
        co_await WaitWhile([f] { return *f; });
        out->push_back(2);
    };
    host->StartRoutine(until(&flag, &log));
    Tick();
    EXPECT_TRUE(log.empty());
    flag = true;
    Tick();
    EXPECT_EQ(log, std::vector<int>{1});
    Tick();
    // The flag is still true, so WaitWhile holds the routine for as many frames as that lasts.
    EXPECT_EQ(log, std::vector<int>{1});
    flag = false;
    Tick();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    int steps = 0;
    auto physics = [](int* s) -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++*s;
        }
    };
    // The first step only reaches the wait, so steps stays 0 until physics runs.
    host->StartRoutine(physics(&steps));
    world.SetFixedDeltaTime(0.02f);
    Tick(0.1f);  // five physics steps in one frame
    EXPECT_EQ(steps, 5);
}

TEST_F(RoutineTest, ConditionThatStartsARoutineWaitingOnACondition) {
    bool flag = false;
    bool started = false;
    int resumed = 0;
    auto waitsForFlag = [](bool* f, int* r) -> Routine {
        co_await WaitUntil([f] { return *f; });
        ++*r;
    };
    auto starts = [](std::function<bool()> condition) -> Routine { co_await WaitUntil(std::move(condition)); };
    host->StartRoutine(starts([&] {
        // Keeps the condition from starting a second routine if it is evaluated again, so resumed
        // can reach 1 at most.
        if (!started) {
            started = true;
            host->StartRoutine(waitsForFlag(&flag, &resumed));  // grows the routine table
        }
        return true;
    }));
    Tick();
    EXPECT_TRUE(started);
    // The inner routine began its wait with the flag false, while the outer condition was being
    // evaluated. Setting the flag must now resume it once, which shows that its wait survived the
    // start.
    flag = true;
    Tick();
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, ARoutineStoppedByOneResumedBeforeItInTheSameListStaysStopped) {
    int later = 0;
    RoutineHandle victim;
    // Takes a pointer to the handle because the victim is started after the stopper. The handle is
    // filled in by the time the stopper resumes and reads it.
    auto stopper = [](Host* h, RoutineHandle* v) -> Routine {
        co_await NextFrame{};
        h->StopRoutine(*v);
    };
    auto counts = [](int* n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*n;
        }
    };
    for (int i = 0; i < 3; ++i) Tick();  // frames with no routine stopped before them
    host->StartRoutine(stopper(host, &victim));
    victim = host->StartRoutine(counts(&later));
    Tick();
    // Both routines wait for the same frame and the stopper comes first. The victim was due later
    // in that same pass and must not take even one more step.
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(victim.IsRunning());
    Tick();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AwaitingChildRoutinesAndHandles) {
    std::vector<int> order;
    auto child = [](std::vector<int>* out) -> Routine {
        out->push_back(1);
        co_await NextFrame{};
        out->push_back(2);
    };
    // The child lambda is captured in the parent lambda object and not in the coroutine frame, so
    // this object has to live until the routine ends.
    auto parent = [child](std::vector<int>* out) -> Routine {
        co_await child(out);
        out->push_back(3);
        co_await child(out);  // a child may end at once too
        out->push_back(4);
    };
    RoutineHandle p = host->StartRoutine(parent(&order));
    EXPECT_EQ(order, std::vector<int>{1});
    Tick();
    // In one tick the first child writes 2 and ends, the parent goes on to write 3, and the second
    // child runs to its first wait and writes 1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
    Tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 4}));
    EXPECT_FALSE(p.IsRunning());

    // Stopping the parent stops the child it waits on.
    int n = 0;
    auto waitsForever = [](int* c) -> Routine { co_await CountFrames(c); };
    RoutineHandle w = host->StartRoutine(waitsForever(&n));
    host->StopRoutine(w);
    Tick();
    // The 1 comes from the child's first step when the parent started. A child that outlived its
    // parent would have made it 2 in the tick.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(world.Routines().Count(), 0u);

    // Waiting on a handle.
    int done = 0;
    RoutineHandle timer = host->StartRoutine(AfterSeconds(0.1f, &done));
    auto waiter = [](RoutineHandle t, int* d) -> Routine {
        co_await t;
        *d += 10;
    };
    host->StartRoutine(waiter(timer, &done));
    // Six ticks of 1/60 reach the 0.1 seconds, and the seventh leaves room for a waiter that
    // resumes a frame after the timer.
    for (int i = 0; i < 7; ++i) Tick();
    // The timer adds 1 and the waiter 10, so 11 means that each went on exactly once.
    EXPECT_EQ(done, 11);
}

// A routine cannot be destroyed while its own code is running. The stop takes effect when it next
// suspends, so the second increment is never reached.
TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    int after = 0;
    auto selfStop = [](Host* h, int* a) -> Routine {
        h->StopAllRoutines();
        ++*a;  // the rest of this step still runs
        co_await NextFrame{};
        ++*a;
    };
    host->StartRoutine(selfStop(host, &after));
    Tick();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithAnError) {
    CaptureLog log;
    auto throws = []() -> Routine {
        // Waiting first makes the exception come out inside Tick instead of StartRoutine. Tick
        // must return normally, with the error in the log.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    host->StartRoutine(throws());
    Tick();
    EXPECT_EQ(world.Routines().Count(), 0u);
    EXPECT_EQ(log.Count("routine ended by an exception: boom"), 1);
}

namespace routine_frames {

// Where a routine reaches the wait under test. All in frame 3 but the first: code run between
// frames 2 and 3 counts as frame 2, whose end has passed.
enum class Reach { BetweenFrames, FixedStep, Update, AfterNextFrame, AfterSeconds, AfterCondition, EndOfFrame };

// Frames count from 0, so -1 can only mean that the routine never got to that point.
struct Record {
    std::int64_t reached = -1;
    std::int64_t resumed = -1;
};

// Runs its callback from OnUpdate, the one place in the table that a routine cannot get to by a
// wait. The callback stays empty for the other places, hence the check before the call.
struct Starter : Component {
    std::function<void()> atFrame3;
    void OnUpdate() override {
        if (Time::FrameCount() == 3 && atFrame3) atFrame3();
    }
};

using WaitBody = Routine (*)(Component*, Record*);

Routine EndsAtEndOfFrame() { co_await WaitForEndOfFrame{}; }

// Notes the frame on both sides of a wait. The wait is a template parameter moved into co_await,
// so the same body serves for wait objects, child routines and handles.
template <class Wait>
Routine Await(Record* r, Wait wait) {
    r->reached = Time::FrameCount();
    co_await std::move(wait);
    r->resumed = Time::FrameCount();
}

// Brings a routine to the given place in frame 3 by waiting there, then awaits the body as a
// child. BetweenFrames needs no wait because Play starts this routine between two ticks, and Play
// does not use Drive for Update.
Routine Drive(Reach reach, WaitBody body, Component* host, Record* r) {
    switch (reach) {
        case Reach::FixedStep:
            co_await WaitForFixedUpdate{};
            break;
        case Reach::AfterNextFrame:
            co_await NextFrame{};
            break;
        case Reach::AfterSeconds:
            co_await WaitForSeconds(1.0f / 60.0f);
            break;
        case Reach::AfterCondition:
            co_await WaitUntil([] { return true; });
            break;
        case Reach::EndOfFrame:
            co_await WaitForEndOfFrame{};
            break;
        case Reach::BetweenFrames:
        case Reach::Update:
            break;
    }
    co_await body(host, r);
}

/// The frame in which `body`'s wait resumes when reached at `reach`, at 60 frames a second.
Record Play(Reach reach, WaitBody body) {
    World world;
    world.SetFixedDeltaTime(1.0f / 60.0f);  // one physics step a frame
    auto* starter = world.CreateObject("Starter").AddComponent<Starter>();
    Record r;
    // These are frames 0, 1 and 2, so a routine started after the loop starts between frames 2 and
    // 3.
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    if (reach == Reach::Update)
        starter->atFrame3 = [&] { starter->StartRoutine(body(starter, &r)); };
    else
        starter->StartRoutine(Drive(reach, body, starter, &r));
    // Runs frames 3 to 8. The latest resume expected is in frame 4, so a wait that has not ended
    // by then leaves -1 or a wrong frame in the record.
    for (int i = 0; i < 6; ++i) world.Tick(1.0f / 60.0f);
    return r;
}

}  // namespace routine_frames

TEST(RoutineFrames, EveryWaitButEndOfFrameResumesInALaterFrame) {
    using namespace routine_frames;
    struct ReachCase {
        const char* name;
        Reach reach;
        std::int64_t frame;  // the frame the wait counts as reached in
        bool endPassed;      // whether that frame's end-of-frame phase has run
    };
    const ReachCase reaches[] = {
        {"between frames", Reach::BetweenFrames, 2, true},
        {"in a physics step", Reach::FixedStep, 3, false},
        {"in OnUpdate", Reach::Update, 3, false},
        {"resumed from a next-frame wait", Reach::AfterNextFrame, 3, false},
        {"resumed from a timed wait", Reach::AfterSeconds, 3, false},
        {"resumed from a condition", Reach::AfterCondition, 3, false},
        {"at the end of the frame", Reach::EndOfFrame, 3, true},
    };
    struct WaitCase {
        const char* name;
        WaitBody body;
        bool endOfFrame;  // resumes at the end of the frame it was reached in, if that is still to come
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer WaitBody.
    const WaitCase waits[] = {
        {"NextFrame", [](Component*, Record* r) { return Await(r, NextFrame{}); }, false},
        {"WaitForSeconds(0)", [](Component*, Record* r) { return Await(r, WaitForSeconds(0.0f)); }, false},
        {"WaitForSeconds(1e-7)", [](Component*, Record* r) { return Await(r, WaitForSeconds(1e-7f)); }, false},
        {"WaitForSeconds(1/60)", [](Component*, Record* r) { return Await(r, WaitForSeconds(1.0f / 60.0f)); }, false},
        {"WaitUntil(true)", [](Component*, Record* r) { return Await(r, WaitUntil([] { return true; })); }, false},
        {"WaitWhile(false)", [](Component*, Record* r) { return Await(r, WaitWhile([] { return false; })); }, false},
        {"WaitForFixedUpdate", [](Component*, Record* r) { return Await(r, WaitForFixedUpdate{}); }, false},
        {"a child ending at the end of the frame", [](Component*, Record* r) { return Await(r, EndsAtEndOfFrame()); },
         false},
        {"a handle ending at the end of the frame",
         [](Component* c, Record* r) { return Await(r, c->StartRoutine(EndsAtEndOfFrame())); }, false},
        {"WaitForEndOfFrame", [](Component*, Record* r) { return Await(r, WaitForEndOfFrame{}); }, true},
    };
    // Seven places and ten waits give 70 runs, each in a world of its own, so no routine or frame
    // count carries over.
    for (const ReachCase& at : reaches) {
        for (const WaitCase& w : waits) {
            const Record r = Play(at.reach, w.body);
            // WaitForEndOfFrame reached in OnUpdate of frame 3 resumes in frame 3, but reached at
            // the end of frame 3 it resumes in frame 4. A parent that began waiting on a child in
            // frame 3 resumes in frame 4, even if the child ended in frame 3.
            const std::int64_t expected = w.endOfFrame && !at.endPassed ? at.frame : at.frame + 1;
            EXPECT_EQ(r.reached, at.frame) << w.name << " reached " << at.name;
            EXPECT_EQ(r.resumed, expected) << w.name << " reached " << at.name;
        }
    }
}
namespace routine_next_frame_test {

using namespace platform;

// Records the frame of each step, starting with the one that runs inside StartRoutine.
Routine StepEachFrame(std::vector<std::int64_t>* frames) {
    for (;;) {
        frames->push_back(World::Current().FrameCount());
        co_await NextFrame{};
    }
}

// Wherever in a frame a routine starts, its next step comes in the next frame's routine phase.
TEST(RoutineNextFrame, ResumesInTheNextFrameWhereverItWaited) {
    struct Starter : Component {
        std::vector<std::int64_t>* frames = nullptr;
        void OnUpdate() override {
            // The exchange clears the pointer as it passes it on, so later updates start no second
            // routine.
            if (frames) StartRoutine(StepEachFrame(std::exchange(frames, nullptr)));
        }
    };
    World world;
    std::vector<std::int64_t> fromUpdate, betweenFrames;
    world.Tick(0.1f);  // frame 0
    world.CreateObject("Starter").AddComponent<Starter>()->frames = &fromUpdate;
    struct Host : Component {};
    world.CreateObject("Host").AddComponent<Host>()->StartRoutine(StepEachFrame(&betweenFrames));
    for (int i = 0; i < 3; ++i) world.Tick(0.1f);  // frames 1 to 3
    EXPECT_EQ(fromUpdate, (std::vector<std::int64_t>{1, 2, 3})) << "started in the update of frame 1";
    // The first 1 is the step taken at the start: after frame 0 the world's count already reads 1.
    // The second 1 is the resume in frame 1 itself.
    EXPECT_EQ(betweenFrames, (std::vector<std::int64_t>{1, 1, 2, 3})) << "started after frame 0";
}

}  // namespace routine_next_frame_test
