#pragma once
// Asks for consent to the privacy policy and the terms of use until the player accepts, then
// remembers it. Before its first frame it either shows the popup (answers missing) or reports
// consent and removes itself; with the build settings' Policies switch off it removes itself
// silently. Nothing of it survives once consent is settled.

#include "flow/base/Singleton.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "services/policies/MyPoliciesPopUp.h"
#include "services/policies/PolicyPages.h"

#include <string>

namespace Quillmoor::Scripts::PolicesPopUp {

class MyPoliciesManager : public Singleton<MyPoliciesManager> {
public:
    /// The popup to copy (a template whose root carries a MyPoliciesPopUp).
    platform::TemplateRef policiesPopUpPrefab;
    /// Ask on iOS builds; not read here.
    bool iOS = true;
    /// Ask on Android; when false, consent is recorded without asking.
    bool android = true;
    /// Opened by the privacy button.
    std::string privacyPolicyURL{PolicyPages::PrivacyPolicyURL};
    /// Opened by the terms button.
    std::string termsOfServictyURL{PolicyPages::TermsOfUseURL};
    /// Raised once the policies count as accepted (now, in an earlier launch, or without asking).
    platform::Event<> OnPoliciesAccepted;

    /// Both answers are stored as accepted.
    static bool IsPoliciesAccepted();

    /// Stores both answers as accepted, then Close().
    void PoliciesAccepted();
    /// Raises OnPoliciesAccepted, then destroys the popup (if any) and the manager's object.
    void Close();

    static void Describe(platform::TypeBuilder<MyPoliciesManager>& t) {
        t.Field("policiesPopUpPrefab", &MyPoliciesManager::policiesPopUpPrefab)
            .Field("iOS", &MyPoliciesManager::iOS)
            .Field("android", &MyPoliciesManager::android)
            .Field("privacyPolicyURL", &MyPoliciesManager::privacyPolicyURL)
            .Field("termsOfServictyURL", &MyPoliciesManager::termsOfServictyURL);
    }

protected:
    void OnStart() override;

private:
    platform::Ref<MyPoliciesPopUp> _currentPopUp;
};

}  // namespace Quillmoor::Scripts::PolicesPopUp
