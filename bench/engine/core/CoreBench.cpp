// Per-frame costs of the engine core: routine resumes, event raises, update dispatch.

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Times the routine scheduler, event raising and component updates, with the setup of each
// benchmark done before its timed loop. The reported items are routines, raises or components, so
// time per item reads as the cost of one of them. The two routine benchmarks run the same loop
// body in 10000 coroutines, so the gap between their results is what the scheduler adds over bare
// handles.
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
        // Time moves on by a sixtieth of a second per iteration, so 60 iterations advance it by
        // one second.
        now += 1.0 / 60.0;
        scheduler.ResumeFrame(now);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_RoutineResume);

// The floor under BM_RoutineResume: the same routines as bare coroutines on one next-frame list,
// with no scheduler, slots or checks. Frames come from the routine frame pool, as there.
struct BareRoutine {
    struct promise_type {
        // Must be set before the first resume, because the first wait pushes through this pointer.
        std::vector<std::coroutine_handle<>>* nextFrame = nullptr;
        BareRoutine get_return_object() noexcept { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Suspending at once keeps the body from running until the caller has filled in nextFrame.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
        // The compiler takes the coroutine frame from these operators because they are members of
        // the promise type.
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
    };
    std::coroutine_handle<promise_type> h;
};

struct BareNextFrame {
    bool await_ready() const noexcept { return false; }
    // The push drops the promise type from the handle, so the lists can hold plain handles.
    void await_suspend(std::coroutine_handle<BareRoutine::promise_type> h) const {
        h.promise().nextFrame->push_back(h);
    }
    void await_resume() const noexcept {}
};

BareRoutine BareEveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await BareNextFrame{};
    }
}

void BM_RoutineResumeFloor(benchmark::State& state) {
    constexpr int kRoutines = 10000;
    std::vector<std::coroutine_handle<>> nextFrame, running;
    nextFrame.reserve(kRoutines);
    running.reserve(kRoutines);
    std::vector<std::coroutine_handle<BareRoutine::promise_type>> all;
    int counter = 0;
    for (int i = 0; i < kRoutines; ++i) {
        auto h = BareEveryFrame(&counter).h;
        h.promise().nextFrame = &nextFrame;
        h.resume();  // runs to its first wait, as StartRoutine does
        all.push_back(h);
    }
    for (auto _ : state) {
        // Each resumed routine pushes itself onto nextFrame again, so the loop walks a separate
        // list that no push can grow or reallocate. Swap and clear keep both reserved buffers, so
        // the timed loop allocates no list memory.
        running.swap(nextFrame);
        for (std::coroutine_handle<> h : running) h.resume();
        running.clear();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoutines);
    // BareRoutine has no destructor and the coroutines loop forever, so their frames are freed
    // only here, while suspended.
    for (auto h : all) h.destroy();
}
BENCHMARK(BM_RoutineResumeFloor);

void BM_EventRaise(benchmark::State& state) {
    Event<int> e;
    int sum = 0;
    for (int i = 0; i < 10; ++i) e.Subscribe([&sum, i](int v) { sum += v + i; });
    for (auto _ : state) {
        e.Raise(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    // One item is a whole raise, which covers ten handler calls.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise);

struct Mover : Component {
    float x = 0.0f;
    // Does almost no work, so the dispatch itself dominates the measured time.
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

// Times a formatted info line together with the clock update before it, while a file sink is
// alive. The process id in the directory name keeps runs in parallel processes apart, and the
// earlier mute state is put back afterwards.
void BM_LogToFile(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("candy-log-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const bool wasMuted = platform::Log::StderrMuted();
    platform::Log::SetStderrMuted(true);
    {
        // The inner scope destroys the sink before its directory is removed.
        platform::FileLogSink file(dir / "candy-factory.log");
        std::int64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            // The seconds follow from the frame number: frame 90 gives 1.5.
            platform::Log::SetClock(frame, static_cast<double>(frame) / 60.0);
            platform::Log::Infof("customer {} bought {} candy at the counter for {} coins", frame % 7, 3, 42);
        }
    }
    platform::Log::SetStderrMuted(wasMuted);
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw and leaves the result
    // standing.
    std::filesystem::remove_all(dir, ec);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogToFile);

}  // namespace
