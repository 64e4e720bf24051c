/*
 * On creation the component takes its SDK key from ServiceKeys, which may return an empty string.
 */
#include "services/publishers/MyApplovin.h"

#include "services/publishers/ServiceKeys.h"

namespace Quillmoor::Scripts::Publishers {

void MyApplovin::OnCreate() { appLovinSdkKey = ServiceKeys::AppLovinSdkKey(); }

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyApplovin)
