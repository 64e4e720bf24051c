/*
 * Checks how colliders and rigidbodies report trigger contact, block motion, follow their
 * transforms, answer raycasts and load from templates. A test builds objects with small factories,
 * moves them by velocity or by transform, ticks a world one or more physics steps, and compares
 * the text lines that a recording component gathered on each side of a pair. Lines carry the frame
 * number, so the tests pin down when an event arrives as well as its order. Hooks on the recorder
 * let a test act from inside a callback, which is how changes made in the middle of delivery are
 * exercised. What such hooks capture has to live as long as the world that can still call them.
 */
#include "flow/base/Waiters.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace physics_test {

// Used both as the world's fixed step and as the frame time passed to Tick, so one Tick(kStep) is
// one frame holding one physics step, and frame numbers in the logs double as step numbers.
constexpr float kStep = 0.02f;

// Writes "<frame> <enter|stay|exit> <other collider's object>" for every trigger callback.
class Recorder : public Component {
public:
    // Grows for the recorder's whole life and is not cleared between steps, so an expected list
    // covers the history since the object was made.
    std::vector<std::string> log;
    // Optional hook that runs inside the callback, while the step's remaining events may still be
    // waiting. It may therefore change the world under the delivery.
    std::function<void(const char* what, Collider& other)> react;
    std::function<void()> deactivated;

protected:
    void OnDeactivate() override {
        // The check is needed because calling an empty std::function throws; most tests leave this
        // hook unset.
        if (deactivated) deactivated();
    }
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other) {
        // The line is stored before the hook runs, so a hook that copies the log, as the one for
        // the leaving hero does, already finds the current event in it.
        log.push_back(fmt::format("{} {} {}", Time::FrameCount(), what, other.Name()));
        if (react) react(what, other);
    }
};

// Makes a collider without a Rigidbody, so it is static and is only heard against something that
// has one. With the default size a zone at the origin covers -1 to 1 on each axis.
SceneObject& Zone(World& world, const char* name, glm::vec3 position, glm::vec3 size = glm::vec3(2.0f),
                  bool trigger = true) {
    auto& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    o.AddComponent<Recorder>();
    return o;
}

// Makes a Rigidbody with a circle, solid unless asked otherwise. No velocity is set, so it stays
// put until a test gives it one or moves its transform. A parent lets a test act on the body
// through its hierarchy.
SceneObject& Body(World& world, const char* name, glm::vec3 position, float radius = 0.5f, bool trigger = false,
                  Transform* parent = nullptr) {
    auto& o = world.CreateObject(name, parent);
    o.GetTransform().SetPosition(position);
    o.AddComponent<Rigidbody>();
    auto* circle = o.AddComponent<CircleCollider>();
    circle->SetRadius(radius);
    circle->SetTrigger(trigger);
    o.AddComponent<Recorder>();
    return o;
}

// Returns the live log, not a copy: a reference kept across steps sees later lines, and dies with
// the object. The object must carry a Recorder, since the pointer is used unchecked.
std::vector<std::string>& LogOf(SceneObject& o) { return o.GetComponent<Recorder>()->log; }

struct PhysicsTest : ::testing::Test {
    World world;
    PhysicsTest() { world.SetFixedDeltaTime(kStep); }
    void Step(int steps = 1) {
        // Separate ticks rather than one long one, so that the frame number advances with each
        // step.
        for (int i = 0; i < steps; ++i) world.Tick(kStep);
    }
};

// The step that first finds the overlap gives only an enter and the step that finds it ended only
// an exit. Three steps inside therefore make one enter and two stays, and both sides must log the
// same frames.
TEST_F(PhysicsTest, EnterOnceThenStayEveryStepThenExitOnce) {
    EXPECT_EQ(PhysicsWorld::Find(world), nullptr) << "no physics before the first collider";
    auto& zone = Zone(world, "Zone", {0, 0, 0});
    auto& hero = Body(world, "Hero", {5, 0, 0});
    ASSERT_NE(PhysicsWorld::Find(world), nullptr);
    Step();  // frame 0: apart
    hero.GetTransform().SetPosition({0.5f, 0, 0});
    Step(3);  // frames 1-3: inside
    hero.GetTransform().SetPosition({5, 0, 0});
    Step(2);  // frames 4-5: apart again

    EXPECT_EQ(LogOf(zone), (std::vector<std::string>{"1 enter Hero", "2 stay Hero", "3 stay Hero", "4 exit Hero"}));
    EXPECT_EQ(LogOf(hero), (std::vector<std::string>{"1 enter Zone", "2 stay Zone", "3 stay Zone", "4 exit Zone"}));
    // Looks at the pair bookkeeping itself: an exit that was delivered but left its pair stored
    // would pass the log checks and fail here.
    EXPECT_EQ(PhysicsWorld::Find(world)->TouchingPairCount(), 0u);
}

