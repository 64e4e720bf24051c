/*
 * Registers the label's pictures as a data asset type.
 */
#include "stations/UpgradeData.h"

CANDY_DATA_ASSET(UpgradeData)
