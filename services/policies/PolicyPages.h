#pragma once
// Addresses of the privacy-policy and terms-of-use pages, build settings: CANDY_PRIVACY_POLICY_URL
// and CANDY_TERMS_OF_USE_URL when the build defines them, else the publishing partner's pages.

#include <string_view>

namespace Quillmoor::Scripts::PolicesPopUp {

class PolicyPages {
public:
    PolicyPages() = delete;

#ifdef CANDY_PRIVACY_POLICY_URL
    static constexpr std::string_view PrivacyPolicyURL = CANDY_PRIVACY_POLICY_URL;
#else
    static constexpr std::string_view PrivacyPolicyURL = "https://palvero.com/privacy-policy.html";
#endif
#ifdef CANDY_TERMS_OF_USE_URL
    static constexpr std::string_view TermsOfUseURL = CANDY_TERMS_OF_USE_URL;
#else
    static constexpr std::string_view TermsOfUseURL = "https://palvero.com/terms-of-use.html";
#endif
};

}  // namespace Quillmoor::Scripts::PolicesPopUp
