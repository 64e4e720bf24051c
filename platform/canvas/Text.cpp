#include "platform/canvas/Text.h"

namespace platform {

CANDY_COMPONENT(Text)

}  // namespace platform
