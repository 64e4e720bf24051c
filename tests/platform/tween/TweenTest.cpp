/*
 * Drives tweens by ticking a World by hand with fixed frame lengths, then compares the written
 * values, callback counts and handle states with numbers worked out in advance. A tween is created
 * through a Do function, starts in the current frame without being advanced, moves on in later
 * frames and ends by completing, by being killed or with its target. Sequences take tweens in and
 * play them on their own time line. Most tests share a fixture with one object and one component
 * whose fields the tweens write. The last parts cover eases, curves and the small callable type.
 */
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SmallFunction.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenScheduler.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A one-second tween needs 60 of these after the frame it was made in. The sum is not exact in
// binary, so values taken midway are compared with a tolerance.
constexpr float kFrame = 1.0f / 60.0f;
// A frame length whose sums are exact in binary, for checks at precise times.
constexpr float kQuarter = 0.25f;

// Serves both as the target that owns the tweens and as the memory they write. The tweens get raw
// pointers to these fields, so the component must not go away unnoticed while one runs.
struct Holder : Component {
    float value = 0.0f;
    float alpha = 1.0f;
    glm::vec4 color{0.0f};
};

// The callbacks keep a reference to this, so it has to outlive the tween that counts into it.
struct Counts {
    int updates = 0;
    int completes = 0;
    int kills = 0;
};

// Takes the handle type as a parameter so that a Sequence comes back as a Sequence and can be
// chained further. It sets all three callbacks, and a later call to one of the setters replaces
// the one given here.
template <class H>
H Count(H tween, Counts& c) {
    return tween.OnUpdate([&c] { ++c.updates; }).OnComplete([&c] { ++c.completes; }).OnKill([&c] { ++c.kills; });
}

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public ::testing::Test {
protected:
    // The first tick after a tween is made only starts it, so tests that begin with a new tween
    // run one frame more than its play time needs, often written as 1 + n.
    void Run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }

    // Members are initialized in this order and each of the following ones depends on an earlier
    // one. The world must therefore stay first, which also makes it the last to be destroyed.
    World world;
    SceneObject& object = world.CreateObject("box");
    Transform& transform = object.GetTransform();
    Holder& holder = *object.AddComponent<Holder>();
};

// Values over time ---------------------------------------------------------------------------------

