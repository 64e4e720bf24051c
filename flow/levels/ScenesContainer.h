#pragma once
// The project's list of level scenes (one data asset of this type, found by type).

#include "platform/content/ComponentRegistry.h"
#include "platform/content/SceneReference.h"

#include <string>
#include <vector>

class ScenesContainer {
public:
    bool IsDebug() const { return _isDebug; }
    const std::string& DebugSceneLevel() const { return _debugSceneLevel; }

    /// The authored scenes that are named and in the build list, in their order. Rebuilt on
    /// every call.
    const std::vector<platform::SceneReference>& GetScenes() const;
    /// The scene paths of GetScenes(), in order.
    const std::vector<std::string>& GetActiveSceneNames() const;
    /// Authoring-time check: refreshes both derived lists.
    void OnValidate() const;

    static void Describe(platform::TypeBuilder<ScenesContainer>& t) {
        t.Field("_isDebug", &ScenesContainer::_isDebug)
            .Field("_debugSceneLevel", &ScenesContainer::_debugSceneLevel)
            .Field("_allScenes", &ScenesContainer::_allScenes);
    }

    bool _isDebug = false;
    /// Scene path of the debug level.
    std::string _debugSceneLevel;
    /// Level scenes, in play order.
    std::vector<platform::SceneReference> _allScenes;

private:
    // Derived lists; data assets are shared read-only, so these are the only parts that change.
    mutable std::vector<platform::SceneReference> _sceneFields;
    mutable std::vector<std::string> _sceneNames;
};
