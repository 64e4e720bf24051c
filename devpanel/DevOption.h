#pragma once
// Base of the developer panel's options: a component under the panel's window that fills its
// fields once before its first frame and tells the window when it has acted.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class DevOption : public platform::Component {
public:
    /// Raised by the option when it has acted, with the option itself.
    platform::Event<DevOption*> OnPropertyChanged;

    /// The window closes after this option acts.
    bool NeedToHideDevPanel() const { return needToHideDevPanel; }

    /// Finds collaborators and subscribes; empty here.
    virtual void Init();
    /// Fills the option's controls; empty here.
    virtual void UpdateFields();

    static void Describe(platform::TypeBuilder<DevOption>& t) {
        t.Field("needToHideDevPanel", &DevOption::needToHideDevPanel);
    }

    /// Set in the interface data.
    bool needToHideDevPanel = false;

protected:
    /// Init(), then UpdateFields().
    void OnStart() override;
    /// Raises OnPropertyChanged(this).
    void ChangeProperty();
};
