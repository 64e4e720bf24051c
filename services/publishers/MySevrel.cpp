/*
 * Passes each event to the sink during the call, or drops it when none is set. The properties
 * pointer refers to the caller's object, so a sink must copy what it keeps.
 */
#include "services/publishers/MySevrel.h"

#include <utility>

namespace Quillmoor::Scripts::Publishers {

void MySevrel::SetSink(Sink sink) { _sink = std::move(sink); }

void MySevrel::SendEvent(const std::string& eventName) {
    if (_sink) _sink(eventName, nullptr);
}

void MySevrel::SendEvent(const std::string& eventName, const Props& eventProps) {
    if (_sink) _sink(eventName, &eventProps);
}

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MySevrel)
