/*
 * Registers the holder component, which adds no behaviour to its base.
 */
#include "flow/PrefabBasedLevelHolder.h"

#include "platform/ComponentRegistry.h"

CANDY_COMPONENT(PrefabBasedLevelHolder)
