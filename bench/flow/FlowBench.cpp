// The game's start-up, level restart and steady frames on the shipped assets, headless.

#include "flow/levels/LevelManagerController.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Prefs.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

Level* StartedLevel(platform::World& world) {
    auto* controller = world.FindObjectOfType<LevelManagerController>();
    if (!controller || !controller->Current()) return nullptr;
    Level* level = controller->Current()->CurrentLevel();
    return level && level->LevelStarted() ? level : nullptr;
}

// Ticks until a level other than `previous` has started; throws after too many frames.
Level& TickUntilStarted(platform::World& world, const Level* previous) {
    for (int frame = 0; frame < 100; ++frame) {
        world.Tick(kDt);
        if (Level* level = StartedLevel(world); level && level != previous) return *level;
    }
    throw std::runtime_error("the level did not start within 100 frames");
}

// From an empty world to the first frame of the started level: boot scene, game scene, level.
void BM_BootToFirstFrame(benchmark::State& state) {
    platform::CaptureLog quiet;
    for (auto _ : state) {
        platform::Prefs prefs;
        platform::Prefs::SetCurrent(&prefs);
        {
            platform::World world;
            platform::SceneManager& scenes = platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR);
            scenes.LoadScene(0);
            benchmark::DoNotOptimize(&TickUntilStarted(world, nullptr));
        }
        platform::Prefs::SetCurrent(nullptr);
        quiet.Clear();
    }
}
BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMillisecond);

// A restart of the level in play: unload, load, start.
void BM_LevelRestart(benchmark::State& state) {
    platform::CaptureLog quiet;
    platform::Prefs prefs;
    platform::Prefs::SetCurrent(&prefs);
    {
        platform::World world;
        platform::SceneManager& scenes = platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR);
        scenes.LoadScene(0);
        Level* level = &TickUntilStarted(world, nullptr);
        auto* controller = world.FindObjectOfType<LevelManagerController>();
        for (auto _ : state) {
            controller->Current()->LoadLevel();
            level = &TickUntilStarted(world, level);
            quiet.Clear();
        }
    }
    platform::Prefs::SetCurrent(nullptr);
}
BENCHMARK(BM_LevelRestart)->Unit(benchmark::kMicrosecond);

// The game as it runs headless: boot scene, game scene with its screens and the developer panel,
// the first level started, then a second of frames so the screens' fades are over.
struct SteadyGame {
    platform::CaptureLog quiet;
    platform::Prefs prefs;
    std::optional<platform::World> world;
    platform::SceneManager* scenes = nullptr;  // a system of the world

    SteadyGame() {
        platform::Prefs::SetCurrent(&prefs);
        world.emplace();
        scenes = &platform::SceneManager::Open(*world, CANDY_DEFAULT_ASSETS_DIR);
        scenes->LoadScene(0);
        TickUntilStarted(*world, nullptr);
        for (int frame = 0; frame < 60; ++frame) world->Tick(kDt);
        quiet.Clear();
    }
    ~SteadyGame() {
        scenes = nullptr;
        world.reset();
        platform::Prefs::SetCurrent(nullptr);
    }
};

// One frame of the started level with nothing touched.
void BM_SteadyGameFrame(benchmark::State& state) {
    SteadyGame game;
    for (auto _ : state) {
        game.world->Tick(kDt);
        game.quiet.Clear();
    }
}
BENCHMARK(BM_SteadyGameFrame);

// The canvas work of one such frame: every active canvas checked for a new layout, as the input
// phase does, with nothing changed. Reported per canvas and frame.
void BM_IdleCanvases(benchmark::State& state) {
    SteadyGame game;
    std::vector<platform::Canvas*> canvases;
    for (platform::Canvas* canvas : game.world->FindObjectsOfType<platform::Canvas>())
        if (canvas->IsActiveAndEnabled()) canvases.push_back(canvas);
    if (canvases.empty() || canvases.size() != platform::EventSystem::Of(*game.world).CanvasCount()) {
        state.SkipWithError("the canvases found are not those the input phase checks");
        return;
    }
    for (auto _ : state) {
        for (platform::Canvas* canvas : canvases) canvas->RefreshIfScreenChanged();
        benchmark::ClobberMemory();
    }
    const auto count = static_cast<double>(canvases.size());
    state.counters["canvases"] = count;
    state.counters["per_canvas"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleCanvases);

}  // namespace
