/*
 * Registers the MyPlayerSettings component type with the platform.
 */
#include "services/MyPlayerSettings.h"

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(MyPlayerSettings)

}  // namespace Quillmoor::Scripts::Settings
