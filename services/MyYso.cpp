/*
 * Registers the MyYso component type with the platform.
 */
#include "services/MyYso.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyYso)
