/*
 * Decides at start whether consent must be asked for. If so, it opens the popup and waits for its
 * accept callback; otherwise it goes straight to PoliciesAccepted. Both routes store the answers,
 * raise the event and destroy the manager's object through Close.
 */
#include "services/policies/MyPoliciesManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "services/policies/MyPoliciesHandler.h"
#include "services/settings/MyBuildSettings.h"

namespace Quillmoor::Scripts::PolicesPopUp {

CANDY_COMPONENT(MyPoliciesManager)

bool MyPoliciesManager::IsPoliciesAccepted() {
    return MyPoliciesHandler::PrivacyPolicyAccepted() && MyPoliciesHandler::TermsOfServiceAccepted();
}

void MyPoliciesManager::OnStart() {
    if (android) {
        if (!Settings::MyBuildSettings::Policies()) {
            GetObject().GetWorld().Destroy(GetObject());
            return;
        }
        if (!IsPoliciesAccepted()) {
            platform::SceneObject* copy = policiesPopUpPrefab.Instantiate(&GetTransform());
            if (!copy) return;  // the template reported why
            MyPoliciesPopUp* popup = copy->GetComponent<MyPoliciesPopUp>();
            if (!popup) {
                platform::Log::Errorf("{}: the policies template {} has no MyPoliciesPopUp on its root",
                                      GetObject().Path(), policiesPopUpPrefab.Path());
                // The unusable copy is removed, while the manager stays and records no consent.
                copy->GetWorld().Destroy(*copy);
                return;
            }
            _currentPopUp = popup;
            // The callback holds a weak reference, so a press that arrives after the manager is
            // gone does nothing.
            popup->Init(privacyPolicyURL, termsOfServictyURL, [self = platform::Ref<MyPoliciesManager>(this)] {
                if (MyPoliciesManager* manager = self.Get()) manager->PoliciesAccepted();
            });
            return;
        }
    }
    // Reached with android off or with both answers already stored; in the second case the writes
    // repeat the same values.
    PoliciesAccepted();
}

void MyPoliciesManager::PoliciesAccepted() {
    // Stored before Close raises the event, so a listener that checks IsPoliciesAccepted gets
    // true.
    MyPoliciesHandler::SetPrivacyPolicyAccepted(true);
    MyPoliciesHandler::SetTermsOfServiceAccepted(true);
    Close();
}

void MyPoliciesManager::Close() {
    OnPoliciesAccepted.Raise();
    if (MyPoliciesPopUp* popup = _currentPopUp.Get()) popup->GetObject().GetWorld().Destroy(popup->GetObject());
    GetObject().GetWorld().Destroy(GetObject());
}

}  // namespace Quillmoor::Scripts::PolicesPopUp
