/*
 * Registers the MyTenjin component, which on creation replaces its publisherKey with the one from
 * ServiceKeys.
 */
#include "services/MyTenjin.h"

#include "platform/ComponentRegistry.h"
#include "services/ServiceKeys.h"

namespace Quillmoor::Scripts::Publishers {

void MyTenjin::OnCreate() { publisherKey = ServiceKeys::TenjinPublisherKey(); }

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyTenjin)