TEST_F(TweenTest, MoveIsHalfwayAtHalfTimeForLinearAndForTheDefaultOutQuad) {
    struct Case {
        const char* name;
        bool linear;
        glm::vec3 half;
    };
    // OutQuad at half time is 1 - 0.5² = 0.75, so x reaches 7.5 of 10 and z goes from -4 by 0.75 *
    // 8 to 2. The axis with equal start and end stays at 2.
    const Case cases[] = {
        {"Linear", true, {5.0f, 2.0f, 0.0f}},
        {"default OutQuad", false, {7.5f, 2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = world.CreateObject(c.name).GetTransform();
        t.SetPosition({0.0f, 2.0f, -4.0f});
        Tween tween = DoMove(t, {10.0f, 2.0f, 4.0f}, 1.0f);
        if (c.linear) tween.SetEase(Ease::Linear);
        world.Tick(kFrame);
        ExpectVec(t.Position(), {0.0f, 2.0f, -4.0f});  // the frame it was made in does not move it
        Run(30);
        ExpectVec(t.Position(), c.half);
        EXPECT_NEAR(tween.Elapsed(), 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(tween.Duration(), 1.0f);
    }
}

TEST_F(TweenTest, EndsInFrameSixtyWithTheExactEndValueAndOneOnComplete) {
    holder.value = 0.1f;
    Counts n;
    std::int64_t completedIn = -1;
    Tween tween = Count(DoFloat(holder, &holder.value, 0.7f, 1.0f), n);
    // Replaces the OnComplete set by Count, so this one has to raise the counter itself. The
    // handle must still be valid inside the callback, and the value already final.
    tween.OnComplete([&] {
        ++n.completes;
        completedIn = Time::FrameCount();
        EXPECT_TRUE(tween.IsComplete());
        EXPECT_EQ(holder.value, 0.7f) << "the end value is written before OnComplete";
    });
    Run(60);  // frames 0..59
    // Frame 0 does not advance the tween, so 59 steps have been played and one is left.
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(n.completes, 0);
    EXPECT_NE(holder.value, 0.7f);

    Run(1);
    EXPECT_EQ(completedIn, 60);
    // Compared exactly: the end value has to be written as given and not computed as start plus
    // change, which could miss 0.7 by a rounding error.
    EXPECT_EQ(holder.value, 0.7f);
    // One update for each advancing frame, 1 to 60, with the last one included. OnKill also runs
    // on a normal end.
    EXPECT_EQ(n.updates, 60);
    EXPECT_EQ(n.kills, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(tween.IsComplete()) << "a finished tween is gone";
    EXPECT_EQ(Tweens::Count(), 0);

    // A finished tween must let go of the field, so a value written afterwards stays.
    holder.value = 3.0f;
    Run(30);
    EXPECT_EQ(n.completes, 1);
    EXPECT_EQ(holder.value, 3.0f);
}

TEST(TweenTiming, ATweenStartedDuringAFrameIsFirstAdvancedByTheNextOne) {
    // Before the tween phase (input) and after it (render): both count as frame 5.
    for (Phase phase : {Phase::Input, Phase::Render}) {
        SCOPED_TRACE(static_cast<int>(phase));
        World world;
        auto* holder = world.CreateObject("h").AddComponent<Holder>();
        std::int64_t completedIn = -1;
        // The hook runs in each frame, hence the test for frame 5. The tween lasts 60 frames and
        // is first advanced in frame 6, so it completes in frame 65 for both phases.
        world.AddPhaseHook(phase, [&] {
            if (Time::FrameCount() == 5)
                DoFloat(*holder, &holder->value, 1.0f, 1.0f).OnComplete([&] { completedIn = Time::FrameCount(); });
        });
        for (int i = 0; i < 6; ++i) world.Tick(kFrame);  // frames 0..5
        // The Input case matters here: the tween phase still comes later in frame 5, and the new
        // tween must be passed over in it.
        EXPECT_EQ(holder->value, 0.0f);
        for (int i = 0; i < 70; ++i) world.Tick(kFrame);
        EXPECT_EQ(completedIn, 65);
    }
}

TEST(TweenTiming, TweensAreTheWorldsSystemAdvancedAfterTheRoutinesAndBeforeTheAnimators) {
    World world;
    EXPECT_EQ(world.FindSystem<TweenScheduler>(), nullptr) << "no scheduler before the first tween";
    auto* holder = world.CreateObject("h").AddComponent<Holder>();
    std::vector<std::string> order;
    struct Updates : Component {
        std::vector<std::string>* out = nullptr;
        void OnUpdate() override { out->push_back("update"); }
    };
    holder->GetObject().AddComponent<Updates>()->out = &order;
    // The vector comes in as a parameter and not as a capture. The lambda object is gone after
    // this statement, and a coroutine's captures would go with it, while its parameters are copied
    // into the coroutine frame.
    holder->StartRoutine([](std::vector<std::string>* out) -> Routine {
        for (;;) {
            co_await NextFrame{};
            out->push_back("routine");
        }
    }(&order));
    world.AddPhaseHook(Phase::Animators, [&] { order.push_back("animators"); });
    DoFloat(*holder, &holder->value, 1.0f, 1.0f).OnUpdate([&] { order.push_back("tween"); });
    ASSERT_NE(world.FindSystem<TweenScheduler>(), nullptr);
    EXPECT_EQ(TweenScheduler::Current(), world.FindSystem<TweenScheduler>());
    world.Tick(kFrame);
    // The first tick is a warm-up in which the tween is not yet advanced, so its entries are
    // dropped and the order is taken from the second.
    order.clear();
    world.Tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "routine", "tween", "animators"}));
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValueWhenPlayBegins) {
    Counts n;
    // The start position is not read when the tween is made. Moved to x = 4 during the delay, the
    // object goes from 4 to 10 and stands at 4 + 6 * 0.5 = 7 after half a second of play.
    Tween tween = Count(DoMove(transform, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f), n);
    Run(2, kQuarter);  // made, then 0.25 s into the delay
    EXPECT_EQ(n.updates, 0);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.0f);
    transform.SetPosition({4.0f, 0.0f, 0.0f});  // moved by someone else while waiting
    Run(1, kQuarter);
    ExpectVec(transform.Position(), {4.0f, 0.0f, 0.0f});
    Run(2, kQuarter);
    ExpectVec(transform.Position(), {7.0f, 0.0f, 0.0f});
    // The elapsed time counts play time and leaves out the delay.
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
    Run(2, kQuarter);
    EXPECT_EQ(transform.Position(), glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(n.completes, 1);
}

TEST_F(TweenTest, LoopsPlayByTheirTypeWithOrWithoutAnUpdateCallback) {
    struct Case {
        LoopType type;
        Ease ease;
        std::vector<float> values;  // after each quarter second of three 1 s loops
    };
    // At a whole second, Restart already shows the start of the next loop, so it reads 0 at 1 s
    // and 2 s but 10 at the very end. Incremental adds 10 per loop. OutQuad after a quarter is 1 -
    // 0.75² = 0.4375, which gives 4.375.
    const Case cases[] = {
        {LoopType::Restart, Ease::Linear, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Yoyo, Ease::Linear, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Incremental, Ease::Linear, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 22.5f, 25, 27.5f, 30}},
        {LoopType::Restart,
         Ease::OutQuad,
         {4.375f, 7.5f, 9.375f, 0, 4.375f, 7.5f, 9.375f, 0, 4.375f, 7.5f, 9.375f, 10}},
    };
    // A tween with an OnUpdate takes the general path through the scheduler; one without may not.
    for (bool withUpdate : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " " << EaseName(c.ease)
                                              << (withUpdate ? " with OnUpdate" : ""));
            holder.value = 0.0f;
            int completes = 0, updates = 0;
            Tween tween = DoFloat(holder, &holder.value, 10.0f, 1.0f).SetEase(c.ease).SetLoops(3, c.type);
            tween.OnComplete([&] { ++completes; });
            if (withUpdate) tween.OnUpdate([&] { ++updates; });
            EXPECT_FLOAT_EQ(tween.Duration(), 3.0f);
            // The starting frame, after which each tick adds a quarter second and matches one
            // entry of the table.
            Run(1, kQuarter);
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                Run(1, kQuarter);
                EXPECT_FLOAT_EQ(holder.value, c.values[i]) << "after " << (i + 1) * 0.25 << " s";
                // The tween has to stay active up to the twelfth step and be gone right after it.
                EXPECT_EQ(tween.IsActive(), i + 1 < c.values.size());
            }
            EXPECT_EQ(completes, 1);
            EXPECT_EQ(updates, withUpdate ? 12 : 0);
        }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    Counts n;
    Tween tween =
        Count(DoFloat(holder, &holder.value, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo), n);
    // Passing false leaves the loops out of the duration and, further down, out of the elapsed
    // time.
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(tween.Duration(false), 1.0f);
    // 101 is odd, so this loop runs from 10 down to 0, and 0.25 s into it the value is 10 - 2.5 =
    // 7.5. The many loops also show that the position within a loop does not drift here.
    Run(1 + 405, kQuarter);  // 101.25 s: loop 101 (counted from 0) plays backwards
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_FLOAT_EQ(holder.value, 7.5f);
    EXPECT_FLOAT_EQ(tween.Elapsed(false), 0.25f);

    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(n.kills, 1);
    EXPECT_EQ(n.completes, 0);
    Run(4, kQuarter);
    EXPECT_FLOAT_EQ(holder.value, 7.5f);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, KillCompleteJumpsToTheEndWhilePlainKillLeavesTheValue) {
    // Values run from 2 to 10, so two quarters give 6. Completing jumps to where the last loop
    // ends, which for a yoyo of two loops is the start value 2. A tween killed before its first
    // tick still gets its end value when asked to complete.
    struct Case {
        const char* name;
        bool complete;
        int loops;
        LoopType type;
        int quarters;  // played before the kill
        float expected;
        int completes;
    };
    const Case cases[] = {
        {"kill", false, 1, LoopType::Restart, 2, 6.0f, 0},
        {"kill and complete", true, 1, LoopType::Restart, 2, 10.0f, 1},
        {"complete a yoyo: back at its start", true, 2, LoopType::Yoyo, 2, 2.0f, 1},
        {"complete before it started", true, 1, LoopType::Restart, 0, 10.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder.value = 2.0f;
        Counts n;
        Tween tween =
            Count(DoFloat(holder, &holder.value, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type), n);
        // With no quarters not even the starting frame is run, so the kill hits a tween that has
        // not been ticked at all.
        Run(c.quarters ? 1 + c.quarters : 0, kQuarter);
        tween.Kill(c.complete);
        EXPECT_FLOAT_EQ(holder.value, c.expected);
        EXPECT_EQ(n.completes, c.completes);
        // A kill with completion runs both callbacks, once each.
        EXPECT_EQ(n.kills, 1);

        // The handle is stale now: nothing reaches the tween or its callbacks again.
        tween.Complete();
        tween.Kill(true);
        tween.Play();
        Run(4, kQuarter);
        EXPECT_FLOAT_EQ(holder.value, c.expected);
        EXPECT_EQ(n.completes, c.completes);
        EXPECT_EQ(n.kills, 1);
    }
}

TEST_F(TweenTest, PausedTweenHoldsStillUntilPlayed) {
    Tween tween = DoFloat(holder, &holder.value, 10.0f, 1.0f).SetEase(Ease::Linear);
    Run(2, kQuarter);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // Two seconds pass while paused, twice the tween's length, and none of it may count. The three
    // quarters after Play are then exactly what is left of the second.
    Run(8, kQuarter);
    EXPECT_FLOAT_EQ(holder.value, 2.5f);
    tween.Play();
    Run(3, kQuarter);
    EXPECT_FLOAT_EQ(holder.value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

// A handle has to tell its own tween from any other one, even if the slot or the world behind it
// has been replaced. Calls through an outdated or empty handle must do nothing.
TEST_F(TweenTest, HandlesNeverReachAnotherTween) {
    Tween fromOldWorld;
    {
        World other;  // the current world while it lives
        fromOldWorld = DoFloat(0.0f, 1.0f, 1.0f, [](float) {});
        EXPECT_TRUE(fromOldWorld.IsActive());
    }
    Tween first = DoFloat(holder, &holder.value, 1.0f, 1.0f);
    first.Kill();
    Tween second = DoFloat(holder, &holder.value, 1.0f, 1.0f);  // may take the freed slot
    // This second kill goes through the outdated handle. If handles were matched by slot alone, it
    // could end the second tween.
    first.Kill();
    fromOldWorld.Kill();
    fromOldWorld.Pause();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(fromOldWorld.IsActive());
    EXPECT_FALSE(Tween().IsActive());
}

// The newest tween's handle is served without a look-up and a lambda is made in the tween's record;
// every way of giving a callback must still reach exactly its tween, replace what it had, and do
// nothing once the tween has ended.
TEST_F(TweenTest, CallbacksReachTheirTweenHoweverTheyAreGiven) {
    // Counts the destruction of live callables. Moving empties alive in the source, so moved-from
    // temporaries are not counted.
    struct Probe {  // not trivially copyable: made in the record through a function
        int* calls;
        int* destroyed;
        std::unique_ptr<int> alive = std::make_unique<int>(1);
        Probe(int* c, int* d) : calls(c), destroyed(d) {}
        Probe(Probe&&) noexcept = default;
        ~Probe() {
            if (alive) ++*destroyed;
        }
        void operator()() const { ++*calls; }
    };
    // Three forms that reach the record differently: a small lambda, an object that can only be
    // moved, and a callback already wrapped in the scheduler's own type.
    enum class Way { Lambda, Probe, Function };
    struct Case {
        const char* name;
        Way way;
        bool newest;  // another tween started after it, or not
    };
    const std::vector<Case> cases = {
        {"lambda on the newest", Way::Lambda, true},     {"lambda on an older one", Way::Lambda, false},
        {"probe on the newest", Way::Probe, true},       {"probe on an older one", Way::Probe, false},
        {"function on the newest", Way::Function, true}, {"function on an older one", Way::Function, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int first = 0, second = 0, destroyed = 0;
        // The handle is taken by value, which is enough because a copy refers to the same tween.
        // All branches return a Tween, as the deduced return type requires.
        auto give = [&](Tween t, int* calls) {
            switch (c.way) {
                case Way::Lambda:
                    return t.OnComplete([calls] { ++*calls; });
                case Way::Probe:
                    return t.OnComplete(Probe(calls, &destroyed));
                case Way::Function:
                    return t.OnComplete(TweenCallback([calls] { ++*calls; }));
            }
            return t;
        };
        Tween tween = DoFloat(holder, &holder.value, 1.0f, 0.5f);
        Tween later;
        // Starting a second tween means the first is no longer the newest, so its handle has to go
        // through the ordinary look-up.
        if (!c.newest) later = DoFloat(holder, &holder.alpha, 0.0f, 0.5f);
        give(tween, &first);
        give(tween, &second);  // replaces the first
        if (c.way == Way::Probe) {
            EXPECT_EQ(destroyed, 1) << "the replaced callback goes at once";
        }
        // One starting frame plus 30 frames for half a second.
        Run(31);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(holder.value, 1.0f);
        EXPECT_FALSE(tween.IsActive());
        if (c.way == Way::Probe) {
            EXPECT_EQ(destroyed, 2) << "and the one it ran with goes with the tween";
        }
        // The tween has ended, so the callback is not stored and is destroyed with its temporary.
        // The same happens after next is created, which brings the count from 2 to 4.
        give(tween, &first);  // ended: nothing to reach
        Tween next = DoFloat(holder, &holder.value, 0.0f, 0.5f);
        give(tween, &first);  // nor once its slot is taken again
        Run(31);
        EXPECT_EQ(first, 0);
        EXPECT_FALSE(next.IsActive());
        if (c.way == Way::Probe) {
            EXPECT_EQ(destroyed, 4) << "the two not taken go with their temporaries";
        }
        later.Kill();
        holder.value = 0.0f;
    }
}

TEST_F(TweenTest, SettingsOnTheNewestTweenOfAWorldThatIsNotCurrentDoNothing) {
    Tween ours = DoFloat(holder, &holder.value, 1.0f, 1.0f);
    int completed = 0;
    {
        World other;  // current while it lives
        // The handle belongs to the fixture's world while other is the current one, so both calls
        // must be ignored. Were they applied late or to another tween, the value at half time
        // would be 0.5 or the callback would be counted.
        ours.SetEase(Ease::Linear).OnComplete([&completed] { ++completed; });
        EXPECT_FALSE(ours.IsActive()) << "handles reach the current world's tweens";
    }
    ASSERT_TRUE(ours.IsActive());
    Run(31);  // half its time
    EXPECT_NEAR(holder.value, 0.75f, 1e-4f) << "still the default out-quad, not linear";
    Run(30);
    EXPECT_EQ(holder.value, 1.0f);
    EXPECT_EQ(completed, 0);
}

// Every kind of tween ------------------------------------------------------------------------------

TEST_F(TweenTest, EveryKindWritesItsPropertyHalfwayAndAtTheEnd) {
    Transform& parent = world.CreateObject("parent").GetTransform();
    parent.SetPosition({100.0f, 0.0f, 0.0f});
    // The parent sits at x = 100, so a world-space move and a local one give different numbers: a
    // goes from 100 to 110 in world space, which is 0 to 10 locally.
    Transform& a = world.CreateObject("a", &parent).GetTransform();
    Transform& b = world.CreateObject("b", &parent).GetTransform();
    Transform& c = world.CreateObject("c").GetTransform();
    c.SetPosition({5.0f, 0.0f, 0.0f});
    holder.color = {0.0f, 0.2f, 0.4f, 1.0f};
    holder.alpha = 1.0f;
    float setterValue = 0.0f;

    DoMove(a, {110.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    DoLocalMove(b, {0.0f, 4.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    DoScale(transform, 3.0f, 1.0f).SetEase(Ease::Linear);
    DoColor(holder, &holder.color, {1.0f, 1.0f, 1.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    DoFade(holder, &holder.alpha, 0.0f, 1.0f).SetEase(Ease::Linear);
    // Relative means the end value is added to the start: 2 + 4 = 6 at the end and 4 halfway. The
    // move of c is relative as well, from (5, 0, 0) to (6, 2, 0).
    DoFloat(2.0f, 4.0f, 1.0f, [&](float v) { setterValue = v; }).SetEase(Ease::Linear).SetRelative();
    DoMove(c, {1.0f, 2.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetRelative();

    // One starting frame and two quarters, so all seven tweens are at half their second.
    Run(3, kQuarter);
    ExpectVec(a.Position(), {105.0f, 0.0f, 0.0f});
    ExpectVec(a.LocalPosition(), {5.0f, 0.0f, 0.0f});
    ExpectVec(b.LocalPosition(), {0.0f, 2.0f, 0.0f});
    ExpectVec(transform.LocalScale(), glm::vec3(2.0f));
    EXPECT_NEAR(holder.color.r, 0.5f, 1e-6f);
    EXPECT_NEAR(holder.color.g, 0.6f, 1e-6f);
    EXPECT_NEAR(holder.color.a, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(holder.alpha, 0.5f);
    EXPECT_FLOAT_EQ(setterValue, 4.0f);  // 2 → 2 + 4
    ExpectVec(c.Position(), {5.5f, 1.0f, 0.0f});

    Run(2, kQuarter);
    // This position is worked out through the parent, hence the tolerance. The values below are
    // written directly and must match exactly.
    ExpectVec(a.Position(), {110.0f, 0.0f, 0.0f});
    EXPECT_EQ(b.LocalPosition(), glm::vec3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(transform.LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(holder.color, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(holder.alpha, 0.0f);
    EXPECT_EQ(setterValue, 6.0f);
    EXPECT_EQ(c.Position(), glm::vec3(6.0f, 2.0f, 0.0f));
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, RotationsTurnTheShortestWayUnlessToldOtherwise) {
    // Both the sine and the cosine of 45 degrees, used for directions midway between two axes.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float startYaw;
        glm::vec3 euler;
        // Fast takes the shorter arc, so 350 to 10 turns by 20 degrees over 0, and 270 is reached
        // as -90. FastBeyond360 keeps the full angle, so 360 is a whole turn that faces backwards,
        // at 180 degrees, when half is done.
        RotateMode mode;
        glm::vec3 halfForward, endForward;
    };
    const Case cases[] = {
        {"350 to 10 passes 0",
         350.0f,
         {0, 10, 0},
         RotateMode::Fast,
         {0, 0, 1},
         {std::sin(glm::radians(10.0f)), 0, std::cos(glm::radians(10.0f))}},
        {"0 to 270 goes back through -45", 0.0f, {0, 270, 0}, RotateMode::Fast, {-s, 0, s}, {-1, 0, 0}},
        {"beyond 360 spins a full turn", 0.0f, {0, 360, 0}, RotateMode::FastBeyond360, {0, 0, -1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = world.CreateObject(c.name).GetTransform();
        t.SetLocalEulerAngles({0.0f, c.startYaw, 0.0f});
        DoLocalRotate(t, c.euler, 1.0f, c.mode).SetEase(Ease::Linear);
        Run(3, kQuarter);
        ExpectVec(t.Forward(), c.halfForward);
        Run(2, kQuarter);
        ExpectVec(t.Forward(), c.endForward);
    }

    Transform& q = world.CreateObject("quaternion").GetTransform();
    // The target can also be given as a quaternion. A quarter turn about y takes the forward axis
    // from +z to +x and is at 45 degrees when half done.
    DoLocalRotate(q, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1.0f).SetEase(Ease::Linear);
    Transform& look = world.CreateObject("look").GetTransform();
    look.SetPosition({1.0f, 0.0f, 1.0f});
    // The look target lies straight along +x from the object, so this turn must match the
    // quaternion one beside it.
    DoLookAt(look, {11.0f, 0.0f, 1.0f}, 1.0f).SetEase(Ease::Linear);
    Run(3, kQuarter);
    ExpectVec(q.Forward(), {s, 0, s});
    ExpectVec(look.Forward(), {s, 0, s});
    Run(2, kQuarter);
    ExpectVec(q.Forward(), {1, 0, 0});
    ExpectVec(look.Forward(), {1, 0, 0});
}

// Killing by target, destroyed targets ------------------------------------------------------------

TEST_F(TweenTest, KillByTargetEndsWhatBelongsToIt) {
    SceneObject& other = world.CreateObject("other");
    DoMove(transform, {1, 0, 0}, 1.0f);
    DoScale(transform, 2.0f, 1.0f);
    // A tween with a setter function has no object to belong to, so it is found by target only
    // after being given one.
    DoFloat(0.0f, 1.0f, 1.0f, [](float) {}).SetTarget(object);
    holder.value = 0.0f;
    DoFloat(holder, &holder.value, 5.0f, 1.0f);  // targets the component, not its object
    Sequence seq = Tweens::Sequence();
    // The two items become part of the sequence and are no longer counted on their own, so the
    // total is three tweens on the object, one on the component and the sequence.
    seq.Append(DoMove(other.GetTransform(), {3, 0, 0}, 1.0f)).Append(DoScale(transform, 4.0f, 1.0f));
    EXPECT_EQ(Tweens::Count(), 5);
    Run(2);

    EXPECT_TRUE(Tweens::IsTweening(object));
    EXPECT_TRUE(Tweens::IsTweening(holder));
    EXPECT_TRUE(Tweens::IsTweening(other));
    // Matching by target reaches into sequences. The scale item is removed from its sequence,
    // which itself stays active with its other item.
    EXPECT_EQ(Tweens::Kill(object), 4) << "three tweens and the scale inside the sequence";
    EXPECT_FALSE(Tweens::IsTweening(object));
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(Tweens::Kill(object), 0);

    // Passing true completes before ending, so the field gets its final value of 5.
    EXPECT_EQ(Tweens::Kill(holder, true), 1);
    EXPECT_EQ(holder.value, 5.0f);
    EXPECT_EQ(Tweens::Count(), 1);
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_FALSE(Tweens::IsTweening(other)) << "killed with its sequence";
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    SceneObject& doomed = world.CreateObject("doomed");
    auto* doomedHolder = doomed.AddComponent<Holder>();
    SceneObject& survivor = world.CreateObject("survivor");
    Counts field, move, inSeq, seq;
    Count(DoFloat(*doomedHolder, &doomedHolder->value, 1.0f, 1.0f), field);
    DoFade(*doomedHolder, &doomedHolder->alpha, 0.0f, 1.0f);  // no callbacks: the scheduler's short path
    Count(DoMove(doomed.GetTransform(), {1, 0, 0}, 1.0f), move);
    Sequence s = Count(Tweens::Sequence(), seq);
    // The scale and the move start together, so destroying the scale's target leaves the sequence
    // with a half-played item beside one that still has to finish.
    s.Append(Count(DoScale(doomed.GetTransform(), 2.0f, 1.0f), inSeq))
        .Join(DoMove(survivor.GetTransform(), {0, 0, 8}, 1.0f));
    Run(30);
    ASSERT_GT(field.updates, 0);
    ASSERT_GT(inSeq.updates, 0);
    // Copies, because the originals are still referenced by the callbacks and would show any call
    // made after the destruction.
    const Counts fieldBefore = field, moveBefore = move, inSeqBefore = inSeq;

    // The tweens are dropped without OnComplete or OnKill, unlike with Kill. The look-up on the
    // next line still uses the component, which is possible because its memory is released later.
    world.DestroyNow(doomed);
    EXPECT_FALSE(Tweens::IsTweening(*doomedHolder));
    // Together with the 30 frames before, this is enough for the survivor's one-second move to
    // end.
    Run(40);  // the memory is released at the end of the first of these frames

    const std::pair<Counts, Counts> afterAndBefore[] = {{field, fieldBefore}, {move, moveBefore}, {inSeq, inSeqBefore}};
    for (const auto& [now, before] : afterAndBefore) {
        EXPECT_EQ(now.updates, before.updates);
        EXPECT_EQ(now.completes, 0);
        EXPECT_EQ(now.kills, 0);
    }
    EXPECT_EQ(survivor.GetTransform().Position(), glm::vec3(0, 0, 8)) << "the rest of the sequence plays on";
    EXPECT_EQ(seq.completes, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

// Callbacks changing the tween set ------------------------------------------------------------------

TEST_F(TweenTest, CallbacksMayStartAndKillTweensTheirOwnIncluded) {
    // The follow-up starts in the frame the first ends in and is first advanced in the next one.
    float chained = 0.0f;
    Tween follow;
    // The first tween ends in frame 2, at 0.5 s. The follow-up is made there and first advanced in
    // frame 3, where a quarter of 4 gives 1.
    DoFloat(holder, &holder.value, 1.0f, 0.5f).OnComplete([&] {
        follow = DoFloat(holder, &chained, 4.0f, 1.0f).SetEase(Ease::Linear);
    });
    // Killing itself from its setter and from OnUpdate: the state the callables capture must
    // outlive the call (the long strings live on the heap, where a premature free shows).
    struct SelfKill {
        Tween tween;
        int calls = 0;
        std::string seen;
    };
    const std::string label = "a label long enough for the heap";
    SelfKill bySetter, byUpdate;
    int selfKills = 0;
    bySetter.tween = DoFloat(0.0f, 1.0f, 1.0f, [k = &bySetter, label](float) {
                         ++k->calls;
                         k->tween.Kill();
                         // Read after the kill on purpose: label and k are captures of the running
                         // callable, so this is where an early release would show.
                         k->seen = label;
                     }).OnKill([&] { ++selfKills; });
    byUpdate.tween = DoFloat(holder, &holder.alpha, 0.0f, 1.0f)
                         .OnUpdate([k = &byUpdate, label] {
                             ++k->calls;
                             k->tween.Kill();
                             EXPECT_FALSE(k->tween.IsActive());
                             k->seen = label;
                         })
                         .OnKill([&] { ++selfKills; });
    // One tween's OnComplete kills everything else that runs.
    Counts victim;
    Count(DoFloat(holder, &holder.color.x, 1.0f, 5.0f), victim);
    int killedByCallback = -1;
    // By then the follow-up, the victim and this tween itself are left, so KillAll returns 3. A
    // tween therefore still counts as alive during its own OnComplete, and killing it there must
    // not run that callback again.
    DoFloat(0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([&] { killedByCallback = Tweens::KillAll(); });

    Run(3, kQuarter);  // made, 0.25, 0.5: the first completes
    EXPECT_TRUE(follow.IsActive());
    EXPECT_EQ(chained, 0.0f);
    EXPECT_EQ(bySetter.calls, 1);
    EXPECT_EQ(byUpdate.calls, 1);
    EXPECT_EQ(selfKills, 2);
    EXPECT_EQ(bySetter.seen, label);
    EXPECT_EQ(byUpdate.seen, label);
    Run(1, kQuarter);
    EXPECT_FLOAT_EQ(chained, 1.0f);

    Run(1, kQuarter);  // 1 s: the killer completes and ends the follow-up, the victim and itself
    EXPECT_EQ(killedByCallback, 3);
    EXPECT_EQ(victim.kills, 1);
    // Killed at 1 s of its 5 s, so it gets OnKill without OnComplete.
    EXPECT_EQ(victim.completes, 0);
    EXPECT_FALSE(follow.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

// Sequences ----------------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlaysItemsAtTheirPositions) {
    holder.alpha = 0.0f;
    std::vector<float> callbackX;
    Counts n;
    Sequence s = Count(Tweens::Sequence(), n);
    // The time line: move and scale from 0 to 1, fade from 0.25 to 0.75, a gap to 1.5, the
    // callback there, then the second move to 2.5. Insert leaves the end at 1, so the gap starts
    // after the move and not after the fade.
    s.Append(DoMove(transform, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Join(DoScale(transform, 2.0f, 1.0f).SetEase(Ease::Linear))
        .Insert(0.25f, DoFade(holder, &holder.alpha, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { callbackX.push_back(transform.Position().x); })
        .Append(DoLocalMove(transform, {10, 5, 0}, 1.0f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    struct Key {
        float time;
        float x, y, scale, alpha;
        std::size_t callbacks;
    };
    // The fade shows how items keep their own time: at 0.5 s it has played 0.25 of its 0.5 s, so
    // alpha is 0.5, while the move is at 5 of 10.
    const Key keys[] = {
        {0.25f, 2.5f, 0.0f, 1.25f, 0.0f, 0}, {0.5f, 5.0f, 0.0f, 1.5f, 0.5f, 0},  {1.0f, 10.0f, 0.0f, 2.0f, 1.0f, 0},
        {1.25f, 10.0f, 0.0f, 2.0f, 1.0f, 0}, {1.5f, 10.0f, 0.0f, 2.0f, 1.0f, 1}, {2.0f, 10.0f, 2.5f, 2.0f, 1.0f, 1},
        {2.5f, 10.0f, 5.0f, 2.0f, 1.0f, 1},
    };
    Run(1, kQuarter);
    float time = 0.0f;
    for (const Key& k : keys) {
        // Quarters add up exactly in binary, so comparing the floats here lands on the key times
        // and not one step beside them.
        while (time < k.time) {
            Run(1, kQuarter);
            time += kQuarter;
        }
        SCOPED_TRACE(k.time);
        ExpectVec(transform.Position(), {k.x, k.y, 0.0f});
        EXPECT_FLOAT_EQ(transform.LocalScale().x, k.scale);
        EXPECT_FLOAT_EQ(holder.alpha, k.alpha);
        EXPECT_EQ(callbackX.size(), k.callbacks);
    }
    // The callback sees x = 10, so it runs after the first move has written its end value.
    EXPECT_EQ(callbackX, std::vector<float>{10.0f});
    EXPECT_EQ(n.completes, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, SequenceCallbacksFireOncePerPassEvenWhenOneFrameJumpsPastThem) {
    struct Case {
        LoopType type;
        std::string order;
        float end;
    };
    // With Restart each pass starts at 0 and runs forwards. With Yoyo the second pass runs back,
    // so b, a and 0 follow in reverse while c, which sits at the turning point, is not repeated.
    const Case cases[] = {
        {LoopType::Restart, "0abc0abcE", 1.0f}, {LoopType::Yoyo, "0abcba0E", 0.0f},  // the turning point is passed once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        holder.value = 0.0f;
        std::string order;
        Sequence s = Tweens::Sequence();
        s.Append(DoFloat(holder, &holder.value, 1.0f, 0.3f))
            .InsertCallback(0.1f, [&] { order += 'a'; })
            .InsertCallback(0.2f, [&] { order += 'b'; })
            .AppendCallback([&] { order += 'c'; })
            .InsertCallback(0.0f, [&] { order += '0'; })  // added last, still runs first
            .SetLoops(2, c.type)
            .OnComplete([&] { order += 'E'; });
        Run(1);
        // Five seconds against a total of 0.6, so both passes are played within one tick and no
        // callback may be lost or doubled.
        Run(1, 5.0f);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(holder.value, c.end);
        Run(3);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(TweenTest, RestartedSequenceStartsOverFromItsFirstValues) {
    // Two moves of one transform: winding back to the start must leave the first one's start value.
    Sequence s = Tweens::Sequence();
    s.Append(DoMove(transform, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(DoMove(transform, {10, 8, 0}, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2);
    // The second move began at (10, 0, 0) and is half done. On rewinding, both items write the
    // same transform, so the earlier item has to be put back last for x to return to 0.
    Run(1 + 6, kQuarter);  // 1.5 s
    ExpectVec(transform.Position(), {10, 4, 0});
    Run(2, kQuarter);  // exactly the start of the second pass
    ExpectVec(transform.Position(), {0, 0, 0});
    Run(1, kQuarter);
    ExpectVec(transform.Position(), {2.5f, 0, 0});
    // This reaches 16 quarters in all, the 4 s that two passes of 2 s take.
    Run(7, kQuarter);
    EXPECT_EQ(transform.Position(), glm::vec3(10, 8, 0));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceInsideASequencePlaysOncePerPassOfTheOuterOne) {
    int innerStarts = 0, innerEnds = 0;
    Sequence inner = Tweens::Sequence();
    inner.Append(DoMove(transform, {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.0f, [&] { ++innerStarts; })
        .AppendCallback([&] { ++innerEnds; });
    Sequence outer = Tweens::Sequence();
    // One pass is 0.5 + 1 + 0.5 = 2 s, so two loops make 4 s. The inner sequence is absorbed,
    // which is why the count below is 1.
    outer.AppendInterval(0.5f).Append(inner).Append(DoScale(transform, 3.0f, 0.5f).SetEase(Ease::Linear)).SetLoops(2);
    EXPECT_FLOAT_EQ(outer.Duration(), 4.0f);
    EXPECT_EQ(Tweens::Count(), 1);

    Run(1 + 4, kQuarter);  // 1 s: half of the inner move
    ExpectVec(transform.Position(), {2, 0, 0});
    // The scale starts at 1.5 s and lasts half a second, so a quarter second into it the value is
    // halfway between 1 and 3.
    Run(3, kQuarter);  // 1.75 s: inner done, the scale half-way
    EXPECT_EQ(innerEnds, 1);
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 2.0f);
    Run(1, 5.0f);  // the second pass in one frame
    // The jump covers the end of the first pass and the whole second one, yet the inner callbacks
    // run once more each.
    EXPECT_EQ(innerStarts, 2);
    EXPECT_EQ(innerEnds, 2);
    EXPECT_EQ(transform.Position(), glm::vec3(4, 0, 0));
    EXPECT_EQ(transform.LocalScale(), glm::vec3(3.0f));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, SequenceRefusesWhatItCannotTake) {
    Sequence s = Tweens::Sequence();
    Tween inside = DoMove(transform, {1, 0, 0}, 1.0f);
    s.Append(inside);
    Tween ended = DoMove(transform, {1, 0, 0}, 1.0f);
    ended.Kill();
    Sequence outer = Tweens::Sequence();
    // The outer sequence now contains s, so appending it to s in the third case would close a
    // circle.
    outer.Append(s);

    struct Case {
        Sequence into;
        Tween tween;
        const char* message;
    };
    const Case cases[] = {
        {Tweens::Sequence(), inside, "already in a sequence"},
        {Tweens::Sequence(), ended, "has ended"},
        {s, outer, "cannot contain itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CaptureLog log;
        // A refusal is logged and not thrown, and it leaves the sequence as it was. The durations
        // checked after the loop would grow if a refused tween had been added.
        c.into.Append(c.tween);
        EXPECT_TRUE(log.Contains(c.message));
    }
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
}

// Easing -------------------------------------------------------------------------------------------

TEST(TweenEase, EveryEaseHasExactEndsAndItsValueAtHalfTime) {
    const float back = 1.70158f;
    // Closed forms at t = 0.5, one per enumerator in order.
    const float half[] = {
        0.5f,  // Linear
        1.0f - std::sqrt(0.5f),
        std::sqrt(0.5f),
        0.5f,  // Sine
        0.25f,
        0.75f,
        0.5f,  // Quad
        0.125f,
        0.875f,
        0.5f,  // Cubic
        0.0625f,
        0.9375f,
        0.5f,  // Quart
        0.03125f,
        0.96875f,
        0.5f,  // Quint
        0.03125f,
        0.96875f,
        0.5f,  // Expo: 2^-5
        1.0f - std::sqrt(0.75f),
        std::sqrt(0.75f),
        0.5f,  // Circ
        (back + 1) / 8 - back / 4,
        1 - (back + 1) / 8 + back / 4,
        0.5f,  // Back
        -1.0f / 64,
        1.0f + 1.0f / 64,
        0.5f,  // Elastic: 2^-5 * sin(pi/6)
        1.0f - 0.765625f,
        0.765625f,
        0.5f,  // Bounce
    };
    // Linear and ten families of three make 31 values. A new enumerator without its value here
    // stops the build instead of shifting the table.
    static_assert(std::size(half) == kEaseCount);
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(ease));
        // The ends are compared exactly so that a tween can stop on its end value, and times
        // outside 0..1 are held at the nearer end.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        // Between the ends an ease may leave 0..1: the In form of Back is about -0.088 at half
        // time. Code that uses eases must not assume values within that range.
        EXPECT_NEAR(Evaluate(ease, 0.5f), half[i], 2e-6f);
    }
    EXPECT_STREQ(EaseName(Ease::OutQuad), "OutQuad");
    // One past the last ease gives a placeholder name and does not read beyond the name table.
    EXPECT_STREQ(EaseName(static_cast<Ease>(kEaseCount)), "?");
}

TEST(TweenEase, OutMirrorsInAndInOutIsPointSymmetric) {
    // Stepping by three relies on the enumerators standing as In, Out, InOut within each family,
    // with Linear before InSine. An ease inserted out of that pattern would pair the wrong
    // functions.
    for (int i = static_cast<int>(Ease::InSine); i < kEaseCount; i += 3) {
        const auto in = static_cast<Ease>(i), out = static_cast<Ease>(i + 1), inOut = static_cast<Ease>(i + 2);
        SCOPED_TRACE(EaseName(in));
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 2e-5f) << t;
            EXPECT_NEAR(Evaluate(inOut, t), 1.0f - Evaluate(inOut, 1.0f - t), 2e-5f) << t;
        }
    }
}

TEST(TweenCurve, HermiteBetweenKeysHeldOutside) {
    const AnimationCurve smooth{{1.0f, 1.0f}, {0.0f, 0.0f}};  // sorted on construction, flat tangents
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);        // 3t² - 2t³
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(smooth.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(smooth.Evaluate(2.0f), 1.0f);

    const AnimationCurve line = AnimationCurve::Linear(0.0f, 1.0f, 2.0f, 5.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 4.0f);

    // The third and fourth numbers are the slopes arriving at and leaving the key. At 0.5 only the
    // first key's leaving slope of 1 adds to the blend, so the result is 0.125 + 1.5 = 1.625.
    AnimationCurve steps{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 1.0f, 0.0f}};
    steps.AddKey({1.0f, 3.0f});
    ASSERT_EQ(steps.Keys().size(), 3u);
    // AddKey puts the key in its place by time, between the two existing ones, and not at the end.
    EXPECT_EQ(steps.Keys()[1].time, 1.0f);
    EXPECT_FLOAT_EQ(steps.Evaluate(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(steps.Evaluate(0.5f), 0.5f * 0.0f + 0.125f * 1.0f + 0.5f * 3.0f);  // h00 a + h10 m + h01 b
    // A curve without keys yields 0 and does not fail.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

TEST_F(TweenTest, CurveEaseSpansTheWholeTweenAndSetsItsEnd) {
    // Up and back down: the curve's keys run from 0 to 2 s, the tween lasts 1 s.
    const AnimationCurve punch{{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}};
    holder.value = 0.0f;
    // The tween's progress is stretched over the curve's own span: 0.25 s maps to curve time 0.5,
    // where the flat-tangent blend is 0.5, so the value is 5.
    Tween tween = DoFloat(holder, &holder.value, 10.0f, 1.0f).SetEase(punch);
    Run(1 + 1, kQuarter);
    EXPECT_FLOAT_EQ(holder.value, 5.0f);
    Run(1, kQuarter);
    EXPECT_FLOAT_EQ(holder.value, 10.0f);
    Run(2, kQuarter);
    // The last key is 0, so the tween ends at 0 times its range. The given end value of 10 must
    // not be written over that on completion.
    EXPECT_EQ(holder.value, 0.0f);
    EXPECT_FALSE(tween.IsActive());
}

// SmallFunction ------------------------------------------------------------------------------------

TEST(TweenSmallFunction, HoldsMoveOnlyCallablesAndDestroysEachOnce) {
    struct Probe {
        int* destroyed;
        std::unique_ptr<int> value;
        // The unique_ptr makes the type move-only and marks the live copy, so destroyed counts
        // objects that still own their value and not the moved-from shells.
        Probe(int* d, int v) : destroyed(d), value(std::make_unique<int>(v)) {}
        Probe(Probe&& o) noexcept = default;
        ~Probe() {
            if (value) ++*destroyed;
        }
        int operator()(int add) const { return *value + add; }
    };
    int destroyed = 0;
    {
        SmallFunction<int(int)> f = Probe(&destroyed, 40);
        EXPECT_EQ(destroyed, 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f(2), 42);
        // Moving hands the callable over and leaves the source empty, without counting as a
        // destruction.
        SmallFunction<int(int)> g = std::move(f);
        EXPECT_FALSE(f);
        EXPECT_EQ(g(1), 41);
        g = [](int x) { return -x; };  // replaces: the probe goes
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(g(3), -3);
        // An emptied function can be filled again. Moving it into g replaces the lambda, and the
        // probe with 7 is then destroyed at the end of the block, giving 2 in all.
        f = Probe(&destroyed, 7);
        g = std::move(f);
        EXPECT_EQ(g(0), 7);
    }
    EXPECT_EQ(destroyed, 2);
    // A null function pointer has to make an empty function, or testing it before a call would not
    // help.
    int (*none)(int) = nullptr;
    EXPECT_FALSE(SmallFunction<int(int)>(none));
    // With 48 bytes for the callable, 16 are left for everything else. Growing the type breaks the
    // build here.
    static_assert(sizeof(SmallFunction<void(), 48>) == 64);
}

TEST(TweenSmallFunction, ASmallCallableCrossesAsWordsAndIsMadeInPlace) {
    using F = SmallFunction<int(int)>;
    const int base = 40;
    const short step = 2;
    auto add = [base, step](int x) { return base + step * x; };  // 8 bytes with padding
    // Both captures are trivially copyable and small, so the lambda can be passed as plain words.
    // A std::function has a destructor that does real work, so its bytes may not simply be copied.
    static_assert(F::kFitsWords<decltype(add)>);
    static_assert(!F::kFitsWords<std::function<int(int)>>);
    F f;
    // The invoker carries the callable's type and the words carry its bytes. Both must come from
    // the same lambda, or the bytes would be read as something else.
    f.AdoptWords(F::InvokerOf<decltype(add)>(), F::WordsOf(add));
    ASSERT_TRUE(f);
    EXPECT_EQ(f(1), 42);
    F g = std::move(f);  // moves like any trivially copyable callable
    EXPECT_EQ(g(3), 46);
    int destroyed = 0;
    struct Counted {
        int* destroyed;
        std::unique_ptr<int> alive = std::make_unique<int>(0);
        explicit Counted(int* d) : destroyed(d) {}
        Counted(Counted&&) noexcept = default;
        ~Counted() {
            if (alive) ++*destroyed;
        }
        int operator()(int x) const { return x; }
    };
    {
        F h;
        // The route for callables that do not fit the words: the object is moved straight into the
        // storage of a still empty function, and is destroyed once when h goes.
        h.EmplaceIntoEmpty(Counted(&destroyed));
        EXPECT_EQ(destroyed, 0) << "moved in, the temporary holds nothing";
        EXPECT_EQ(h(5), 5);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
