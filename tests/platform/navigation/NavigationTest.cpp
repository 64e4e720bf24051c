/*
 * Checks how a NavMeshSurface turns floors and colliders into a walkable mesh, and how
 * NavMeshAgents plan, steer, brake and give way on it. Every test works on a Level, either the
 * fixture's own or a fresh local one per case, which bundles a log capture, a world, a surface and
 * a floor. The usual path is to place objects, call BuildNavMesh, give agents a destination, then
 * tick the world in fixed frames while callbacks record extremes. After a change to the level the
 * tests build again before they probe the mesh. Probing goes through SamplePosition with a small
 * search radius, which tells whether a point is walkable.
 */
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshWalkable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace navigation_test {

using platform::BoxCollider;
using platform::CaptureLog;
using platform::CircleCollider;
using platform::NavMeshAgent;
using platform::NavMeshSurface;
using platform::NavMeshWalkable;
using platform::SceneObject;
using platform::World;

// A fixed frame time makes distances and angles after a given number of frames predictable;
// several expected values below are worked out from it.
constexpr float kDt = 1.0f / 60.0f;

/// A level root with a surface and a 20 × 12 m floor centred on the origin.
struct Level {
    // Members are made in this order and destroyed in reverse. The log comes first so that it
    // catches everything the world does, and the references below need the world to exist already.
    CaptureLog log;
    World world;
    SceneObject& level = world.CreateObject("Level");
    NavMeshSurface& surface = *level.AddComponent<NavMeshSurface>();
    // A reference into an object the world owns: once a test destroys the floor, this member must
    // not be used again.
    SceneObject& floor = world.CreateObject("Floor", &level.GetTransform());

    // The size is x by z, so the floor reaches from -10 to 10 in x and from -6 to 6 in z; the
    // expected edges in the tests follow from that.
    Level() { floor.AddComponent<NavMeshWalkable>()->_size = {20.0f, 12.0f}; }

    // Without a parent the box goes under the level root, which is what makes it a candidate
    // obstacle for the surface there.
    BoxCollider& AddBox(const char* name, glm::vec3 position, glm::vec3 size, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, &(parent ? *parent : level).GetTransform());
        o.GetTransform().SetPosition(position);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        return *box;
    }

    // Agents are made outside the level root. They use its mesh all the same, and they stay active
    // when a test switches the level off.
    NavMeshAgent& AddAgent(const char* name, glm::vec3 position) {
        SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        return *o.AddComponent<NavMeshAgent>();
    }

    /// Ticks up to `seconds`, calling `each` after every frame; stops early once `done` holds.
    void Play(float seconds, const std::function<void()>& each = {}, const std::function<bool()>& done = {}) {
        // Rounding keeps the frame count right when the division falls just short of a whole
        // number: 0.5 s gives 30 frames and 0.1 s gives 6, where truncation could lose one.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
            world.Tick(kDt);
            // Measured before the stop condition is asked, so the last frame counts in the
            // recorded extremes too.
            if (each) each();
            if (done && done()) return;
        }
    }

    static glm::vec3 At(const NavMeshAgent& a) { return a.GetTransform().Position(); }
    // Leaves out height, because the mesh may lie up to a cell height above the floor and would
    // otherwise add to the distance.
    static float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
};

// Level is a base class, so tests use its members by bare name. The framework makes a new fixture
// for each test, so nothing carries over between them.
struct NavigationTest : ::testing::Test, Level {};

