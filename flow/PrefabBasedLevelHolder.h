#pragma once
// Marks the scene object under which level templates are instantiated.

#include "platform/Component.h"

class PrefabBasedLevelHolder : public platform::Component {};
