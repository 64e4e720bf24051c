#pragma once
// Settings of the Homa publishing SDK; not connected in this build.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyHoma : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MyHoma>& t) {
        t.Field("_mediationName", &MyHoma::_mediationName).Field("bannerAutoShow", &MyHoma::bannerAutoShow);
    }

    static inline platform::Ref<MyHoma> instance;
    bool bannerAutoShow = false;

private:
    std::string _mediationName;
    std::string _rewardedCurrentName;
};

}  // namespace Quillmoor::Scripts::Publishers
