/*
 * Checks the core building blocks through GoogleTest: events and their connections, object
 * references, random numbers, rotations and transforms. The event tests change an event's handlers
 * while it is raising and log each call as text, so one string comparison covers both which
 * handlers ran and in what order. The reference tests destroy the target first and then look at
 * what the reference reports. The rotation tests fix the sign and order of the Euler angles, which
 * the round-trip and pose tests then rely on.
 */
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

TEST(Event, HandlersMaySubscribeAndUnsubscribeDuringARaise) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference, and filled in only
    // after the second subscription. This works because the handler reads it during the raise.
    Connection second;
    Connection first = e.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Disconnect();  // removed before its turn: not called
        // The returned connection is dropped, yet the handler stays subscribed, as "late 2" shows
        // below. Being added during raise 1, it gets its first call in raise 2.
        e.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    // Without this, raise 2 would run the first handler again, logging "first 2" and adding
    // another late handler.
    first.Disconnect();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "late 2"}));
    // Both named handlers are disconnected by now, which leaves the single late one added in raise
    // 1.
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

namespace core_test {

enum class RaiseChange {
    SubscribeMany,
    UnsubscribeSelf,
    UnsubscribeEarlier,
    UnsubscribeLater,
    Clear,
    ClearAndSubscribe,
};

// What handler "b" reaches while it runs; it captures only a pointer to this, so its std::function
// keeps it inline, inside the event's handler array.
struct RaiseScene {
    Event<int> e;
    std::string calls;
    Connection a, b, c;
    RaiseChange change{};
    bool changed = false;

    // Called from inside handler "b", so "a" has already run and "c" is still waiting when the
    // event is altered.
    void Change() {
        switch (change) {
            case RaiseChange::SubscribeMany:
                // Enough to make the handler array grow while "b" runs.
                for (int i = 0; i < 8; ++i) e.Subscribe([this](int) { calls += 'd'; });
                break;
            case RaiseChange::UnsubscribeSelf:
                b.Disconnect();
                break;
            case RaiseChange::UnsubscribeEarlier:
                a.Disconnect();
                break;
            case RaiseChange::UnsubscribeLater:
                c.Disconnect();
                break;
            case RaiseChange::Clear:
                e.Clear();
                break;
            case RaiseChange::ClearAndSubscribe:
                e.Clear();
                e.Subscribe([this](int) { calls += 'd'; });
                break;
        }
    }
};

}  // namespace core_test

TEST(Event, HandlerChangingTheEventItIsHandling) {
    using core_test::RaiseChange;
    // The two strings list the handlers expected to run in each raise, in call order, one letter
    // per call.
    struct Case {
        const char* name;
        RaiseChange change;
        const char* firstRaise;
        const char* secondRaise;
    };
    // In the clearing case, "a" runs, "b" empties the event and still finishes by adding its own
    // letter, and "c" is skipped, giving "ab" and then nothing. With eight handlers added, raise 1
    // stays "abc" and raise 2 appends eight d's.
    const Case cases[] = {
        {"subscribes: from the next raise on", RaiseChange::SubscribeMany, "abc", "abcdddddddd"},
        {"unsubscribes itself", RaiseChange::UnsubscribeSelf, "abc", "ac"},
        {"unsubscribes one already called", RaiseChange::UnsubscribeEarlier, "abc", "bc"},
        {"unsubscribes one not called yet", RaiseChange::UnsubscribeLater, "ab", "ab"},
        {"clears", RaiseChange::Clear, "ab", ""},
        {"clears and subscribes", RaiseChange::ClearAndSubscribe, "ab", "d"},
    };
    for (const Case& k : cases) {
        core_test::RaiseScene scene;
        scene.change = k.change;
        auto* s = &scene;
        scene.a = scene.e.Subscribe([s](int) { s->calls += 'a'; });
        scene.b = scene.e.Subscribe([s](int) {
            // The change is made in the first raise only, so the second one shows its lasting
            // effect and adds no more handlers.
            if (!s->changed) {
                s->changed = true;
                s->Change();
            }
            s->calls += 'b';  // reads its own capture after the change
        });
        scene.c = scene.e.Subscribe([s](int) { s->calls += 'c'; });
        scene.e.Raise(1);
        EXPECT_EQ(scene.calls, k.firstRaise) << k.name;
        // Emptied so that the second expectation covers the second raise alone.
        scene.calls.clear();
        scene.e.Raise(2);
        EXPECT_EQ(scene.calls, k.secondRaise) << k.name;
    }
}

TEST(Event, RaisingWithNoSubscribersAndOutlivingConnections) {
    Connection c;
    {
        Event<> e;
        e.Raise();
        c = e.Subscribe([] {});
        EXPECT_TRUE(c.IsConnected());
    }
    EXPECT_FALSE(c.IsConnected());
    c.Disconnect();  // the event is gone: nothing to do, nothing to crash
    Event<> e2;
    int n = 0;
    {
        // Leaving this scope disconnects the handler, so the raise after it does not count and n
        // stays at 1.
        ScopedConnection scoped = e2.Subscribe([&] { ++n; });
        e2.Raise();
    }
    e2.Raise();
    EXPECT_EQ(n, 1);
}

