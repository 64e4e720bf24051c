#pragma once
// Adapter of the AppsFlyer attribution service; not connected in this build, it has no settings.

#include "platform/core/Component.h"

namespace Quillmoor::Scripts::Publishers {

class MyAppsFlyerV6 : public platform::Component {};

}  // namespace Quillmoor::Scripts::Publishers