TEST_F(PhysicsTest, EventsMatchWhereAMovingBodyIsAfterTheStep) {
    // A body of radius 0.5 crossing a 2 m box overlaps it while |x| < 1.5.
    auto& zone = Zone(world, "Zone", {0, 0, 0});
    // At 5 m/s a step covers 0.1 m, so step ends fall on -1.55 and then -1.45, either side of the
    // edge at -1.5. The 5 cm margin keeps rounding and the box's skin from deciding which step
    // enters.
    auto& hero = Body(world, "Hero", {-3.05f, 0, 0});
    auto* body = hero.GetComponent<Rigidbody>();
    std::vector<std::string> wrong;
    int inside = 0;
    zone.GetComponent<Recorder>()->react = [&](const char* what, Collider&) {
        const float x = hero.GetTransform().Position().x;
        const bool overlaps = std::abs(x) < 1.5f + 0.02f;  // Box2D gives boxes a 1 cm skin
        // Flags an exit that comes while the shapes still overlap, and an enter or stay that comes
        // while they are apart. The position is read inside the callback, so an event sent before
        // the transform was updated would be caught too.
        if ((std::string(what) == "exit") == overlaps) wrong.push_back(fmt::format("{} at x = {}", what, x));
    };
    for (int i = 0; i < 80; ++i) {
        // Set again before each step, so the path does not depend on what a step does to the
        // velocity.
        body->SetVelocity({5.0f, 3.0f, 0.0f});  // y is ignored
        Step();
        if (std::abs(hero.GetTransform().Position().x) < 1.5f) ++inside;  // steps end 5 cm off the edge
    }
    // gtest evaluates the streamed operands only when the check fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    const auto& log = LogOf(zone);
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log.front().find("enter"), std::string::npos);
    EXPECT_NE(log.back().find("exit"), std::string::npos);
    // Step ends from -1.45 to 1.45 in 0.1 m strides make 30 inside: one enter, 29 stays and the
    // exit, 31 lines.
    EXPECT_EQ(static_cast<int>(log.size()), inside + 1) << "an enter, a stay for every further step inside, an exit";
    EXPECT_NEAR(hero.GetTransform().Position().x, -3.05f + 80 * kStep * 5.0f, 1e-3f);
    EXPECT_EQ(hero.GetTransform().Position().y, 0.0f);
    EXPECT_EQ(body->Velocity(), glm::vec3(5.0f, 0.0f, 0.0f));
}

