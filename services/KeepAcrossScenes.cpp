/*
 * Keeps the first object with this component alive across scene loads, and destroys the object of
 * a later one while _instance is set.
 */
#include "services/KeepAcrossScenes.h"

#include "platform/ComponentRegistry.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(KeepAcrossScenes)

void KeepAcrossScenes::OnCreate() {
    platform::World& world = GetObject().GetWorld();
    if (_instance) {
        world.Destroy(GetObject());
        return;
    }
    _instance = this;
    world.DontDestroyOnLoad(GetObject());
}

}  // namespace Quillmoor::Scripts::Settings
