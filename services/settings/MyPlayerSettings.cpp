/*
 * Holds only the component macro; the fields are plain data.
 */
#include "services/settings/MyPlayerSettings.h"

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(MyPlayerSettings)

}  // namespace Quillmoor::Scripts::Settings
