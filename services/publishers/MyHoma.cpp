/*
 * Registers the component; no code here assigns its static instance.
 */
#include "services/publishers/MyHoma.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyHoma)
