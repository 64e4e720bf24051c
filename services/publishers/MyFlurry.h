#pragma once
// Settings of the Flurry analytics service; not connected in this build.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyFlurry : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MyFlurry>& t) {
        t.Field("flurryAndroidApiKey", &MyFlurry::flurryAndroidApiKey)
            .Field("flurryIosApiKey", &MyFlurry::flurryIosApiKey);
    }

    std::string flurryAndroidApiKey;
    std::string flurryIosApiKey;

protected:
    void OnStart() override {}
};

}  // namespace Quillmoor::Scripts::Publishers
