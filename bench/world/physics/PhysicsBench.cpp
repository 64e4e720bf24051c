// One physics step of a busy level: 200 moving bodies crossing 200 trigger volumes.

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace platform;

namespace {

// Counts what it hears, so delivery to components is part of the cost.
struct Visits : Component {
    // Each enter, stay and exit adds one, so a body resting inside a volume keeps costing a call
    // for as long as the two touch.
    int count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
    void OnTriggerExit(Collider&) override { ++count; }
};

// The bodies are steered, stepped and their touching pairs added up inside the timed loop. Bodies
// carry their positions and velocities over from one iteration to the next, so the load shifts a
// little as they wander.
void BM_PhysicsStep(benchmark::State& state) {
    constexpr int kVolumes = 200, kBodies = 200;
    constexpr float kHalf = 20.0f;  // a 40 x 40 m floor
    constexpr float kStep = 0.02f;
    World world;
    // A fixed seed gives the same sequence of starting places and speeds on every run, which keeps
    // runs comparable.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(-kHalf, kHalf), speed(-4.0f, 4.0f);

    for (int i = 0; i < kVolumes; ++i) {
        auto& o = world.CreateObject("Volume");
        // Twenty columns 2 m apart and ten rows 4 m apart. Volume 25 is column 5, row 1: x = -20 +
        // 1 + 10 = -9 and z = -20 + 2 + 4 = -14.
        o.GetTransform().SetPosition(
            {-kHalf + 1.0f + 2.0f * static_cast<float>(i % 20), 0, -kHalf + 2.0f + 4.0f * static_cast<float>(i / 20)});
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize({1.5f, 1.0f, 1.5f});
        box->SetTrigger(true);
        o.AddComponent<Visits>();
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        auto& o = world.CreateObject("Body");
        o.GetTransform().SetPosition({across(random), 0, across(random)});
        auto* rb = o.AddComponent<Rigidbody>();
        rb->SetVelocity({speed(random), 0, speed(random)});
        o.AddComponent<CircleCollider>()->SetRadius(0.3f);
        o.AddComponent<Visits>();
        bodies.push_back(rb);
    }
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    std::size_t pairs = 0;
    for (auto _ : state) {
        // Keep everyone on the floor: turn back at its edges, as steering would.
        for (Rigidbody* rb : bodies) {
            const glm::vec3 p = rb->GetTransform().Position();
            glm::vec3 v = rb->Velocity();
            // A velocity is turned only while it points outward. A body at x = 20.1 with v.x = 3
            // gets -3, and if it is still past the edge after the next step it is left alone
            // instead of being flipped back out.
            if ((p.x > kHalf && v.x > 0) || (p.x < -kHalf && v.x < 0)) v.x = -v.x;
            if ((p.z > kHalf && v.z > 0) || (p.z < -kHalf && v.z < 0)) v.z = -v.z;
            rb->SetVelocity(v);
        }
        physics.Step(kStep);
        pairs += physics.TouchingPairCount();
    }
    // The counter divides the sum by the number of iterations, giving the mean pairs touching
    // after a step.
    state.counters["touching"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