TEST_F(NavigationTest, AgentRoutesAroundAnObstaclePlacedAndRebuiltMidWay) {
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshAgent& agent = AddAgent("Buyer", {-8.0f, 0.0f, 0.0f});
    const glm::vec3 goal{8.0f, 0.0f, 0.0f};
    ASSERT_TRUE(agent.SetDestination(goal));

    // On the open floor the agent walks the straight line.
    float drift = 0.0f;
    // Start and goal both have z = 0, so the largest |z| is the agent's drift off the straight
    // line.
    Play(1.0f, [&] { drift = std::max(drift, std::abs(At(agent).z)); });
    EXPECT_LT(drift, 0.05f);
    EXPECT_GT(At(agent).x, -6.0f);
    // The wall's near face will be at x = -0.5. An agent already beyond -1 would be within its
    // radius of the wall, and the rebuild would take away the ground it stands on.
    ASSERT_LT(At(agent).x, -1.0f) << "the wall must still be ahead";

    // A wall across the way, open only at +z beyond z = 3.
    AddBox("Wall", {0.0f, 1.0f, -1.5f}, {1.0f, 2.0f, 9.0f});
    // Distance and velocity are taken before the rebuild, with no tick between, so velocity can be
    // compared exactly afterwards.
    const float straight = Flat(At(agent), goal);
    const glm::vec3 velocity = agent.Velocity();
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Destination(), goal) << "the rebuild keeps the destination";
    EXPECT_EQ(agent.Velocity(), velocity) << "and the agent's stride";

    // The minimum starts far above anything possible on this floor and the maximum at the starting
    // line, so the first frame replaces or confirms them.
    float widest = 0.0f, nearestToWall = 100.0f;
    bool measured = false;
    Play(
        15.0f,
        [&] {
            const glm::vec3 p = At(agent);
            widest = std::max(widest, p.z);
            // Floor-plane distance to the wall's footprint, x in [-0.5, 0.5], z in [-6, 3].
            const glm::vec2 out(std::max(std::abs(p.x) - 0.5f, 0.0f), std::max(p.z - 3.0f, 0.0f));
            // Example: at x = -0.8, z = 3.4 the offsets are 0.3 and 0.4, which makes 0.5 m. The
            // side at z = -6 needs no term, since the wall ends there together with the floor.
            nearestToWall = std::min(nearestToWall, glm::length(out));
            // Looks once, at the first frame after the rebuild that has a path; later the
            // remaining distance shrinks below the old straight line anyway.
            if (!measured && agent.HasPath()) {
                measured = true;
                EXPECT_GT(agent.RemainingDistance(), straight + 1.0f) << "the detour is longer than the line";
            }
        },
        [&] { return Flat(At(agent), goal) < 0.05f; });
    // Proves that the check inside the callback ran; without it, an agent that had no path at any
    // frame would skip it silently.
    EXPECT_TRUE(measured);
    // The mesh keeps the agent radius (0.5) from the wall, less what outline simplification may
    // take (1.3 cells of 0.2 m).
    EXPECT_GT(nearestToWall, 0.5f - 0.26f);
    EXPECT_GT(widest, 3.0f + 0.4f) << "the way round is through the gap";
    EXPECT_LT(Flat(At(agent), goal), 0.05f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NavigationTest, ObstaclesAreTheSolidActiveCollidersUnderTheSurface) {
    struct Case {
        const char* name;
        std::function<void(Level&)> place;
        bool blocksCentre;
    };
    // The box covers -1 to 1 in x and z around the sampled point, so a single probe at the origin
    // decides whether it became an obstacle.
    const glm::vec3 centre{0.0f, 1.0f, 0.0f}, size{2.0f, 2.0f, 2.0f};
    const std::vector<Case> cases = {
        {"solid box", [&](Level& t) { t.AddBox("Box", centre, size); }, true},
        {"solid box high above the floor",
         [&](Level& t) {
             // Spans y from 5 to 7, well above the ground, and still blocks: an obstacle counts by
             // its footprint, not by its height over the floor.
             t.AddBox("Sign", {0, 6, 0}, size);
         },
         true},
        {"solid circle",
         [&](Level& t) {
             // No position is set, so the post stands at the origin, where the probe is made.
             SceneObject& o = t.world.CreateObject("Post", &t.level.GetTransform());
             o.AddComponent<CircleCollider>()->SetRadius(1.0f);
         },
         true},
        {"trigger", [&](Level& t) { t.AddBox("Zone", centre, size).SetTrigger(true); }, false},
        {"switched off", [&](Level& t) { t.AddBox("Off", centre, size).SetEnabled(false); }, false},
        {"inactive object", [&](Level& t) { t.AddBox("Hidden", centre, size).GetObject().SetActive(false); }, false},
        {"outside the surface",
         [&](Level& t) {
             // Made without a parent, so it is not below the surface's object. It covers the
             // centre just as the solid box does; the hierarchy alone makes the difference.
             SceneObject& o = t.world.CreateObject("Elsewhere");
             o.AddComponent<BoxCollider>()->SetSize(size);
         },
         false},
        {"carried by an agent",
         [&](Level& t) {
             SceneObject& body = t.world.CreateObject("Walker", &t.level.GetTransform());
             body.AddComponent<NavMeshAgent>();
             // The box is a child of an object below the level, so it is the agent above it, not
             // the hierarchy, that excludes it. Otherwise walkers would cut holes in the mesh
             // where they stand.
             t.AddBox("Shell", centre, size, &body);
         },
         false},
        {"on a rigid body",
         [&](Level& t) {
             BoxCollider& box = t.AddBox("Crate", centre, size);
             // The body is added to the collider's own object; this case does not cover a collider
             // sitting below a body.
             box.GetObject().AddComponent<platform::Rigidbody>();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case, so no obstacle of an earlier row remains. The fixture's own
        // level stays unbuilt here.
        Level t;
        c.place(t);
        ASSERT_TRUE(t.surface.BuildNavMesh());
        glm::vec3 hit;
        // With a radius of 0.05 m the sample finds nothing unless the mesh reaches almost to the
        // origin itself, so a failed sample means blocked.
        EXPECT_EQ(!t.surface.SamplePosition({0, 0, 0}, 0.05f, hit), c.blocksCentre);
        if (c.blocksCentre) {
            // Walkable ground keeps the agent radius (0.5) from the footprint's edge (1 from the centre),
            // less what outline simplification may take (1.3 cells of 0.2 m).
            EXPECT_FALSE(t.surface.SamplePosition({1.2f, 0, 0}, 0.05f, hit));
            // The footprint ends at 1 and the radius, rounded up to whole cells, adds 0.6, so
            // walkable ground starts by about 1.6; 1.7 is just clear of it.
            EXPECT_TRUE(t.surface.SamplePosition({1.7f, 0, 0}, 0.05f, hit));
        }
    }
}

TEST_F(NavigationTest, FloorIsTheActiveWalkableRectanglesUnderTheSurfaceWhereverTheyLie) {
    // A raised and turned floor of its own, and one that is switched off.
    SceneObject& deck = world.CreateObject("Deck", &level.GetTransform());
    // Far from the main floor, so this also shows that one surface can hold several floors that do
    // not touch.
    deck.GetTransform().SetPosition({40.0f, 1.5f, 0.0f});
    deck.GetTransform().SetEulerAngles({0.0f, 45.0f, 0.0f});
    deck.AddComponent<NavMeshWalkable>()->_size = {4.0f, 4.0f};
    SceneObject& shed = world.CreateObject("Shed", &level.GetTransform());
    shed.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    // Stands under the level like the deck does, so being switched off is the one reason for it to
    // be ignored.
    shed.AddComponent<NavMeshWalkable>()->SetEnabled(false);
    // Ramps rising along +z: 20 degrees is walkable, 60 is steeper than the agents' 45.
    for (float tilt : {20.0f, 60.0f}) {
        SceneObject& ramp = world.CreateObject("Ramp", &level.GetTransform());
        // The two ramps stand 20 m apart in x so that neither lends the other walkable ground near
        // the probes.
        ramp.GetTransform().SetPosition({tilt == 20.0f ? -40.0f : -60.0f, 2.0f, 0.0f});
        // A negative turn about x lifts the +z end, which is what the height check below relies
        // on.
        ramp.GetTransform().SetEulerAngles({-tilt, 0.0f, 0.0f});
        ramp.AddComponent<NavMeshWalkable>()->_size = {4.0f, 6.0f};
    }
    SceneObject& stray = world.CreateObject("Stray");
    stray.GetTransform().SetPosition({0.0f, 0.0f, -30.0f});
    stray.AddComponent<NavMeshWalkable>();
    ASSERT_TRUE(surface.BuildNavMesh());

    glm::vec3 hit;
    ASSERT_TRUE(surface.SamplePosition({40.0f, 1.5f, 0.0f}, 0.1f, hit));
    EXPECT_NEAR(hit.y, 1.5f, 0.1f) << "heights come from the floor";
    // The deck's corner points along +x once turned by 45 degrees: 2.83 m out, less the radius.
    EXPECT_TRUE(surface.SamplePosition({41.5f, 1.5f, 0.0f}, 0.05f, hit));
    // Turned by 45 degrees the deck is a diamond where |x| + |z| is at most 2.83 from its centre.
    // This point has 1.9 + 1.5 = 3.4 and so lies beside it.
    EXPECT_FALSE(surface.SamplePosition({41.9f, 1.5f, 1.5f}, 0.05f, hit));
    // One metre up the ramp; heights hold to within a cell height (0.1 m) above the floor.
    const float rampY = 2.0f + std::tan(glm::radians(20.0f));
    // At z = 1 the ramp's surface is at 2 + tan 20 degrees, about 2.36. The wider search radius
    // leaves room for the mesh lying a little above that.
    ASSERT_TRUE(surface.SamplePosition({-40.0f, rampY, 1.0f}, 0.2f, hit));
    EXPECT_GT(hit.y, rampY - 0.01f);
    EXPECT_LT(hit.y, rampY + 0.11f);
    EXPECT_FALSE(surface.SamplePosition({-60.0f, 2.0f, 0.0f}, 0.5f, hit)) << "too steep";
    EXPECT_FALSE(surface.SamplePosition({0.0f, 0.0f, 30.0f}, 0.5f, hit)) << "switched-off floor";
    EXPECT_FALSE(surface.SamplePosition({0.0f, 0.0f, -30.0f}, 0.5f, hit)) << "floor outside the surface";
    // The floor's own edge is kept at the agent radius (in whole cells: 0.6 m) too.
    EXPECT_TRUE(surface.SamplePosition({9.3f, 0.0f, 0.0f}, 0.05f, hit));
    // Ground ends at 10 - 0.6 = 9.4, between the two probes at 9.3 and 9.75.
    EXPECT_FALSE(surface.SamplePosition({9.75f, 0.0f, 0.0f}, 0.05f, hit));
}

TEST_F(NavigationTest, RebuildGivesTheMeshAFreshBuildGives) {
    // This level is built, changed, built again; the other is built once as changed.
    AddBox("Crate", {-4.0f, 0.5f, 2.0f}, {2.0f, 1.0f, 2.0f});
    ASSERT_TRUE(surface.BuildNavMesh());
    // Removed at once, not at the end of the frame: no tick comes before the rebuild, and a crate
    // still waiting to go could be built in again.
    world.DestroyNow(*level.Find("Crate"));
    // Turned by 30 degrees so that its edges cross the cells at a slant, where two builds would
    // differ most easily.
    AddBox("Press", {3.0f, 0.5f, -1.0f}, {3.0f, 1.0f, 1.0f}).GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    ASSERT_TRUE(surface.BuildNavMesh());

    // A second world that has not held the crate, so anything left over from the first build shows
    // up as a difference.
    Level fresh;
    fresh.AddBox("Press", {3.0f, 0.5f, -1.0f}, {3.0f, 1.0f, 1.0f}).GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    ASSERT_TRUE(fresh.surface.BuildNavMesh());
    // Equal counts alone would not prove equal meshes, so the grid below also compares where they
    // are walkable.
    EXPECT_EQ(surface.PolygonCount(), fresh.surface.PolygonCount());
    int differ = 0, blocked = 0;
    // Quarter-metre steps give 78 x 46 = 3588 probes, including points in the strip along the edge
    // that the agent radius takes away.
    for (float x = -9.5f; x < 10.0f; x += 0.25f)
        for (float z = -5.5f; z < 6.0f; z += 0.25f) {
            glm::vec3 a, b;
            const bool onA = surface.SamplePosition({x, 0, z}, 0.01f, a);
            // A bool adds 0 or 1, so this counts the points where the two meshes disagree.
            differ += onA != fresh.surface.SamplePosition({x, 0, z}, 0.01f, b);
            blocked += !onA;
        }
    EXPECT_EQ(differ, 0);
    glm::vec3 hit;
    EXPECT_TRUE(surface.SamplePosition({-4.0f, 0.0f, 2.0f}, 0.01f, hit)) << "the crate's place is free again";
    EXPECT_FALSE(surface.SamplePosition({3.0f, 0.0f, -1.0f}, 0.01f, hit));
    // Makes sure the comparison saw ground that is not walkable as well; two meshes covering the
    // whole grid would agree without proving much.
    EXPECT_GT(blocked, 0);
}

TEST_F(NavigationTest, BadSurfacesSayWhatIsWrongAndHaveNoMesh) {
    struct Case {
        const char* name;
        std::function<void(Level&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no floor", [](Level& t) { t.world.DestroyNow(t.floor); },
         "NavMeshSurface 'Level': no walkable floor (an active NavMeshWalkable) on it or below it"},
        {"zero cell size", [](Level& t) { t.surface._cellSize = 0.0f; },
         "NavMeshSurface 'Level': _cellSize, _cellHeight and _agentHeight must be above 0"},
        {"floor too large",
         [](Level& t) {
             // The message is expected to give the span measured from the floors, so the numbers
             // here and in the text go together.
             t.floor.GetComponent<NavMeshWalkable>()->_size = {5000, 5000};
         },
         "NavMeshSurface 'Level': the floor spans 5000.0 x 5000.0 m"},
        {"all blocked",
         [](Level& t) {
             // 30 x 30 m over a floor of 20 x 12 m: the floor is found, but nothing of it remains
             // once the obstacle is cut out.
             t.AddBox("Slab", {0, 0, 0}, {30, 1, 30});
         },
         "NavMeshSurface 'Level': obstacles and the agent radius leave no walkable floor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level t;
        // A good build comes first, so each case also shows that a failing rebuild drops the mesh
        // already in use instead of keeping it.
        ASSERT_TRUE(t.surface.BuildNavMesh());
        NavMeshAgent& agent = t.AddAgent("Buyer", {0, 0, 0});
        ASSERT_TRUE(agent.IsOnNavMesh());
        // For "no floor" this destroys the object that t.floor refers to; nothing after this line
        // may touch that member.
        c.spoil(t);
        EXPECT_FALSE(t.surface.BuildNavMesh());
        EXPECT_FALSE(t.surface.HasNavMesh());
        EXPECT_EQ(t.surface.PolygonCount(), 0);
        EXPECT_FALSE(agent.IsOnNavMesh()) << "the old mesh is gone";
        // One line in all: the good build was silent and the failed one speaks once.
        ASSERT_EQ(t.log.Lines().size(), 1u);
        // Compares the beginning only, since a message may go on with further detail after the
        // part the table gives.
        EXPECT_TRUE(t.log.Lines()[0].message.starts_with(c.message)) << t.log.Lines()[0].message;
        // Six frames with an agent that has lost its mesh; a message repeated per frame would
        // raise the count checked next.
        t.Play(0.1f);  // an agent on no mesh stands quietly
        EXPECT_EQ(t.log.Lines().size(), 1u);
    }
}

TEST_F(NavigationTest, AgentSettingsOutOfRangeAreNamedAndKeptInRange) {
    ASSERT_TRUE(surface.BuildNavMesh());
    // The values come in as template data and not through the setters, so this covers the range
    // check made on loaded fields.
    auto odd = platform::Template::Parse(
        R"({"name": "Odd", "components": [{"type": "NavMeshAgent",
            "fields": {"_speed": -2, "_avoidancePriority": 150, "_radius": -1}}]})",
        "odd.json");
    auto* agent = odd->Instantiate().GetComponent<NavMeshAgent>();
    EXPECT_EQ(log.Count("NavMeshAgent 'Odd': _speed -2 is below 0; using 0"), 1);
    EXPECT_EQ(log.Count("NavMeshAgent 'Odd': _avoidancePriority 150 is above 99; using 99"), 1);
    EXPECT_EQ(log.Count("NavMeshAgent 'Odd': _radius -1 is below 0; using 0"), 1);
    // Three bad fields, three lines: each is reported once and nothing else is logged, not even
    // when the object comes to life.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(agent->AvoidancePriority(), 99);
    // A speed of 0 does not stop an agent from taking a destination; it simply does not move
    // towards it.
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    Play(0.5f);
    EXPECT_LT(Flat(At(*agent), glm::vec3(0.0f)), 1e-4f) << "no speed, no motion";
}

