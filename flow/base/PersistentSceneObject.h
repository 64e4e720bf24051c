#pragma once
// Keeps its object alive across scene loads: on creation the object moves to the world's
// persistent scene. Only a root object can move there; on a child it logs a warning instead.

#include "platform/core/Component.h"

class PersistentSceneObject : public platform::Component {
protected:
    void OnCreate() override;
};
