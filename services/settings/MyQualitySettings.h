#pragma once
// Quality settings of a build, kept on a scene object; no behaviour.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

namespace Quillmoor::Scripts::Settings {

class MyQualitySettings : public platform::Component {
public:
    /// Does nothing.
    void ApplySettings() {}
};

}  // namespace Quillmoor::Scripts::Settings
