/*
 * Passes the engine's trigger callbacks straight on to the two events, with the collider by
 * reference.
 */
#include "stations/CommonTrigger.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider.h"

void CommonTrigger::OnTriggerEnter(platform::Collider& other) { Entered.Raise(other); }

void CommonTrigger::OnTriggerExit(platform::Collider& other) { Exited.Raise(other); }

CANDY_COMPONENT(CommonTrigger)
