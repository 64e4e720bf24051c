/*
 * Registers the MyHoma component type with the platform.
 */
#include "services/MyHoma.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyHoma)