// Two conditions have to hold together: at least one side is a trigger and at least one side has a
// Rigidbody, kinematic or not. Either side may supply either of them.
TEST_F(PhysicsTest, ATriggerPairNeedsARigidbodyOnOneSide) {
    struct Case {
        const char* name;
        bool zoneTrigger;
        bool rigidbody;
        bool kinematic;
        bool otherTrigger;
        bool reports;
    };
    const Case cases[] = {
        {"trigger and moving body", true, true, false, false, true},
        {"trigger and kinematic body", true, true, true, false, true},
        {"trigger and moving trigger", true, true, false, true, true},
        {"solid and moving trigger", false, true, false, true, true},
        {"trigger and static solid", true, false, false, false, false},
        {"two static triggers", true, false, false, true, false},
        {"solid and moving solid", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // A world per case keeps the shapes of one case from touching those of another, as they
        // all sit at the same spot.
        World w;
        w.SetFixedDeltaTime(kStep);
        auto& zone = Zone(w, "Zone", {0, 0, 0}, glm::vec3(2.0f), c.zoneTrigger);
        auto& other = w.CreateObject("Other");
        other.GetTransform().SetPosition({0.5f, 0, 0});
        if (c.rigidbody) other.AddComponent<Rigidbody>()->SetKinematic(c.kinematic);
        other.AddComponent<CircleCollider>()->SetTrigger(c.otherTrigger);
        for (int i = 0; i < 3; ++i) w.Tick(kStep);
        // Three ticks in contact give an enter and two stays; a pair that does not report must
        // leave the log empty, not merely shorter.
        EXPECT_EQ(LogOf(zone).size(), c.reports ? 3u : 0u) << c.name;
    }
}

// The hero's own circle reaches only to x = 0.5 and the zone starts at x = 2, so whatever the hero
// logs about the zone must have come through the child. The zone in turn is given the child's
// collider, not the body.
TEST_F(PhysicsTest, ChildCollidersAreFixturesOfTheirBodyAndReportToIt) {
    auto& zone = Zone(world, "Zone", {3, 0, 0});
    auto& hero = Body(world, "Hero", {0, 0, 0});
    // A trigger on a child, reaching out 3 m in front of the body.
    auto& reach = world.CreateObject("Reach", &hero.GetTransform());
    reach.GetTransform().SetLocalPosition({3, 0, 0});
    auto* sensor = reach.AddComponent<CircleCollider>();
    sensor->SetTrigger(true);
    reach.AddComponent<Recorder>();
    EXPECT_EQ(sensor->AttachedRigidbody(), hero.GetComponent<Rigidbody>());

    Step();
    EXPECT_EQ(LogOf(reach), (std::vector<std::string>{"0 enter Zone"}));
    EXPECT_EQ(LogOf(hero), (std::vector<std::string>{"0 enter Zone"})) << "the body's object hears its child";
    EXPECT_EQ(LogOf(zone), (std::vector<std::string>{"0 enter Reach"}));

    // The child moves with the body; its own body collider never reports against it.
    hero.GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    // Thirty steps at 0.2 m carry the child 6 m along z while the zone ends at z = 1, so contact
    // must have ended if the child shape moves with its body.
    Step(30);
    EXPECT_NEAR(reach.GetTransform().Position().z, 30 * kStep * 10.0f, 1e-3f);
    EXPECT_NE(LogOf(zone).back().find("exit Reach"), std::string::npos);
    // Parent and child shapes belong to one body, so they must not form a pair even though one is
    // a trigger.
    for (const auto& line : LogOf(hero)) EXPECT_EQ(line.find("Reach"), std::string::npos) << line;
}

TEST_F(PhysicsTest, StaticShapesFollowTheirTransforms) {
    // An 8 m bar along x, under a parent at the origin; after the first step one thing changes.
    // Positive yaw turns +z toward +x, so the bar turned 45° runs along z = -x.
    struct Case {
        const char* name;
        glm::vec3 yaw{0.0f}, position{0.0f}, scale{1.0f}, parentPosition{0.0f};
        glm::vec3 hero;
        bool touches;
    };
    // The turned bar is the sharpest case. Point (2, -2) lies on its line, 2.83 m from the middle
    // and within its 4 m half length, while (2, 2) is 2.83 m off to the side, so a yaw of the
    // wrong sign swaps the two results. In the scaled case the depth grows from 0.5 to 8 m,
    // reaching z = 4 and so covering the hero at z = 3.
    const Case cases[] = {
        {"turned, on it", {0, 45, 0}, {}, glm::vec3(1), {}, {2, 0, -2}, true},
        {"turned, the mirror point", {0, 45, 0}, {}, glm::vec3(1), {}, {2, 0, 2}, false},
        {"moved", {}, {20, 0, 5}, glm::vec3(1), {}, {20, 0, 5}, true},
        {"scaled", {}, {}, {1, 1, 16}, {}, {0, 0, 3}, true},
        {"its parent moved", {}, {}, glm::vec3(1), {0, 0, -10}, {0, 0, -10}, true},
    };
    for (const Case& c : cases) {
        World w;
        w.SetFixedDeltaTime(kStep);
        auto& parent = w.CreateObject("Parent");
        auto& bar = Zone(w, "Bar", {0, 0, 0}, {8, 1, 0.5f});
        bar.GetTransform().SetParent(&parent.GetTransform());
        auto& hero = Body(w, "Hero", c.hero, 0.2f);
        hero.GetComponent<Rigidbody>()->SetKinematic(true);
        // This step comes before the change so that the bar's shape is already in the simulation;
        // the test is about updating a shape, not about building it in the right place.
        w.Tick(kStep);
        ASSERT_TRUE(LogOf(bar).empty()) << c.name << ": apart before the change";
        bar.GetTransform().SetLocalEulerAngles(c.yaw);
        bar.GetTransform().SetLocalPosition(c.position);
        bar.GetTransform().SetLocalScale(c.scale);
        // Moves only the parent, so the bar's local values stay as they were and the new place has
        // to be picked up through the hierarchy.
        parent.GetTransform().SetPosition(c.parentPosition);
        w.Tick(kStep);
        EXPECT_EQ(LogOf(bar).size(), c.touches ? 1u : 0u) << c.name;
    }
}

// The hero has radius 0.5, so it must stop with its centre near x = 1.0. Unhindered it would cover
// 6 m in the 60 steps, which makes passing through the wall easy to tell from stopping at it.
TEST_F(PhysicsTest, SolidCollidersStopAMovingBody) {
    // A wall whose near face is at x = 1.5, turned a quarter so its long side spans z.
    auto& wall = world.CreateObject("Wall");
    wall.GetTransform().SetPosition({2, 0, 0});
    wall.GetTransform().SetEulerAngles({0, 90, 0});
    wall.AddComponent<BoxCollider>()->SetSize({20, 2, 1});
    auto& hero = Body(world, "Hero", {0, 0.3f, 0});
    auto* body = hero.GetComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        // Renewing the velocity presses the body against the wall in each step, so one that only
        // slowed it down would still be crossed.
        body->SetVelocity({5, 0, 2});  // into the wall and along it
        Step();
    }
    const glm::vec3 p = hero.GetTransform().Position();
    EXPECT_GT(p.x, 0.9f) << "it reached the wall";
    EXPECT_LT(p.x, 1.0f + 0.02f) << "and did not go into it";
    EXPECT_NEAR(p.z, 60 * kStep * 2.0f, 0.05f) << "it slides along it";
    EXPECT_EQ(p.y, 0.3f);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 0.1f) << "the wall took the speed into it";
    EXPECT_TRUE(LogOf(hero).empty()) << "solid pairs are not trigger pairs";

    // Kinematic bodies go where their transform says; solids do not stop them. The bay behind
    // the wall hears the cart arrive.
    auto& bay = Zone(world, "Bay", {3, 0, -3}, glm::vec3(1.0f));
    auto& cart = Body(world, "Cart", {0, 0, -3});
    cart.GetComponent<Rigidbody>()->SetKinematic(true);
    std::int64_t arrival = -1;  // the frame the cart's edge first reaches the bay at x = 2.5
    for (int i = 1; i <= 30; ++i) {
        const float x = 0.1f * static_cast<float>(i);
        cart.GetTransform().SetPosition({x, 0, -3});
        // The cart's edge meets the bay at i = 20, where x = 2.0; the 1e-4 absorbs rounding in the
        // product. The frame number is read before Step because the callbacks of that step log
        // this same number.
        if (arrival < 0 && x + 0.5f >= 2.5f - 1e-4f) arrival = world.FrameCount();
        Step();
    }
    EXPECT_FLOAT_EQ(cart.GetTransform().Position().x, 3.0f);
    ASSERT_FALSE(LogOf(bay).empty());
    EXPECT_EQ(LogOf(bay).front(), fmt::format("{} enter Cart", arrival)) << "the wall held nothing back";

    // Parked inside the wall, it is not pushed out either: it stays touching a mark 5 cm deep.
    auto& mark = Zone(world, "Mark", {2.45f, 0, -3}, glm::vec3(1.0f));
    cart.GetTransform().SetPosition({1.5f, 0, -3});
    // The cart also overlaps the mark before it is moved, but no step runs in between, so the log
    // starts here: an enter and four stays.
    Step(5);
    EXPECT_EQ(LogOf(mark).size(), 5u);
    EXPECT_EQ(LogOf(mark).back().find("exit"), std::string::npos);
}

