#pragma once
// Settings of the YSO publishing SDK; not connected in this build.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyYso : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MyYso>& t) { t.Field("_mediationName", &MyYso::_mediationName); }

    static inline platform::Ref<MyYso> instance;

private:
    std::string _mediationName;
};

}  // namespace Quillmoor::Scripts::Publishers
