// Navigation costs: a full navigation-mesh rebuild of a level-sized floor, and one crowd step.

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshWalkable.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace platform;

namespace {

/// A 40 × 40 m floor with 40 machines of 1.5 × 2.5 m, turned every which way, on an 8 × 5 grid.
NavMeshSurface& Factory(World& world) {
    SceneObject& level = world.CreateObject("Level");
    auto& surface = *level.AddComponent<NavMeshSurface>();
    world.CreateObject("Floor", &level.GetTransform()).AddComponent<NavMeshWalkable>()->_size = {40.0f, 40.0f};
    for (int i = 0; i < 40; ++i) {
        SceneObject& machine = world.CreateObject("Machine", &level.GetTransform());
        machine.GetTransform().SetPosition(
            {-17.5f + 5.0f * static_cast<float>(i % 8), 1.0f, -16.0f + 8.0f * static_cast<float>(i / 8)});
        machine.GetTransform().SetEulerAngles({0.0f, 23.0f * static_cast<float>(i), 0.0f});
        machine.AddComponent<BoxCollider>()->SetSize({1.5f, 2.0f, 2.5f});
    }
    return surface;
}

void BM_NavMeshBuild(benchmark::State& state) {
    World world;
    NavMeshSurface& surface = Factory(world);
    for (auto _ : state) benchmark::DoNotOptimize(surface.BuildNavMesh());
    state.counters["polygons"] = surface.PolygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// The same with the floor changed before each build, so its voxels are made anew too.
void BM_NavMeshBuildNewFloor(benchmark::State& state) {
    World world;
    NavMeshSurface& surface = Factory(world);
    auto* floor = surface.GetObject().Find("Floor")->GetComponent<NavMeshWalkable>();
    for (auto _ : state) {
        floor->_size.x = floor->_size.x == 40.0f ? 39.9f : 40.0f;
        benchmark::DoNotOptimize(surface.BuildNavMesh());
    }
}
BENCHMARK(BM_NavMeshBuildNewFloor)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
    constexpr int kAgents = 100;
    World world;
    NavMeshSurface& surface = Factory(world);
    surface.BuildNavMesh();
    // Buyers spread over the hall, each heading for a place of its own; one that gets there picks
    // the next, so the crowd keeps walking (a fixed sequence, the same every run).
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-19.0f, 19.0f);
    const auto somewhere = [&] {
        glm::vec3 onMesh{0.0f};
        while (!surface.SamplePosition({coordinate(random), 0.0f, coordinate(random)}, 0.1f, onMesh)) {
        }
        return onMesh;
    };
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < kAgents; ++i) {
        SceneObject& o = world.CreateObject("Buyer");
        o.GetTransform().SetPosition(somewhere());
        auto* agent = o.AddComponent<NavMeshAgent>();
        agent->SetAvoidancePriority(i % 100);
        agent->SetSpeed(2.0f + 3.0f * static_cast<float>(i % 4) / 3.0f);
        goals.push_back(somewhere());
        agent->SetDestination(goals.back());
        agents.push_back(agent);
    }
    NavigationWorld& navigation = NavigationWorld::Of(world);
    for (int i = 0; i < 60; ++i) navigation.Step(1.0f / 60.0f);  // paths planned, agents under way
    for (auto _ : state) {
        navigation.Step(1.0f / 60.0f);
        for (int i = 0; i < kAgents; ++i) {
            const glm::vec3 p = agents[i]->GetTransform().Position();
            if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(goals[i].x, goals[i].z)) < 1.0f) {
                goals[i] = somewhere();
                agents[i]->SetDestination(goals[i]);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
