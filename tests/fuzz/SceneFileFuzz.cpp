// Scene files: read, built and played for a few frames, as `--scene FILE` plays them. Nested
// templates and data assets come from the shipped assets.

#include "platform/content/SceneManager.h"
#include "platform/core/World.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

CANDY_FUZZ_TARGET(SceneFile) {
    candyfuzz::FreshProcess process;
    const auto file = candyfuzz::WriteScratchFile("scenes/Fuzz.json", input);
    platform::World world;
    platform::SceneManager& scenes = platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR);
    if (!scenes.LoadSceneFile(file)) return;
    for (int frame = 0; frame < 3; ++frame) world.Tick(1.0f / 60.0f);
}
