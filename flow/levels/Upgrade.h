#pragma once
// A level's unlock plan: the objects set up when the level starts, and the dependencies
// between objects.

#include "flow/levels/UpgradeItem.h"

#include <vector>

struct Upgrade {
    std::vector<platform::Ref<UpgradeableObject>> UpgradeOnStart;
    std::vector<UpgradeItem> UpgradeItems;

    static void Describe(platform::TypeBuilder<Upgrade>& t);
};
