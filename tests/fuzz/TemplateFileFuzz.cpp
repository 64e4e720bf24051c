// Template files: compiled, instantiated into a world with a scene manager, played for a few
// frames. Nested templates and data assets come from the shipped assets.

#include "platform/content/FieldReader.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Template.h"
#include "platform/core/World.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <memory>

CANDY_FUZZ_TARGET(TemplateFile) {
    candyfuzz::FreshProcess process;
    std::unique_ptr<platform::Template> compiled;
    try {
        compiled = platform::Template::Parse(input, "templates/Fuzz.json");
    } catch (const platform::AssetError&) {
        return;
    }
    platform::World world;
    platform::SceneManager::Open(world, CANDY_DEFAULT_ASSETS_DIR);
    compiled->Instantiate();
    compiled->Instantiate({1.0f, 0.0f, 2.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (int frame = 0; frame < 3; ++frame) world.Tick(1.0f / 60.0f);
}
