#pragma once
// Adapter of the GameAnalytics service; not connected in this build, it has no settings.

#include "platform/core/Component.h"

namespace Quillmoor::Scripts::Publishers {

class MyGameAnalytics : public platform::Component {};

}  // namespace Quillmoor::Scripts::Publishers
