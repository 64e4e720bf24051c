/*
 * Stores the two consent answers as int preferences, 1 for accepted and 0 for not, and keeps no
 * copy of its own. Each getter asks the store again, so a set is visible to the next read.
 */
#include "services/policies/MyPoliciesHandler.h"

#include "platform/device/Prefs.h"

namespace Quillmoor::Scripts::PolicesPopUp {

bool MyPoliciesHandler::PrivacyPolicyAccepted() {
    return platform::Prefs::Current().GetInt(PrivacyPolicyAcceptedWord, 0) == 1;
}

void MyPoliciesHandler::SetPrivacyPolicyAccepted(bool value) {
    platform::Prefs::Current().SetInt(PrivacyPolicyAcceptedWord, value ? 1 : 0);
}

bool MyPoliciesHandler::TermsOfServiceAccepted() {
    return platform::Prefs::Current().GetInt(TermsOfServiceAcceptedWord, 0) == 1;
}

void MyPoliciesHandler::SetTermsOfServiceAccepted(bool value) {
    platform::Prefs::Current().SetInt(TermsOfServiceAcceptedWord, value ? 1 : 0);
}

}  // namespace Quillmoor::Scripts::PolicesPopUp
