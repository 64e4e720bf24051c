#include "stations/CommonTrigger.h"

#include "platform/Collider.h"
#include "platform/ComponentRegistry.h"

void CommonTrigger::OnTriggerEnter(platform::Collider& other) { Entered.Raise(other); }

void CommonTrigger::OnTriggerExit(platform::Collider& other) { Exited.Raise(other); }

CANDY_COMPONENT(CommonTrigger)
