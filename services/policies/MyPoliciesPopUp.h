#pragma once
// The consent popup: two buttons open the privacy policy and the terms of use in the browser and
// leave the popup in place; the accept button raises Accepted. Hidden until Init shows it.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "ui/buttons/MyButton.h"

#include <functional>
#include <string>

namespace Quillmoor::Scripts::PolicesPopUp {

class MyPoliciesPopUp : public platform::Component {
public:
    /// Raised by the accept button.
    platform::Event<> Accepted;

    /// Keeps the two addresses, subscribes `accepted` to Accepted and shows the content.
    void Init(std::string privacyPolicyURL, std::string termsOfServiceURL, std::function<void()> accepted);

    static void Describe(platform::TypeBuilder<MyPoliciesPopUp>& t) {
        t.Field("_content", &MyPoliciesPopUp::_content)
            .Field("_acceptButton", &MyPoliciesPopUp::_acceptButton)
            .Field("_privacyPolicyButton", &MyPoliciesPopUp::_privacyPolicyButton)
            .Field("_termsOfUseButton", &MyPoliciesPopUp::_termsOfUseButton);
    }

protected:
    /// Listens to the three buttons.
    void OnCreate() override;

private:
    void AcceptClicked();
    void PrivacyPolicyClicked();
    void TermsOfUseClicked();

    platform::Ref<platform::SceneObject> _content;
    platform::Ref<MyButton> _acceptButton;
    platform::Ref<MyButton> _privacyPolicyButton;
    platform::Ref<MyButton> _termsOfUseButton;
    std::string _privacyPolicyURL;
    std::string _termsOfServiceURL;
};

}  // namespace Quillmoor::Scripts::PolicesPopUp
