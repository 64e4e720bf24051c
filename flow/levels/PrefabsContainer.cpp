/*
 * Registers the level template list as a data asset type.
 */
#include "flow/levels/PrefabsContainer.h"

CANDY_DATA_ASSET(PrefabsContainer)
