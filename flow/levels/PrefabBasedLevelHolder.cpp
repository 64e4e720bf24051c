/*
 * Registers the marker component that PrefabBasedLevelManager looks up as the levels' parent.
 */
#include "flow/levels/PrefabBasedLevelHolder.h"

#include "platform/content/ComponentRegistry.h"

CANDY_COMPONENT(PrefabBasedLevelHolder)
