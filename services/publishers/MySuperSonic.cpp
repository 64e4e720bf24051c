/*
 * Registers the component; its two key fields are described in the class.
 */
#include "services/publishers/MySuperSonic.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MySuperSonic)
