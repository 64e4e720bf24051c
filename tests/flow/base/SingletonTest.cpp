/*
 * Checks which component a Singleton type treats as its instance, using component types placed in
 * a fresh World for each test. The first one created is registered and a later one only logs a
 * warning. Destroying the registered one empties the registration until Instance() searches the
 * world and registers what it finds. IsInitialized() reports the registration without searching,
 * so the order in which a test calls the two matters.
 */
#include "flow/base/Singleton.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace singleton_test {

using platform::CaptureLog;
using platform::World;

const char* const kDuplicate = "[Singleton] Trying to instantiate a second instance of a singleton class.";

class Pool : public Singleton<Pool> {};

// Shared by every Provider and not reset between tests, so a test that reads it clears it first.
std::vector<std::string> g_providerCalls;

/// Extends the creation and destruction steps, calling the base first.
class Provider : public Singleton<Provider> {
protected:
    void OnCreate() override {
        Singleton::OnCreate();
        // The base step has already settled the registration, so comparing with this tells the
        // registered object from a duplicate.
        g_providerCalls.push_back(Instance() == this ? "create registered" : "create unregistered");
    }
    void OnDestroy() override {
        Singleton::OnDestroy();
        // Instance() would not do here: it would search and register another live Provider instead
        // of showing that none is registered.
        g_providerCalls.push_back(IsInitialized() ? "destroy, another registered" : "destroy, none registered");
    }
};

struct SingletonTest : ::testing::Test {
    World world;
    CaptureLog log;
    Pool& AddPool(const char* name) { return *world.CreateObject(name).AddComponent<Pool>(); }
};

TEST_F(SingletonTest, NoneUntilAnInstanceExists) {
    EXPECT_EQ(Pool::Instance(), nullptr);
    EXPECT_FALSE(Pool::IsInitialized());
    Pool& pool = AddPool("pool");
    EXPECT_TRUE(Pool::IsInitialized());
    EXPECT_EQ(Pool::Instance(), &pool);
    EXPECT_EQ(Provider::Instance(), nullptr) << "each type has its own registration";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, SecondInstanceWarnsOnceAndTheFirstStays) {
    Pool& first = AddPool("first");
    Pool& second = AddPool("second");
    EXPECT_EQ(log.Count(kDuplicate), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Warning);
    // Later frames must neither repeat the warning nor move the registration.
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60);
    EXPECT_EQ(Pool::Instance(), &first);
    EXPECT_EQ(log.Count(kDuplicate), 1);
    EXPECT_FALSE(second.IsDestroyed()) << "the duplicate stays in its scene";

    // Destroying the unregistered duplicate leaves the registration alone.
    world.DestroyNow(second.GetObject());
    EXPECT_TRUE(Pool::IsInitialized());
    EXPECT_EQ(Pool::Instance(), &first);
}

TEST_F(SingletonTest, AfterTheInstanceIsDestroyedTheNextLookUpFindsAnother) {
    Pool& first = AddPool("first");
    Pool& second = AddPool("second");
    world.Destroy(first.GetObject());
    world.Tick(1.0f / 60);  // destroyed at the end of the frame
    // Has to be asked before Instance(), whose search registers the second pool and turns the
    // answer to true.
    EXPECT_FALSE(Pool::IsInitialized());
    EXPECT_EQ(Pool::Instance(), &second);
    EXPECT_TRUE(Pool::IsInitialized()) << "the look-up registers what it found";

    // The one found now counts as the instance: a newcomer is a duplicate.
    log.Clear();
    AddPool("third");
    EXPECT_EQ(log.Count(kDuplicate), 1);
    EXPECT_EQ(Pool::Instance(), &second);

    // Leaves "third" as the only pool, still unregistered because it arrived as a duplicate.
    world.DestroyNow(second.GetObject());
    platform::SceneObject& third = *world.Find("third");
    third.SetActive(false);
    EXPECT_EQ(Pool::Instance(), nullptr) << "inactive objects are not looked up";
    third.SetActive(true);
    EXPECT_EQ(Pool::Instance(), third.GetComponent<Pool>());
}

TEST_F(SingletonTest, SubclassStepsRunAfterTheBaseSteps) {
    g_providerCalls.clear();
    auto& first = world.CreateObject("first");
    first.AddComponent<Provider>();
    world.CreateObject("second").AddComponent<Provider>();
    world.DestroyNow(first);
    // The last entry says none registered although "second" is alive, because nothing has searched
    // for it yet. Its own destruction comes with the world, after this check.
    EXPECT_EQ(g_providerCalls,
              (std::vector<std::string>{"create registered", "create unregistered", "destroy, none registered"}));
}

}  // namespace singleton_test
