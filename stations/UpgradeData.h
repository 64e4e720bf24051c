#pragma once
// The pictures of an upgrade site's label: a data asset per kind of upgrade.
//
//   {"type": "UpgradeData", "name": "HeroStack", "fields": {"_image": "upgrade_stack", "_header": "header_upgrade"}}

#include "platform/content/ComponentRegistry.h"

#include <string>

class UpgradeData {
public:
    /// Sprite names.
    const std::string& Image() const { return _image; }
    const std::string& Header() const { return _header; }

    static void Describe(platform::TypeBuilder<UpgradeData>& t) {
        t.Field("_image", &UpgradeData::_image).Field("_header", &UpgradeData::_header);
    }

private:
    std::string _image;
    std::string _header;
};
