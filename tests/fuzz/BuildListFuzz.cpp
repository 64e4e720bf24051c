// The build list, <assets>/build.json, read by a scene manager and looked up by index and path.

#include "platform/content/SceneManager.h"
#include "platform/core/World.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

CANDY_FUZZ_TARGET(BuildList) {
    candyfuzz::FreshProcess process;
    candyfuzz::WriteScratchFile("build-list/build.json", input);
    platform::World world;
    platform::SceneManager& scenes = platform::SceneManager::Open(world, candyfuzz::ScratchDir() / "build-list");
    const int size = scenes.BuildListSize();
    candyfuzz::Expect(scenes.ScenePathByBuildIndex(-1).empty() && scenes.ScenePathByBuildIndex(size).empty(),
                      "a scene path outside the list");
    for (int i = 0; i < size; ++i) {
        const int found = scenes.BuildIndexByScenePath(scenes.ScenePathByBuildIndex(i));
        candyfuzz::Expect(found >= 0 && found <= i, "a scene of the list is not found at or before its index");
    }
    // The scenes it names are not read: a list may name any file of the machine.
    scenes.LoadSceneAsync(size);
    world.Tick(1.0f / 60.0f);
}
