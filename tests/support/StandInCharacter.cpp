/*
 * Registers the tests' character as a component type, outside its header.
 */
#include "tests/support/StandInCharacter.h"

CANDY_COMPONENT(testsupport::StandInCharacter)
