#pragma once
// Adapter of the app-tracking consent prompt; not connected in this build, it has no settings.

#include "platform/core/Component.h"

namespace Quillmoor::Scripts::Publishers {

class MyAtt : public platform::Component {};

}  // namespace Quillmoor::Scripts::Publishers
