#pragma once
// Player settings of a build, kept on a scene object; no behaviour.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <string>

namespace Quillmoor::Scripts::Settings {

class MyPlayerSettings : public platform::Component {
public:
    /// The application's package name; empty by default.
    std::string applicationIdentifier;
    /// The logo's sprite name; empty by default.
    std::string logo;

    static void Describe(platform::TypeBuilder<MyPlayerSettings>& t) {
        t.Field("applicationIdentifier", &MyPlayerSettings::applicationIdentifier)
            .Field("logo", &MyPlayerSettings::logo);
    }
};

}  // namespace Quillmoor::Scripts::Settings