TEST_F(NavigationTest, PathPendingThenRemainingDistanceAlongThePath) {
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshAgent& agent = AddAgent("Buyer", {-5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent.PathPending());
    EXPECT_FALSE(agent.HasPath());
    // No destination reads as 0, the same as having arrived, so a caller that waits for arrival
    // must also ask HasPath or PathPending.
    EXPECT_EQ(agent.RemainingDistance(), 0.0f) << "no destination";

    ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(agent.PathPending()) << "planned in the next navigation step";
    // Infinity while the plan is pending keeps a check such as "remaining below 0.1" from taking
    // an unplanned path for an arrival.
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());
    // A single frame both plans the path and takes the first step along it.
    world.Tick(kDt);
    EXPECT_FALSE(agent.PathPending());
    ASSERT_TRUE(agent.HasPath());
    // The path is a straight 10 m from x = -5 to x = 5, so what remains is 10 less the distance
    // walked; at x = -4.9 that is 9.9.
    EXPECT_NEAR(agent.RemainingDistance(), 10.0f - (At(agent).x + 5.0f), 1e-3f);
    EXPECT_GT(At(agent).x, -5.0f) << "it moves in the frame its path is planned";

    // A target off every mesh is refused and the path stays.
    EXPECT_FALSE(agent.SetDestination({50.0f, 0.0f, 0.0f}));
    // The refused call must change nothing: neither the old destination nor the path to it.
    EXPECT_EQ(agent.Destination(), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(agent.HasPath());

    // A target just off the floor is taken to the nearest walkable point: the edge at z = 6 less
    // the radius in whole cells.
    ASSERT_TRUE(agent.SetDestination({5.0f, 0.0f, 7.0f}));
    Play(6.0f);
    // The goal at z = 7 lies 1 m beyond the floor's edge and is moved to 6 - 0.6 = 5.4.
    EXPECT_NEAR(At(agent).z, 5.4f, 0.05f);
    EXPECT_LT(agent.RemainingDistance(), 0.01f);
}

TEST_F(NavigationTest, AgentBrakesToRestAtItsStoppingDistance) {
    ASSERT_TRUE(surface.BuildNavMesh());
    // One agent per distance, all in the same world and on the same mesh, which is why each is
    // removed before the next one starts.
    for (float stopping : {0.0f, 1.0f, 2.5f}) {
        SCOPED_TRACE(stopping);
        NavMeshAgent& agent = AddAgent("Buyer", {-8.0f, 0.0f, 0.0f});
        agent.SetStoppingDistance(stopping);
        ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
        float fastest = 0.0f;
        // The peak is recorded because by the end of the run the agent stands still.
        Play(8.0f, [&] { fastest = std::max(fastest, glm::length(agent.Velocity())); });
        EXPECT_NEAR(fastest, agent.Speed(), 0.05f) << "it reaches full speed on the way";
        EXPECT_NEAR(6.0f - At(agent).x, stopping, 0.1f);
        // The remaining distance runs to the destination, not to the stopping point: with a
        // stopping distance of 1 the agent rests at x = 5 and 1 m remains.
        EXPECT_NEAR(agent.RemainingDistance(), stopping, 0.1f);
        EXPECT_LT(glm::length(agent.Velocity()), 0.02f);
        EXPECT_TRUE(agent.HasPath()) << "it keeps its path at the stop";
        // Removed at once, or the next agent, which starts at the same place and walks the same
        // line, would have to avoid this one.
        world.DestroyNow(agent.GetObject());
    }
}

TEST_F(NavigationTest, ResetPathAndIsStoppedHaltTheAgent) {
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshAgent& agent = AddAgent("Buyer", {-8.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, 0.0f}));
    Play(1.0f);

    agent.SetIsStopped(true);
    // The first second lets the agent brake; the second one, measured from where it then stands,
    // must show no movement.
    Play(1.0f);
    const glm::vec3 held = At(agent);
    Play(1.0f);
    EXPECT_LT(Flat(At(agent), held), 1e-3f) << "a stopped agent stands";
    EXPECT_TRUE(agent.HasPath());
    // No new destination is given: stopping kept the path, so lifting the stop is enough.
    agent.SetIsStopped(false);
    Play(8.0f);
    EXPECT_LT(Flat(At(agent), {8.0f, 0.0f, 0.0f}), 0.05f) << "and resumes its path";

    // Sent back the other way so that the agent is walking again when its path is taken from it.
    ASSERT_TRUE(agent.SetDestination({-8.0f, 0.0f, 0.0f}));
    Play(1.0f);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    // With the path gone, the destination reads as the agent's own position, exactly, because no
    // tick has passed since the reset.
    EXPECT_EQ(agent.Destination(), At(agent));
    // ResetPath leaves the agent to brake, so a second goes by before its resting place is noted.
    Play(1.0f);
    const glm::vec3 rest = At(agent);
    EXPECT_LT(glm::length(agent.Velocity()), 1e-3f);
    Play(1.0f);
    EXPECT_LT(Flat(At(agent), rest), 1e-3f);
}

