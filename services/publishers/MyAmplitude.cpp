/*
 * Both overloads discard the event, so callers can report events here without any effect.
 */
#include "services/publishers/MyAmplitude.h"

namespace Quillmoor::Scripts::Publishers {

void MyAmplitude::SendEvent(const std::string&) {}

void MyAmplitude::SendEvent(const std::string&, const Props&) {}

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyAmplitude)
