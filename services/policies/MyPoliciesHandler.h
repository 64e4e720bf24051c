#pragma once
// The player's saved answers to the privacy policy and the terms of use. Writes are not
// flushed: they reach storage at the store's next flush.

#include <string_view>

namespace Quillmoor::Scripts::PolicesPopUp {

class MyPoliciesHandler {
public:
    MyPoliciesHandler() = delete;

    /// Preference keys of the two answers.
    static constexpr std::string_view PrivacyPolicyAcceptedWord = "PrivacyPolicyAccepted";
    static constexpr std::string_view TermsOfServiceAcceptedWord = "TermOfServiceAccepted";

    /// True exactly when the stored int is 1; default false.
    static bool PrivacyPolicyAccepted();
    static void SetPrivacyPolicyAccepted(bool value);
    /// True exactly when the stored int is 1; default false.
    static bool TermsOfServiceAccepted();
    static void SetTermsOfServiceAccepted(bool value);
};

}  // namespace Quillmoor::Scripts::PolicesPopUp