TEST_F(NavigationTest, AgentHoldsSpeedAccelerationAndTurnsAtItsAngularSpeed) {
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshAgent& agent = AddAgent("Buyer", {-8.0f, 0.0f, 0.0f});
    agent.SetSpeed(2.0f);
    // At 4 m/s² the full speed of 2 m/s is reached after 0.5 s, well before the last speed check.
    agent.SetAcceleration(4.0f);
    agent.SetAngularSpeed(90.0f);
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, 0.0f}));  // facing +z, heading +x: a quarter turn

    world.Tick(kDt);
    EXPECT_NEAR(glm::length(agent.Velocity()), 4.0f * kDt, 1e-3f) << "one frame of acceleration";
    // Together with the tick above this makes 30 frames, half a second: at 90 degrees a second
    // that is 45 degrees.
    Play(0.5f - kDt);
    EXPECT_NEAR(agent.GetTransform().EulerAngles().y, 45.0f, 1.0f);
    // Now 1.5 s in all, though the quarter turn takes 1 s; the extra half second would show an
    // agent turning too far.
    Play(1.0f);
    EXPECT_NEAR(agent.GetTransform().EulerAngles().y, 90.0f, 1e-3f) << "it stops turning once it faces its motion";
    EXPECT_NEAR(glm::length(agent.Velocity()), 2.0f, 1e-3f);
    EXPECT_NEAR(agent.Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(At(agent).y, 0.0f, 0.05f);
}

