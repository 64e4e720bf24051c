/*
 * Registers the MySuperSonic component type with the platform.
 */
#include "services/MySuperSonic.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MySuperSonic)
