#pragma once
// One dependency of a level's unlock plan: the build sites of DependentObjects open when
// MainObject reaches Level.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"

#include <vector>

class UpgradeableObject;

struct UpgradeItem {
    int Level = 1;
    platform::Ref<UpgradeableObject> MainObject;
    std::vector<platform::Ref<UpgradeableObject>> DependentObjects;

    static void Describe(platform::TypeBuilder<UpgradeItem>& t);
};
