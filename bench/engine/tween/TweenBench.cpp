// The tween scheduler: one frame's update of many running tweens, and the cost of starting one.

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenScheduler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace platform;

constexpr int kTweens = 64000;
constexpr float kFrame = 1.0f / 60.0f;

struct Values : Component {
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
};

// Field tweens writing into one component: the kind UI fades and counters use.
void BM_TweenUpdate(benchmark::State& state) {
    World world;
    auto* owner = world.CreateObject("values").AddComponent<Values>();
    for (int i = 0; i < kTweens; ++i)
        DoFloat(*owner, &owner->values[static_cast<std::size_t>(i)], 1.0f, 0.5f + 0.001f * static_cast<float>(i % 500))
            .SetLoops(-1, LoopType::Yoyo);
    TweenScheduler& tweens = world.System<TweenScheduler>();
    tweens.Update(kFrame);  // the frame they were made in
    tweens.Update(kFrame);
    for (auto _ : state) {
        tweens.Update(kFrame);
        benchmark::DoNotOptimize(owner->values.data());
        benchmark::ClobberMemory();
    }
    if (tweens.Count() != kTweens) state.SkipWithError("tweens ended");
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate);

// The same through a setter: one indirect call per tween.
void BM_TweenUpdateSetter(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* p = &values[static_cast<std::size_t>(i)];
        DoFloat(0.0f, 1.0f, 0.5f + 0.001f * static_cast<float>(i % 500), [p](float v) {
            *p = v;
        }).SetLoops(-1, LoopType::Yoyo);
    }
    TweenScheduler& tweens = world.System<TweenScheduler>();
    tweens.Update(kFrame);
    tweens.Update(kFrame);
    for (auto _ : state) {
        tweens.Update(kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdateSetter);

// Starting a position tween with an ease and a completion callback. The tweens are killed in
// batches, outside the timing, so the pool stays warm.
void BM_TweenStart(benchmark::State& state) {
    World world;
    Transform& t = world.CreateObject("mover").GetTransform();
    int completed = 0;
    int* p = &completed;
    const glm::vec3 to(1.0f, 2.0f, 3.0f);
    constexpr int kBatch = 1000;
    int started = 0;
    for (auto _ : state) {
        Tween tween = DoMove(t, to, 1.0f).SetEase(Ease::OutBack).OnComplete([p] { ++*p; });
        benchmark::DoNotOptimize(tween);
        if (++started == kBatch) {
            state.PauseTiming();
            Tweens::KillAll();
            started = 0;
            state.ResumeTiming();
        }
    }
    Tweens::KillAll();
    if (Tweens::Count() != 0 || completed != 0) state.SkipWithError("tweens left running");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenStart);

// The same tween killed at once, start and kill measured together.
void BM_TweenStartAndKill(benchmark::State& state) {
    World world;
    Transform& t = world.CreateObject("mover").GetTransform();
    int completed = 0;
    int* p = &completed;
    const glm::vec3 to(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        Tween tween = DoMove(t, to, 1.0f).SetEase(Ease::OutBack).OnComplete([p] { ++*p; });
        benchmark::DoNotOptimize(tween);
        tween.Kill();
    }
    if (Tweens::Count() != 0 || completed != 0) state.SkipWithError("tweens left running");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenStartAndKill);

}  // namespace
