/*
 * Registers the component; its two key fields are described in the class.
 */
#include "services/publishers/MyFlurry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyFlurry)
