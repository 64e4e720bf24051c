// Per-frame costs of the engine core: routine resumes, event raises, update dispatch.

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

struct Host : Component {};

Routine EveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame{};
    }
}

void BM_RoutineResume(benchmark::State& state) {
    constexpr int kRoutines = 10000;
    World world;
    auto* host = world.CreateObject("Host").AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < kRoutines; ++i) host->StartRoutine(EveryFrame(&counter));
    auto& scheduler = world.Routines();
    double now = 0.0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        scheduler.ResumeFrame(now);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_RoutineResume);

void BM_EventRaise(benchmark::State& state) {
    Event<int> e;
    int sum = 0;
    for (int i = 0; i < 10; ++i) e.Subscribe([&sum, i](int v) { sum += v + i; });
    for (auto _ : state) {
        e.Raise(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise);

struct Mover : Component {
    float x = 0.0f;
    void OnUpdate() override { x += 1.0f; }
};

void BM_UpdateDispatch(benchmark::State& state) {
    constexpr int kComponents = 10000;
    World world;
    for (int i = 0; i < kComponents; ++i) world.CreateObject("M").AddComponent<Mover>();
    world.Tick(1.0f / 60.0f);  // runs the starts, so every component is in the update list
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_UpdateDispatch);

}  // namespace
