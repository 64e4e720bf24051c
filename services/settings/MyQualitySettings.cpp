/*
 * Holds only the component macro; the class has no state.
 */
#include "services/settings/MyQualitySettings.h"

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(MyQualitySettings)

}  // namespace Quillmoor::Scripts::Settings
