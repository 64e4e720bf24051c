/*
 * On creation the component takes its publisher key from ServiceKeys, which returns an empty
 * string for an invalid one.
 */
#include "services/publishers/MyTenjin.h"

#include "platform/content/ComponentRegistry.h"
#include "services/publishers/ServiceKeys.h"

namespace Quillmoor::Scripts::Publishers {

void MyTenjin::OnCreate() { publisherKey = ServiceKeys::TenjinPublisherKey(); }

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyTenjin)
