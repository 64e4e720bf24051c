/*
 * The send and ad-logging operations have empty bodies and unnamed parameters, so a call changes
 * nothing and reports nothing back.
 */
#include "services/publishers/MyFirebase.h"

#include "platform/content/ComponentRegistry.h"

namespace Quillmoor::Scripts::Publishers {

void MyFirebase::SendEvent(const std::string&) {}

void MyFirebase::SendEvent(const std::string&, const Props&) {}

void MyFirebase::LogEventAds(const std::string&, const std::string&, const std::string&) {}

}  // namespace Quillmoor::Scripts::Publishers

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyFirebase)
