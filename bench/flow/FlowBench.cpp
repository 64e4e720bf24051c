// The game's start-up and level restart on the shipped assets, headless.

#include "flow/levels/LevelManagerController.h"
#include "platform/core/Log.h"
#include "platform/device/Prefs.h"
#include "platform/content/SceneManager.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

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

}  // namespace
