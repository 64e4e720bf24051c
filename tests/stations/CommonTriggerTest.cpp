/*
 * Checks that a trigger area passes physics overlaps on to its listeners as Entered and Exited,
 * once per visit and in order. The fixture puts a box trigger at the origin; the tests move
 * visitors in and out by setting their positions, step the world, and compare the names recorded
 * in calls.
 */
#include "stations/CommonTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace common_trigger_test {

// Used both as the fixed time step and as the length of a Tick, so the two stay in step.
constexpr float kStep = 0.02f;

struct CommonTriggerTest : ::testing::Test {
    World world;
    SceneObject& area = world.CreateObject("Area");
    CommonTrigger* trigger = nullptr;
    std::vector<std::string> calls;

    CommonTriggerTest() {
        world.SetFixedDeltaTime(kStep);
        auto* box = area.AddComponent<BoxCollider>();
        box->SetSize({4, 2, 4});
        box->SetTrigger(true);
        trigger = area.AddComponent<CommonTrigger>();
    }
    // Kept out of the constructor so that a test can also run with nobody listening.
    void Listen() {
        trigger->Entered.Subscribe([this](Collider& c) { calls.push_back("entered " + c.Name()); });
        trigger->Exited.Subscribe([this](Collider& c) { calls.push_back("exited " + c.Name()); });
    }
    // The area has no Rigidbody, so each visitor brings its own. The position is set before the
    // collider is added, so it does not first appear at the origin.
    SceneObject& Visitor(const char* name, glm::vec3 at, bool trigger = false, bool kinematic = false) {
        auto& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Rigidbody>()->SetKinematic(kinematic);
        o.AddComponent<CircleCollider>()->SetTrigger(trigger);
        return o;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(kStep);
    }
};

TEST_F(CommonTriggerTest, RaisesForEveryColliderThatEntersAndLeaves) {
    Listen();
    Rigidbody* seenBody = nullptr;
    trigger->Entered.Subscribe([&](Collider& c) {
        if (c.Name() == "Hero") seenBody = c.GetComponent<Rigidbody>();  // listeners filter by look-up
    });
    auto& hero = Visitor("Hero", {0, 0, 0});
    auto& coin = Visitor("Coin", {10, 0, 0}, true);
    auto& buyer = Visitor("Buyer", {-10, 0, 0}, false, true);
    Step(3);
    coin.GetTransform().SetPosition({1, 0, 1});
    Step();
    buyer.GetTransform().SetPosition({-1, 0, -1});
    // The hero has been inside for several steps and must still have raised a single entry.
    Step(3);
    hero.GetTransform().SetPosition({0, 0, 10});
    Step();
    // Both exits must be raised by these two calls themselves, as no step follows before the
    // comparison.
    coin.SetActive(false);  // leaving by going away
    world.DestroyNow(buyer);

    EXPECT_EQ(calls, (std::vector<std::string>{"entered Hero", "entered Coin", "entered Buyer", "exited Hero",
                                               "exited Coin", "exited Buyer"}));
    EXPECT_EQ(seenBody, hero.GetComponent<Rigidbody>());
    // Nobody is inside any more, so these steps show that no exit is raised twice.
    Step(3);
    EXPECT_EQ(calls.size(), 6u) << "staying raises nothing";
}

TEST_F(CommonTriggerTest, WithoutListenersEntriesAndExitsGoUnheard) {
    CaptureLog log;
    auto& hero = Visitor("Hero", {0, 0, 0});
    Step(2);
    hero.GetTransform().SetPosition({0, 0, 10});
    Step(2);
    EXPECT_TRUE(log.Lines().empty());

    // A listener that unsubscribes hears nothing more.
    auto connection = trigger->Entered.Subscribe([&](Collider& c) { calls.push_back("entered " + c.Name()); });
    hero.GetTransform().SetPosition({0, 0, 0});
    Step();
    connection.Disconnect();
    hero.GetTransform().SetPosition({0, 0, 10});
    Step();
    // A second entry, which would add another "entered Hero" if the connection were still live.
    hero.GetTransform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"entered Hero"}));
}

}  // namespace common_trigger_test
