#pragma once
// The boot scene's one component: sets up the publisher SDK, then replaces the boot scene with the
// game scene (build index 1).

#include "platform/core/Component.h"

class Loader : public platform::Component {
protected:
    void OnCreate() override;
    void OnStart() override;
};