// Contact can end without any movement, by switching off, deactivating or destroying a side, or by
// the trigger turning solid. Each way must give both sides exactly one exit, with no stay or
// second exit in later steps.
TEST_F(PhysicsTest, LeavingTheWorldDeliversTheExitsAtOnce) {
    enum class Way { ColliderOff, ObjectOff, ParentOff, TriggerOff, TriggerTurnedSolid, DestroyNow, Destroy };
    struct Case {
        const char* name;
        Way way;
        bool comesBack;
    };
    const Case cases[] = {
        {"collider switched off", Way::ColliderOff, true},
        {"object deactivated", Way::ObjectOff, true},
        {"parent deactivated", Way::ParentOff, true},
        {"trigger switched off", Way::TriggerOff, true},
        {"trigger turned solid", Way::TriggerTurnedSolid, true},
        {"destroyed now", Way::DestroyNow, false},
        {"destroyed at the end of the frame", Way::Destroy, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> heroLines;  // the hero's log, kept past its destruction
        World w;                             // after what its callbacks touch: taking it down delivers the last exits
        w.SetFixedDeltaTime(kStep);
        auto& zone = Zone(w, "Zone", {0, 0, 0});
        auto& carrier = w.CreateObject("Carrier");
        auto& hero = Body(w, "Hero", {0, 0, 0}, 0.5f, false, &carrier.GetTransform());
        auto* heroRecorder = hero.GetComponent<Recorder>();
        // Copies the log out at each event, because the recorder is destroyed with the hero in two
        // of the cases and could not be read afterwards. The recorder pointer is captured by
        // value; it is used only from its own callback, when it still exists.
        heroRecorder->react = [&heroLines, heroRecorder](const char*, Collider&) { heroLines = heroRecorder->log; };
        w.Tick(kStep);
        ASSERT_EQ(LogOf(zone).size(), 1u) << c.name;

        auto* heroCollider = hero.GetComponent<CircleCollider>();
        auto* zoneCollider = zone.GetComponent<BoxCollider>();
        // Takes the pair apart with false and restores it with true. The two destroying ways
        // ignore the argument, so they must be called once only.
        auto set = [&](bool in) {
            switch (c.way) {
                case Way::ColliderOff:
                    heroCollider->SetEnabled(in);
                    break;
                case Way::ObjectOff:
                    hero.SetActive(in);
                    break;
                case Way::ParentOff:
                    carrier.SetActive(in);
                    break;
                case Way::TriggerOff:
                    zoneCollider->SetEnabled(in);
                    break;
                case Way::TriggerTurnedSolid:
                    zoneCollider->SetTrigger(in);
                    break;
                case Way::DestroyNow:
                    w.DestroyNow(hero);
                    break;
                case Way::Destroy:
                    w.Destroy(hero);
                    break;
            }
        };
        set(false);
        // A shape turned solid shows at the next step, a deferred destruction at the frame's end.
        w.Tick(kStep);
        // The second tick gives a late stay or a repeated exit the chance to show up before the
        // logs are read.
        w.Tick(kStep);
        const auto& z = LogOf(zone);
        const auto exits = [](const std::vector<std::string>& log, const char* what) {
            return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.ends_with(what); });
        };
        EXPECT_EQ(exits(z, "exit Hero"), 1) << c.name;
        EXPECT_EQ(exits(heroLines, "exit Zone"), 1) << c.name << ": the leaving side hears it too";
        EXPECT_TRUE(z.back().ends_with("exit Hero")) << c.name << ": nothing after the exit";
        // Stops before set(true), which for the destroying cases would use a hero that no longer
        // exists.
        if (!c.comesBack) continue;
        set(true);
        w.Tick(kStep);
        EXPECT_TRUE(LogOf(zone).back().ends_with("enter Hero")) << c.name << ": back in";
    }
}

