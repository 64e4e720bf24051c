#pragma once
// Marks the scene object under which level templates are instantiated.

#include "platform/core/Component.h"

class PrefabBasedLevelHolder : public platform::Component {};
