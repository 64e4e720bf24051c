/*
 * Lets the first live copy claim the shared `_instance` and survive scene loads.
 */
#include "services/settings/KeepAcrossScenes.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(KeepAcrossScenes)

void KeepAcrossScenes::OnCreate() {
    platform::World& world = GetObject().GetWorld();
    if (_instance) {
        world.Destroy(GetObject());
        // Returning here keeps a duplicate from replacing the kept copy in `_instance`.
        return;
    }
    _instance = this;
    world.DontDestroyOnLoad(GetObject());
}

}  // namespace Quillmoor::Scripts::Settings