// Left ends at x = 0 and Right starts at 0.5, so a hero 0.4 m wide never touches both. The jump
// ends one contact and starts another in the same step, and code that tracks a single current zone
// relies on hearing the exit first.
TEST_F(PhysicsTest, ExitsComeFirstSoAStepAcrossAnEdgeLeavesThenEnters) {
    auto& left = Zone(world, "Left", {-1, 0, 0});
    auto& right = Zone(world, "Right", {1.5f, 0, 0});
    auto& hero = Body(world, "Hero", {-1.5f, 0, 0}, 0.2f);
    Step();
    hero.GetTransform().SetPosition({1.5f, 0, 0});
    Step();
    EXPECT_EQ(LogOf(hero), (std::vector<std::string>{"0 enter Left", "1 exit Left", "1 enter Right"}));
    EXPECT_EQ(LogOf(left).back(), "1 exit Hero");
    EXPECT_EQ(LogOf(right).back(), "1 enter Hero");
}

TEST_F(PhysicsTest, AColliderLeavingDuringDeliveryStillGetsTheExitsItIsOwed) {
    // Two zones on one spot; the hero leaves both in one step. The first exit switches the hero
    // off, so the second exit, still waiting in the step, goes out from there.
    auto& a = Zone(world, "A", {0, 0, 0});
    auto& b = Zone(world, "B", {0, 0, 0});
    auto& hero = Body(world, "Hero", {0, 0, 0});
    for (auto* zone : {&a, &b})
        zone->GetComponent<Recorder>()->react = [&hero](const char* what, Collider&) {
            // Switching the collider off makes it owe its exits at once, while the step still
            // holds the other one. That exit must go out once: neither lost with the collider nor
            // sent again by the step.
            if (std::string(what) == "exit") hero.GetComponent<Collider>()->SetEnabled(false);
        };
    Step();
    hero.GetTransform().SetPosition({5, 0, 0});
    Step();
    for (auto* zone : {&a, &b}) EXPECT_EQ(LogOf(*zone), (std::vector<std::string>{"0 enter Hero", "1 exit Hero"}));
    auto heroLog = LogOf(hero);
    // Sorted because the order of A and B within one step is not part of what is tested. heroLog
    // is a copy, so the recorder's own list keeps its order.
    std::sort(heroLog.begin(), heroLog.end());
    EXPECT_EQ(heroLog, (std::vector<std::string>{"0 enter A", "0 enter B", "1 exit A", "1 exit B"}));
}

