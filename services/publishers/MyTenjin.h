#pragma once
// Settings of the Tenjin attribution service; not connected in this build. Its publisher key is
// read from the "services" resource when the component is created (ServiceKeys).

#include "platform/core/Component.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyTenjin : public platform::Component {
public:
    /// 32 characters of A-Z and 0-9, or empty when the build supplies none.
    std::string publisherKey;

protected:
    void OnCreate() override;
};

}  // namespace Quillmoor::Scripts::Publishers
