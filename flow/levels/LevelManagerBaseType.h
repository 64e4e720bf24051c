#pragma once

#include <cstdint>

/// Which kind of level manager a game scene uses.
enum class LevelManagerBaseType : std::int32_t { Prefabs = 0, Scenes = 1 };