// Callbacks switch off, deactivate, destroy and bring back colliders at random while bodies cross
// a row of zones. Whatever they do, an active component hears, for each other collider, enter,
// then stays, then exit, and nothing stays "inside" a collider that is gone.
TEST_F(PhysicsTest, CallbacksMayChangeTheWorldWhileEventsAreDelivered) {
    // A fixed seed makes the sequence of rolls the same in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::map<std::string, std::map<std::string, bool>> inside;  // listener → other → inside
    std::vector<std::string> wrong;
    std::vector<SceneObject*> zones;  // never destroyed
    std::vector<Ref<SceneObject>> bodies;
    std::vector<std::string> gone;
    int enters = 0, actions = 0;
    // Hides the fixture's world on purpose of lifetime: the fixture's would outlive these locals,
    // and its last exits would reach hooks whose captures are gone.
    World world;  // after what its callbacks touch: taking it down delivers the last exits
    world.SetFixedDeltaTime(kStep);

    auto listen = [&](SceneObject& o) {
        const std::string self = o.Name();
        // A component that goes inactive hears nothing more, exits included.
        o.GetComponent<Recorder>()->deactivated = [&, self] { inside[self].clear(); };
        o.GetComponent<Recorder>()->react = [&, self](const char* what, Collider& other) {
            const std::string kind = what;
            // An unseen name starts as false, meaning outside. The reference must not be used
            // after the actions below, because deactivating this object clears the map it points
            // into; the state is therefore updated first.
            bool& in = inside[self][other.Name()];
            // True for an enter while already inside, and for a stay or exit while outside.
            if ((kind == "enter") == in)
                wrong.push_back(fmt::format("{} {} {} out of order", self, kind, other.Name()));
            in = kind != "exit";
            enters += kind == "enter";
            SceneObject& them = other.GetObject();
            // Roughly one callback in six acts. Rolls 0 to 11 switch off a collider or an object
            // on either side, 12 and 13 destroy a body, and 14 to 16 wake the zones; from 17 up
            // nothing changes and nothing is counted.
            const auto roll = random() % 100;
            if (roll < 3) {
                other.SetEnabled(false);
            } else if (roll < 6) {
                them.SetActive(false);
            } else if (roll < 9) {
                o.GetComponent<Collider>()->SetEnabled(false);
            } else if (roll < 12) {
                o.SetActive(false);
            } else if (roll < 14 && them.GetComponent<Rigidbody>()) {
                // Zones have no Rigidbody, so they are never destroyed and the raw pointers in
                // zones stay valid; a 12 or 13 against a zone falls through to waking them. The
                // name is saved before the object goes.
                gone.push_back(them.Name());
                if (roll == 12)
                    world.DestroyNow(them);
                else
                    world.Destroy(them);
            } else if (roll < 17) {
                for (SceneObject* z : zones) z->SetActive(true);
            } else {
                return;
            }
            ++actions;
        };
    };
    // Zones are 2 m wide and 2.5 m apart, leaving gaps of 0.5 m. A body 0.8 m across bridges a
    // gap, so it can be inside two zones at once and callbacks meet other pending pairs.
    for (int i = 0; i < 6; ++i) zones.push_back(&Zone(world, fmt::format("Zone{}", i).c_str(), {i * 2.5f, 0, 0}));
    for (int i = 0; i < 16; ++i)
        bodies.emplace_back(
            &Body(world, fmt::format("Body{}", i).c_str(), {-3.0f - i, 0, 0.3f * (i % 3)}, 0.4f, i % 4 == 0));
    for (auto* o : zones) listen(*o);
    for (auto& o : bodies) listen(*o);

    for (int frame = 0; frame < 600; ++frame) {
        for (auto& ref : bodies) {
            SceneObject* b = ref.Get();
            // Covers both kinds of destruction: a body already gone, and one marked for
            // destruction but still reachable.
            if (!b || b->IsDestroyed()) continue;
            const float x = b->GetTransform().Position().x;
            auto* rb = b->GetComponent<Rigidbody>();
            // The name length gives two speeds: Body0 to Body9 have five letters and run at 6 m/s,
            // Body10 to Body15 have six and run at 4 m/s. The faster ones keep catching up with
            // the slower.
            const float speed = 4.0f + static_cast<float>(b->Name().size() % 3);
            // Starts a body that stands still and turns it back beyond x = 16; the next line turns
            // it forward again below x = -4, so bodies keep shuttling over the zones.
            if (x > 16.0f || rb->Velocity().x == 0.0f) rb->SetVelocity({x > 16.0f ? -speed : speed, 0, 0});
            if (x < -4.0f) rb->SetVelocity({speed, 0, 0});
            // Bodies and zones are revived on different beats, 7 and 5 frames, so that either side
            // can return while the other is still off.
            if (frame % 7 == 0) {
                b->SetActive(true);
                b->GetComponent<Collider>()->SetEnabled(true);
            }
        }
        if (frame % 5 == 0)
            for (auto* z : zones) {
                z->SetActive(true);
                z->GetComponent<Collider>()->SetEnabled(true);
            }
        world.Tick(kStep);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
    // Looking up a name that a listener never met inserts false, which counts as outside. Only a
    // stay or enter without its exit leaves true here.
    for (const auto& name : gone)
        for (auto& [listener, others] : inside)
            EXPECT_FALSE(others[name]) << listener << " still has " << name << " inside after it was destroyed";
    // These lower bounds keep the test from passing merely because hardly anything met or acted.
    EXPECT_GT(enters, 150) << "the scenario exercised the pairs";
    EXPECT_GT(actions, 50);
    EXPECT_FALSE(gone.empty());
}

// A routine waiting for the fixed step must resume once per physics step, not once per frame, and
// must see both the moved transform and the events of that step.
TEST_F(PhysicsTest, RoutinesWaitingForTheStepResumeAfterEachStepsDelivery) {
    auto& zone = Zone(world, "Zone", {0, 0, 0});
    auto& hero = Body(world, "Hero", {-1.45f, 0, 0}, 0.05f);
    hero.GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    std::vector<std::pair<float, std::size_t>> seen;  // hero x and zone log size after each step
    // The pointers are parameters because a coroutine copies those into its own frame, whereas
    // captures would stay in the lambda object and depend on its lifetime.
    auto watch = [](Transform* t, std::vector<std::string>* log,
                    std::vector<std::pair<float, std::size_t>>* out) -> Routine {
        for (;;) {
            co_await Waiters::fixedUpdate;
            out->emplace_back(t->Position().x, log->size());
        }
    };
    zone.GetComponent<Recorder>()->StartRoutine(watch(&hero.GetTransform(), &LogOf(zone), &seen));
    // At 1 m/s the three steps end at x = -1.43, -1.41 and -1.39. With radius 0.05 the body
    // reaches -1.34 at most, still short of the box edge at -1, so the log stays empty.
    world.Tick(3 * kStep);  // one frame, three physics steps
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i].first, -1.45f + (i + 1) * kStep, 1e-4f) << i;
    EXPECT_EQ(seen[2].second, 0u) << "still short of the box";
    hero.GetTransform().SetPosition({0, 0, 0});
    world.Tick(kStep);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].second, 1u) << "the enter of the step was delivered before the routine resumed";
}

