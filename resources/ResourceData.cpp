/*
 * Registers the kind's data class as a data asset.
 */
#include "resources/ResourceData.h"

CANDY_DATA_ASSET(ResourceData)
