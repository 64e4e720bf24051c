/*
 * Checks when a baker rebuilds the navigation meshes of its surfaces: once before its first active
 * frame, and at once when the static BuildNavMesh is called. The fixture's surfaces append their
 * names to a shared list when rebuilt, so a test can compare both the number and the order of
 * builds. Tests that care only about a later build tick once and clear that list first. The last
 * test parses a whole level instead and walks an agent through it.
 */
#include "stations/NavigationBaker.h"

#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshWalkable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace navigation_baker_test {

using platform::CaptureLog;
using platform::NavMeshAgent;
using platform::NavMeshSurface;
using platform::NavMeshWalkable;
using platform::SceneObject;
using platform::World;

constexpr float kDt = 1.0f / 60.0f;

struct NavigationBakerTest : ::testing::Test {
    CaptureLog log;
    World world;
    std::vector<std::string> built;  // names of the surfaces, in the order they were rebuilt

    // The walkable floor is a child of the surface's object and is created before the surface, so
    // there is ground to build from. The subscription records each rebuild by object name.
    NavMeshSurface& AddSurface(const char* name) {
        SceneObject& o = world.CreateObject(name);
        world.CreateObject("Floor", &o.GetTransform()).AddComponent<NavMeshWalkable>();
        auto* s = o.AddComponent<NavMeshSurface>();
        s->Built.Subscribe([this](NavMeshSurface& b) { built.push_back(b.GetObject().Name()); });
        return *s;
    }

    // The active flag is set before the component is added, so an inactive baker is never briefly
    // active. The surfaces are filled in only afterwards, which works because the build waits for
    // the first frame.
    NavigationBaker& AddBaker(std::vector<NavMeshSurface*> surfaces, bool active = true) {
        SceneObject& o = world.CreateObject("Baker");
        o.SetActive(active);
        auto* baker = o.AddComponent<NavigationBaker>();
        for (NavMeshSurface* s : surfaces) baker->_surfaces.emplace_back(s);
        return *baker;
    }
};

TEST_F(NavigationBakerTest, BuildsOnceBeforeItsFirstFrame) {
    NavMeshSurface& ground = AddSurface("Ground");
    AddBaker({&ground});
    EXPECT_FALSE(ground.HasNavMesh()) << "not on creation";
    world.Tick(kDt);
    EXPECT_TRUE(ground.HasNavMesh());
    // Further frames must not build again, so the list still holds a single name.
    for (int i = 0; i < 3; ++i) world.Tick(kDt);
    EXPECT_EQ(built, std::vector<std::string>{"Ground"});
}

TEST_F(NavigationBakerTest, InactiveBakerBuildsWhenFirstActivatedOnly) {
    NavMeshSurface& ground = AddSurface("Ground");
    NavigationBaker& baker = AddBaker({&ground}, false);
    world.Tick(kDt);
    EXPECT_TRUE(built.empty());
    baker.GetObject().SetActive(true);
    world.Tick(kDt);
    EXPECT_EQ(built.size(), 1u);
    // Switching off and on again within one frame is a second activation; the count has to stay at
    // 1.
    baker.GetObject().SetActive(false);
    baker.GetObject().SetActive(true);
    world.Tick(kDt);
    EXPECT_EQ(built.size(), 1u) << "a second activation does not build again";
}