TEST_F(NavigationTest, AgentsWithoutAMeshWaitAndFollowTheMeshThatComes) {
    NavMeshAgent& agent = AddAgent("Buyer", {-8.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent.IsOnNavMesh());
    // False here means that it cannot be planned yet, not that it is forgotten: the destination is
    // kept and used once a mesh appears. A target off an existing mesh is instead refused and
    // dropped.
    EXPECT_FALSE(agent.SetDestination({8.0f, 0.0f, 0.0f})) << "no mesh yet";
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());
    Play(0.5f);
    EXPECT_EQ(At(agent), glm::vec3(-8.0f, 0.0f, 0.0f));

    ASSERT_TRUE(surface.BuildNavMesh());
    // Agents already in the world join the new mesh within the build call, before any tick.
    EXPECT_TRUE(agent.IsOnNavMesh());
    Play(2.0f);
    const float walked = At(agent).x + 8.0f;
    EXPECT_GT(walked, 2.0f) << "it heads for the destination it was given";

    // The surface switched off takes its mesh away; the agent stands, then goes on when it returns.
    level.SetActive(false);
    // The agent is not below the level, so it stays active itself; what it loses is the mesh, and
    // its velocity drops to zero at once instead of braking.
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    const glm::vec3 left = At(agent);
    Play(0.5f);
    EXPECT_EQ(At(agent), left);
    level.SetActive(true);
    // The mesh comes back with the surface, without another BuildNavMesh, and the agent still
    // knows where it was going.
    EXPECT_TRUE(agent.IsOnNavMesh());
    Play(6.0f);
    EXPECT_LT(Flat(At(agent), {8.0f, 0.0f, 0.0f}), 0.05f);
}

