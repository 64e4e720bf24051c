#include "stations/ResourceFieldData.h"

CANDY_DATA_ASSET(ResourceFieldData)
