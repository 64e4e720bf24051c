#pragma once
// Turns the trigger volume on its object into two events, so other components can react to what
// enters or leaves the area without sitting on it. Every collider is reported, of any kind;
// listeners filter.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class Collider;
}

class CommonTrigger : public platform::Component {
public:
    /// Raised with the collider that entered the volume.
    platform::Event<platform::Collider&> Entered;
    /// Raised with the collider that left it (also when it was switched off, deactivated or destroyed).
    platform::Event<platform::Collider&> Exited;

protected:
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};