TEST_F(NavigationTest, WarpAndMovingTheObjectPlaceTheAgentAnew) {
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshAgent& agent = AddAgent("Buyer", {-8.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, 0.0f}));
    Play(0.5f);

    ASSERT_TRUE(agent.Warp({0.0f, 0.0f, 4.0f}));
    // Warp moves the object straight away, without waiting for a tick.
    EXPECT_LT(glm::distance(At(agent), {0.0f, 0.0f, 4.0f}), 1e-3f);
    world.Tick(kDt);
    EXPECT_NEAR(At(agent).z, 4.0f, 0.1f) << "it goes on from where it was put";
    // After one tick the path already starts from the new place; on the open floor it is the
    // straight line, so both distances agree.
    EXPECT_NEAR(agent.RemainingDistance(), Flat(At(agent), {8.0f, 0.0f, 0.0f}), 1e-3f);

    // Written to the transform directly, with no call to the agent. The agent has to notice it in
    // the next frame, or its own idea of its position would pull the object back.
    agent.GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
    world.Tick(kDt);
    EXPECT_NEAR(At(agent).z, -4.0f, 0.1f) << "moving the object moves the agent";

    // False tells that there is no mesh there, but the object is moved all the same and the agent
    // leaves its mesh.
    EXPECT_FALSE(agent.Warp({100.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(At(agent), glm::vec3(100.0f, 0.0f, 0.0f));
    // The destination outlives even the failed warp: 2 m remain to it from here, and no new
    // SetDestination is made.
    ASSERT_TRUE(agent.Warp({6.0f, 0.0f, 0.0f}));
    Play(3.0f);
    EXPECT_LT(Flat(At(agent), {8.0f, 0.0f, 0.0f}), 0.05f) << "a warp keeps the destination";
}

TEST_F(NavigationTest, CrowdGrowsForManyAndLargerAgentsWhoKeepTheirWay) {
    ASSERT_TRUE(surface.BuildNavMesh());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 60; ++i) {
        // Six rows 2 m apart, from z = -5 to 5, in ten columns 0.9 m apart. Agent 7, for example,
        // has z = -3 and x = -8.1.
        const float z = -5.0f + static_cast<float>(i % 6) * 2.0f;
        NavMeshAgent& a = AddAgent("Buyer", {-9.0f + static_cast<float>(i / 6) * 0.9f, 0.0f, z});
        ASSERT_TRUE(a.SetDestination({8.0f, 0.0f, z}));
        agents.push_back(&a);
        // The first 21 agents are moving when the rest join, so growing the crowd has to carry
        // over their paths and positions.
        if (i == 20) Play(0.5f);  // under way when the crowd has to grow
    }
    agents.back()->SetRadius(1.5f);  // larger than the crowd was made for
    // Starting places are noted after all agents are in, because the early ones have already
    // walked by then.
    std::vector<float> from;
    for (NavMeshAgent* a : agents) from.push_back(At(*a).x);
    Play(3.0f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(agents[i]->IsOnNavMesh());
        EXPECT_TRUE(agents[i]->HasPath());
        // A low bar for 3 s of walking: ten agents share each of the six goals and hold one
        // another up, so the check is about progress, not speed.
        EXPECT_GT(At(*agents[i]).x - from[i], 1.0f) << "it keeps heading for its destination";
    }
}

TEST_F(NavigationTest, LessImportantAgentsGiveWay) {
    // Head-on along one line, the important one from either side; each swerve is measured off the line.
    for (bool importantFromLeft : {true, false}) {
        SCOPED_TRACE(importantFromLeft);
        // A fresh level for each direction, so the two agents are alone on the floor.
        Level t;
        ASSERT_TRUE(t.surface.BuildNavMesh());
        // The small z offsets, 0.05 to either side, keep the meeting from being perfectly
        // symmetrical.
        const glm::vec3 left{-7.0f, 0.0f, 0.05f}, right{7.0f, 0.0f, -0.05f};
        NavMeshAgent& important = t.AddAgent("Important", importantFromLeft ? left : right);
        NavMeshAgent& other = t.AddAgent("Other", importantFromLeft ? right : left);
        // Lower numbers matter more: 0 is the most important and 99 the least.
        important.SetAvoidancePriority(0);
        other.SetAvoidancePriority(99);
        ASSERT_TRUE(important.SetDestination(importantFromLeft ? right : left));
        ASSERT_TRUE(other.SetDestination(importantFromLeft ? left : right));
        // Each swerve is measured from the agent's own starting z. The goals are swapped, so even
        // a straight walk ends 0.1 m off it.
        const float lineImportant = At(important).z, lineOther = At(other).z;
        float swerveImportant = 0.0f, swerveOther = 0.0f, closest = 100.0f;
        t.Play(8.0f, [&] {
            swerveImportant = std::max(swerveImportant, std::abs(At(important).z - lineImportant));
            swerveOther = std::max(swerveOther, std::abs(At(other).z - lineOther));
            closest = std::min(closest, Flat(At(important), At(other)));
        });
        EXPECT_GT(closest, 0.8f) << "they pass without walking through each other";
        // A ratio and not a fixed distance: if the important one strays 0.2 m, the other must
        // stray more than 0.3 m.
        EXPECT_GT(swerveOther, 1.5f * swerveImportant) << swerveImportant << " vs " << swerveOther;
        // Both still have to arrive; giving way may cost time, but not the destination.
        EXPECT_LT(Flat(At(important), importantFromLeft ? right : left), 0.05f);
        EXPECT_LT(Flat(At(other), importantFromLeft ? left : right), 0.05f);
    }
}

}  // namespace navigation_test

