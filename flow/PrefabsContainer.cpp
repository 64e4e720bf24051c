/*
 * Registers the container type as a data asset, with no logic of its own.
 */
#include "flow/PrefabsContainer.h"

CANDY_DATA_ASSET(PrefabsContainer)
