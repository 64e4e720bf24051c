#pragma once
// Keeps the first object that carries it alive across scene loads; an object carrying a later
// copy destroys itself (whole, at the end of the frame) when the copy is created.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Quillmoor::Scripts::Settings {

class KeepAcrossScenes : public platform::Component {
public:
    /// The copy being kept, or nullptr once its object is gone.
    static KeepAcrossScenes* Instance() { return _instance.Get(); }

protected:
    void OnCreate() override;

private:
    // Weak, so a kept object that goes (its world ending) reads as none.
    static inline platform::Ref<KeepAcrossScenes> _instance;
};

}  // namespace Quillmoor::Scripts::Settings