namespace navigation_test {

TEST_F(NavigationTest, CalculatePathGoesAroundAWallAndStopsShortOfWhatIsWalledIn) {
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(surface.CalculatePath({-8, 0, 0}, {8, 0, 0}, corners)) << "no mesh yet";
    EXPECT_TRUE(corners.empty());
    // A wall across the middle with a gap at z > 3, and a closed box around (6, 0, -3).
    AddBox("Wall", {0, 0, -1.5f}, {0.4f, 2, 9});
    // The four walls overlap at the corners, so there is no way in. Inside they leave 2.6 x 2.6 m,
    // enough for a patch of mesh after the agent radius is taken off; the goal at its middle is
    // walkable but cut off.
    AddBox("North", {6, 0, -1.5f}, {3, 2, 0.4f});
    AddBox("South", {6, 0, -4.5f}, {3, 2, 0.4f});
    AddBox("East", {7.5f, 0, -3}, {0.4f, 2, 3.4f});
    AddBox("West", {4.5f, 0, -3}, {0.4f, 2, 3.4f});
    ASSERT_TRUE(surface.BuildNavMesh());

    ASSERT_TRUE(surface.CalculatePath({-8, 0, 0}, {8, 0, 0}, corners));
    // The corners include both ends, so a straight path has two and a third one means a bend.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_LT(Flat(corners.front(), {-8, 0, 0}), 0.05f);
    EXPECT_LT(Flat(corners.back(), {8, 0, 0}), 0.05f);
    // The ends are skipped, as they lie on z = 0. The wall stops at z = 3, so each bend between
    // them has to lie at about that or beyond.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GT(corners[i].z, 2.9f) << "through the gap";

    // Inside the closed box: the path ends at the reachable point nearest to the goal.
    ASSERT_TRUE(surface.CalculatePath({-8, 0, 0}, {6, 0, -3}, corners));
    // The call succeeds although the goal is not reached, so a caller must compare the last corner
    // with the goal. Outer wall faces lie 1.7 m from the goal and the radius adds about 0.5, so
    // some 2.2 m is expected.
    EXPECT_GT(Flat(corners.back(), {6, 0, -3}), 1.0f);
    EXPECT_LT(Flat(corners.back(), {6, 0, -3}), 3.0f);

    EXPECT_FALSE(surface.CalculatePath({-8, 0, 0}, {40, 0, 0}, corners)) << "the goal lies off the mesh";
    // The list still held the previous path, so this shows that a failed call clears it.
    EXPECT_TRUE(corners.empty());
}

}  // namespace navigation_test
