/*
 * Registers the component; no code here assigns its static instance.
 */
#include "services/publishers/MyYso.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyYso)