TEST(Ref, ReadsEmptyOnceTargetIsGoneEvenIfTheSlotIsReused) {
    struct Thing : Object {};
    auto a = std::make_unique<Thing>();
    Ref<Thing> ra = a.get();
    EXPECT_EQ(ra.Get(), a.get());
    a.reset();
    EXPECT_FALSE(ra);
    // The old reference must stay empty even if the new object takes over the slot, which is why
    // it is checked again after this allocation.
    auto b = std::make_unique<Thing>();  // likely reuses the slot with a new generation
    EXPECT_FALSE(ra);
    EXPECT_TRUE(Ref<Thing>(b.get()));
    EXPECT_FALSE(Ref<Thing>());
}

TEST(RefDeathTest, DereferencingAStaleOrEmptyRefAborts) {
#ifdef NDEBUG
    GTEST_SKIP() << "Ref dereferences are checked in debug builds only";
#else
    // In this style the child process runs the test again from the start up to the death
    // statement, instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Thing : Object {
        int value = 7;
    };
    auto thing = std::make_unique<Thing>();
    Ref<Thing> stale = thing.get();
    // Shows that the reference works while its target lives, so the deaths below come from the
    // target being destroyed.
    EXPECT_EQ(stale->value, 7);
    thing.reset();
    EXPECT_DEATH((void)stale->value, "Ref dereferenced after its target was destroyed");
    EXPECT_DEATH((void)(*stale).value, "Ref dereferenced after its target was destroyed");
    Ref<Thing> empty;
    EXPECT_DEATH((void)empty->value, "empty Ref dereferenced");
#endif
}

TEST(Random, SeededSequenceRepeatsAndRangesHoldTheirBounds) {
    Random::Seed(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Next());
    // Reseeding with the same value must restart the sequence, so the next five draws equal the
    // stored ones.
    Random::Seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Next(), first[static_cast<std::size_t>(i)]);

    std::map<int, int> seen;
    // Indexing the map creates an entry only for values actually drawn, so its size is the number
    // of distinct results.
    for (int i = 0; i < 3000; ++i) seen[Random::Range(0, 3)]++;
    EXPECT_EQ(seen.size(), 3u);  // 0, 1, 2 and never 3
    EXPECT_EQ(seen.count(3), 0u);
    // An even spread gives about 1000 draws per value. The bound of 800 leaves wide room for
    // chance but catches a clear bias.
    for (auto& [value, count] : seen) EXPECT_GT(count, 800) << value;
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The upper bound is excluded for integers, so -3 is the only possible result here.
    EXPECT_EQ(Random::Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        // The float overload is allowed to return its upper bound, unlike the integer one.
        EXPECT_LE(f, 2.0f);
    }
}

namespace {
void ExpectVecNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, PositiveAnglesTurnTheDocumentedWay) {
    // About y: +z toward +x (clockwise seen from above); about x: +y toward +z; about z: +x toward +y.
    ExpectVecNear(Transform::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectVecNear(Transform::EulerToQuat({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
    ExpectVecNear(Transform::EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // z first, then x, then y: roll 90 then yaw 90 sends +x to +y, not to -z.
    ExpectVecNear(Transform::EulerToQuat({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Pitch runs first and sends +y to +z, then yaw sends +z to +x. In the opposite order yaw
    // would leave +y alone and the result would be +z.
    ExpectVecNear(Transform::EulerToQuat({90, 90, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
}

TEST(Rotation, EulerRoundTripsInTheRangeZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Inputs outside the range come back wrapped by a full turn: -90 as 270, -30 as 330 and 450 as
    // 90.
    for (Case c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{0, -90, 0}, {0, 270, 0}}, Case{{10, 20, 30}, {10, 20, 30}},
                   Case{{-30, 200, 45}, {330, 200, 45}}, Case{{0, 450, 0}, {0, 90, 0}}}) {
        glm::vec3 e = Transform::QuatToEuler(Transform::EulerToQuat(c.in));
        // The tolerance is looser because these are degrees, not components of a unit vector.
        ExpectVecNear(e, c.out, 1e-2f);
    }
    // Straight down: the angles fold, but the rotation is the same.
    glm::quat q = Transform::EulerToQuat({90, 30, 20});
    glm::quat back = Transform::EulerToQuat(Transform::QuatToEuler(q));
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1,
    // hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f);
}

// Exactly the identity, bit for bit: any other value in any of the ten numbers, a negative zero
// included, is not.
TEST(Transform, ExactIdentityPoseIsBitForBit) {
    World world;
    Transform& t = world.CreateObject("Pose").GetTransform();
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::quat rotation;  // w, x, y, z
        glm::vec3 scale;
        bool exact;
    };
    // Negative zero compares equal to zero under ==, so those two rows would fail if the check
    // used ordinary float comparison.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}, true},
        {"moved", {0, 0, 0.5f}, {1, 0, 0, 0}, {1, 1, 1}, false},
        {"negative zero", {-0.0f, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}, false},
        {"turned", {0, 0, 0}, Transform::EulerToQuat({0, 90, 0}), {1, 1, 1}, false},
        {"no turn, negative zero", {0, 0, 0}, {1, 0, -0.0f, 0}, {1, 1, 1}, false},
        {"scaled", {0, 0, 0}, {1, 0, 0, 0}, {1, 2, 1}, false},
        {"flat", {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three parts are set for every case, so nothing carries over from the case before on
        // the shared transform.
        t.SetLocalPosition(c.position);
        t.SetLocalRotation(c.rotation);
        t.SetLocalScale(c.scale);
        EXPECT_EQ(t.HasExactIdentityPose(), c.exact);
    }
}
