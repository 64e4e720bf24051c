#pragma once
// Adapter of Facebook's analytics; not connected in this build, it has no settings.

#include "platform/core/Component.h"

namespace Quillmoor::Scripts::Publishers {

class MyFacebookAnalytics : public platform::Component {};

}  // namespace Quillmoor::Scripts::Publishers