TEST_F(PhysicsTest, RaycastPicksTheNearestColliderItEnters) {
    // Returns the collider so that a caller can adjust it after it is placed. The size set here is
    // a 1 m cube; circles get radius 1.
    auto place = [&](const char* name, glm::vec3 at, bool box, bool trigger = false, float yaw = 0.0f) -> Collider& {
        auto& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetEulerAngles({0, yaw, 0});
        Collider* c = nullptr;
        if (box) {
            auto* b = o.AddComponent<BoxCollider>();
            b->SetSize({1, 1, 1});
            c = b;
        } else {
            c = o.AddComponent<CircleCollider>();
            static_cast<CircleCollider*>(c)->SetRadius(1.0f);
        }
        c->SetTrigger(trigger);
        return *c;
    };
    place("Near", {0, 0, 5}, true);
    place("Far", {0, 0, 10}, true);
    place("Veil", {0, 0, 3}, true, true);
    place("Pillar", {10, 0, 0}, false);  // radius 1, 2 m high
    auto& bar = place("Bar", {-10, 0, 0}, true, false, 45.0f);
    // The cast is valid because this call passed true for box. The bar becomes 8 m long and keeps
    // its 45° yaw.
    static_cast<BoxCollider&>(bar).SetSize({8, 1, 0.5f});
    // Stands in front of everything on the z axis, from 0.5 to 1.5, so the forward rays from the
    // origin would return it if disabled colliders were not skipped.
    place("Off", {0, 0, 1}, true).SetEnabled(false);

    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float maxDistance;
        bool hitTriggers;
        const char* expected;  // "" for no hit
    };
    const float inf = 1e9f;
    // The short ray ends at 2 m, before Veil's face at 2.5. The direction of length 2 shows that
    // it need not be normalised. For the cylinder, an offset of (0.6, 0.6) is 0.85 from the axis
    // and hits, while (0.9, 0.9) is 1.27 away and misses although it lies within the enclosing
    // square. Offsets (2, -2) and (2, 2) from the bar's centre test the sign of its yaw.
    const Case cases[] = {
        {"nearest first, triggers count", {0, 0, 0}, {0, 0, 1}, inf, true, "Veil"},
        {"through the trigger", {0, 0, 0}, {0, 0, 2}, inf, false, "Near"},
        {"short ray", {0, 0, 0}, {0, 0, 1}, 2.0f, true, ""},
        {"from between, backwards", {0, 0, 7}, {0, 0, -1}, inf, false, "Near"},
        {"starting inside passes out", {0, 0, 5}, {0, 0, 1}, inf, true, "Far"},
        {"over the boxes", {0, 3, 0}, {0, 0, 1}, inf, true, ""},
        {"down onto the cylinder", {10.6f, 5, 0.6f}, {0, -1, 0}, inf, true, "Pillar"},
        {"beside the cylinder, inside its box", {10.9f, 5, 0.9f}, {0, -1, 0}, inf, true, ""},
        {"into the cylinder's side", {20, 0.9f, 0}, {-1, 0, 0}, inf, true, "Pillar"},
        {"down onto the turned bar", {-8, 5, -2}, {0, -1, 0}, inf, true, "Bar"},
        {"down beside the turned bar", {-8, 5, 2}, {0, -1, 0}, inf, true, ""},
        {"no direction", {0, 0, 0}, {0, 0, 0}, inf, true, ""},
    };
    for (const Case& c : cases) {
        Collider* hit = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.hitTriggers);
        EXPECT_EQ(hit ? hit->Name() : std::string(), c.expected) << c.name;
    }
}

