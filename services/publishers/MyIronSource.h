#pragma once
// Settings of the ironSource ad network; not connected in this build. The first one created
// becomes the instance.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyIronSource : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MyIronSource>& t) {
        t.Field("_mediationName", &MyIronSource::_mediationName)
            .Field("_appKeyIOS", &MyIronSource::_appKeyIOS)
            .Field("_appKeyGooglePlay", &MyIronSource::_appKeyGooglePlay)
            .Field("isDebug", &MyIronSource::isDebug);
    }

    bool isDebug = false;

protected:
    void OnCreate() override;

private:
    static inline platform::Ref<MyIronSource> _instance;

    std::string _mediationName;
    std::string _appKeyIOS;
    std::string _appKeyGooglePlay;
};

}  // namespace Quillmoor::Scripts::Publishers
