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

// The file log: one info line per iteration to a log file, standard error muted (a log-heavy
// frame writes lines like these).

#include "platform/core/Log.h"

#include <unistd.h>

#include <filesystem>

namespace {

void BM_LogToFile(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("candy-log-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const bool wasMuted = platform::Log::StderrMuted();
    platform::Log::SetStderrMuted(true);
    {
        platform::FileLogSink file(dir / "candy-factory.log");
        std::int64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            platform::Log::SetClock(frame, static_cast<double>(frame) / 60.0);
            platform::Log::Infof("customer {} bought {} candy at the counter for {} coins", frame % 7, 3, 42);
        }
    }
    platform::Log::SetStderrMuted(wasMuted);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogToFile);

}  // namespace