// Template fields are keyed by the member names, underscore included, so renaming a member breaks
// files that use it. The sensor's body must also be found through the parent built from the same
// file.
TEST_F(PhysicsTest, CollidersAndBodiesComeFromTemplateFiles) {
    auto t = Template::Parse(R"({"name": "Cart", "components": [
            {"type": "Rigidbody", "fields": {"_isKinematic": true, "_mass": 3}},
            {"type": "CircleCollider", "fields": {"_radius": 0.25, "_height": 1.5, "_center": [0, 0.75, 0]}}],
        "children": [{"name": "Sensor", "position": [0, 0, 2],
            "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [3, 1, 1]}}]}]})",
                             "cart.json");
    SceneObject& cart = t->Instantiate();
    auto* body = cart.GetComponent<Rigidbody>();
    auto* circle = cart.GetComponent<CircleCollider>();
    auto* sensor = cart.Find("Sensor")->GetComponent<BoxCollider>();
    // Stops the test here if a component is missing, before the checks below use the pointers.
    ASSERT_TRUE(body && circle && sensor);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->_mass, 3.0f);
    EXPECT_EQ(circle->_radius, 0.25f);
    EXPECT_EQ(circle->_height, 1.5f);
    EXPECT_EQ(circle->_center, glm::vec3(0, 0.75f, 0));
    EXPECT_TRUE(sensor->IsTrigger());
    EXPECT_EQ(sensor->_size, glm::vec3(3, 1, 1));
    EXPECT_EQ(sensor->AttachedRigidbody(), body);
    EXPECT_EQ(circle->AttachedRigidbody(), body);

    std::vector<glm::vec2> outline;
    sensor->Footprint(outline);
    // The points are x and z: the sensor sits at z = 2 with size 3 by 1, giving x from -1.5 to 1.5
    // and z from 1.5 to 2.5. Comparing vectors also fixes the first corner and the winding. Exact
    // equality works because these values have exact binary forms.
    const std::vector<glm::vec2> square = {{-1.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 2.5f}, {-1.5f, 2.5f}};
    EXPECT_EQ(outline, square) << "counter-clockwise seen from above";
}

TEST_F(PhysicsTest, AShapeThatIsNotANumberIsReportedAndLeftOut) {
    // Must exist before the bad size is set, since the message is expected straight from SetSize,
    // without a step.
    CaptureLog log;
    auto& crate = world.CreateObject("Crate");
    auto* box = crate.AddComponent<BoxCollider>();
    box->SetSize({std::numeric_limits<float>::quiet_NaN(), 1, 1});
    EXPECT_TRUE(log.Contains("BoxCollider on Crate has a position, size or scale that is not a number"));
    auto& hero = Body(world, "Hero", {0, 0, 5});
    hero.GetComponent<Rigidbody>()->SetVelocity({0, 0, -1});
    // The world has to keep stepping with the shape left out: the hero moves 0.02 m a step, from z
    // = 5 to 4.9, as if the crate were not there.
    Step(5);
    EXPECT_NEAR(hero.GetTransform().Position().z, 5 - 5 * kStep, 1e-4f);
    // A valid size brings the collider back, and the ray finds it without a step in between.
    box->SetSize({1, 1, 1});
    EXPECT_EQ(Physics::Raycast({0, 0, -5}, {0, 0, 1}), box);
}

}  // namespace physics_test