TEST_F(NavigationBakerTest, BuildNavMeshRebuildsEverySurfaceInArrayOrderAtOnce) {
    NavMeshSurface& ground = AddSurface("Ground");
    NavMeshSurface& yard = AddSurface("Yard");
    NavMeshSurface& gone = AddSurface("Gone");
    AddBaker({&yard, &gone, &ground});
    world.Tick(kDt);
    built.clear();
    // The baker's array keeps its entry for the destroyed surface, so the rebuild meets it between
    // Yard and Ground.
    world.DestroyNow(gone.GetObject());

    // No tick follows before the checks: the rebuild happens inside the call, in the order of the
    // array and not of creation.
    NavigationBaker::BuildNavMesh();
    EXPECT_EQ(built, (std::vector<std::string>{"Yard", "Ground"})) << "a destroyed surface is skipped";
    EXPECT_TRUE(ground.HasNavMesh());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NavigationBakerTest, NothingToBuildDoesNothing) {
    NavMeshSurface& ground = AddSurface("Ground");
    NavigationBaker::BuildNavMesh();  // no baker at all
    AddBaker({});
    world.Tick(kDt);
    NavigationBaker::BuildNavMesh();
    EXPECT_TRUE(built.empty());
    EXPECT_FALSE(ground.HasNavMesh());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NavigationBakerTest, SecondBakerBuildsTheRegisteredBakersSurfaces) {
    NavMeshSurface& ground = AddSurface("Ground");
    NavMeshSurface& yard = AddSurface("Yard");
    AddBaker({&ground});
    world.Tick(kDt);
    built.clear();
    // Adding a second baker logs the singleton message and leaves the first one registered. The
    // newcomer's first frame still triggers a build, but of the registered baker's surfaces, so
    // Ground is rebuilt and Yard is not.
    AddBaker({&yard});
    EXPECT_EQ(log.Count("[Singleton] Trying to instantiate a second instance of a singleton class."), 1);
    world.Tick(kDt);
    EXPECT_EQ(built, std::vector<std::string>{"Ground"});
    EXPECT_FALSE(yard.HasNavMesh());
}

TEST_F(NavigationBakerTest, LevelAuthoredAsAFileIsWalkableAroundItsMachines) {
    // A machine stands between the buyer and its goal; a trigger volume next to it is no obstacle.
    auto level = platform::Template::Parse(R"({
      "name": "Level", "id": "level",
      "components": [{"type": "NavMeshSurface", "id": "surface", "fields": {"_agentRadius": 0.4}},
                     {"type": "NavigationBaker", "fields": {"_surfaces": [{"ref": "surface"}]}}],
      "children": [
        {"name": "Floor", "components": [{"type": "NavMeshWalkable", "fields": {"_size": [16, 10]}}]},
        {"name": "Machine", "position": [0, 0, 0],
         "components": [{"type": "BoxCollider", "fields": {"_size": [2, 2, 6]}}]},
        {"name": "Area", "position": [0, 0, 4],
         "components": [{"type": "BoxCollider", "fields": {"_size": [2, 2, 2], "_isTrigger": true}}]},
        {"name": "Buyer", "position": [-6, 0, 0],
         "components": [{"type": "NavMeshAgent", "fields": {"_speed": 5, "_stoppingDistance": 0.5}}]}
      ]})",
                                           "level.json");
    SceneObject& root = level->Instantiate();
    world.Tick(kDt);

    auto* surface = root.GetComponent<NavMeshSurface>();
    ASSERT_TRUE(surface->HasNavMesh());
    glm::vec3 hit;
    // The search distance of 0.1 is kept small so that the query cannot snap to walkable ground
    // beside the machine.
    EXPECT_FALSE(surface->SamplePosition({0.0f, 0.0f, 0.0f}, 0.1f, hit)) << "the machine is cut out";
    EXPECT_TRUE(surface->SamplePosition({0.0f, 0.0f, 4.0f}, 0.1f, hit)) << "the trigger is walkable";
    auto* agent = root.Find("Buyer")->GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent->Speed(), 5.0f);
    ASSERT_TRUE(agent->SetDestination({6.0f, 0.0f, 0.0f}));
    // 360 frames are 6 s, in which an agent at speed 5 can cover 30 units. The straight line is 12
    // units and runs through the machine, so this leaves ample time for the detour.
    for (int i = 0; i < 360; ++i) world.Tick(kDt);
    EXPECT_NEAR(glm::distance(agent->GetTransform().Position(), {6.0f, 0.0f, 0.0f}), 0.5f, 0.05f)
        << "around the machine, to its stopping distance";
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace navigation_baker_test
