/*
 * Connects the popup's buttons to their actions: two open the addresses given to Init, and the
 * third raises Accepted. The popup does not close itself; that is left to whoever subscribes.
 */
#include "services/policies/MyPoliciesPopUp.h"

#include "platform/device/Device.h"

#include <utility>

namespace Quillmoor::Scripts::PolicesPopUp {

CANDY_COMPONENT(MyPoliciesPopUp)

void MyPoliciesPopUp::OnCreate() {
    // An unset button reference is skipped, and the other buttons still work.
    if (MyButton* button = _acceptButton.Get()) Listen(button->OnClick, [this] { AcceptClicked(); });
    if (MyButton* button = _privacyPolicyButton.Get()) Listen(button->OnClick, [this] { PrivacyPolicyClicked(); });
    if (MyButton* button = _termsOfUseButton.Get()) Listen(button->OnClick, [this] { TermsOfUseClicked(); });
}

void MyPoliciesPopUp::Init(std::string privacyPolicyURL, std::string termsOfServiceURL,
                           std::function<void()> accepted) {
    // The addresses are kept before the content is shown, so a visible button already has its
    // page.
    _privacyPolicyURL = std::move(privacyPolicyURL);
    _termsOfServiceURL = std::move(termsOfServiceURL);
    // An empty function is not subscribed, since calling one would throw.
    if (accepted) Accepted.Subscribe(std::move(accepted));
    if (platform::SceneObject* content = _content.Get()) content->SetActive(true);
}

void MyPoliciesPopUp::AcceptClicked() { Accepted.Raise(); }

void MyPoliciesPopUp::PrivacyPolicyClicked() { platform::Device::Current().OpenURL(_privacyPolicyURL); }

void MyPoliciesPopUp::TermsOfUseClicked() { platform::Device::Current().OpenURL(_termsOfServiceURL); }

}  // namespace Quillmoor::Scripts::PolicesPopUp
