#pragma once
// The project's list of level templates (one data asset of this type, found by type).

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"

#include <vector>

class PrefabsContainer {
public:
    bool IsDebug() const { return isDebug; }
    const platform::TemplateRef& DebugLevel() const { return debugLevel; }
    const std::vector<platform::TemplateRef>& Levels() const { return levels; }

    static void Describe(platform::TypeBuilder<PrefabsContainer>& t) {
        t.Field("isDebug", &PrefabsContainer::isDebug)
            .Field("debugLevel", &PrefabsContainer::debugLevel)
            .Field("levels", &PrefabsContainer::levels);
    }

    bool isDebug = false;
    /// Loaded instead of the list entry while isDebug is on.
    platform::TemplateRef debugLevel;
    /// Level templates, in play order; each has a Level on its root.
    std::vector<platform::TemplateRef> levels;
};
