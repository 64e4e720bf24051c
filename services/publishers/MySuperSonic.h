#pragma once
// Settings of the SuperSonic ad network; not connected in this build.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MySuperSonic : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MySuperSonic>& t) {
        t.Field("_apiKeyIOS", &MySuperSonic::_apiKeyIOS).Field("_apiKeyGooglePlay", &MySuperSonic::_apiKeyGooglePlay);
    }

private:
    std::string _apiKeyIOS;
    std::string _apiKeyGooglePlay;
};

}  // namespace Quillmoor::Scripts::Publishers
