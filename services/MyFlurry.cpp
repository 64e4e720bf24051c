/*
 * Registers the MyFlurry component type with the platform.
 */
#include "services/MyFlurry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyFlurry)
