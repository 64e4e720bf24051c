#pragma once
// A scene named by its file, as a field of a component or data asset: {"ScenePath": "scenes/X.json"}.
// The build index is looked up in the running scene manager's build list.

#include "platform/content/ComponentRegistry.h"

#include <string>

namespace platform {

struct SceneReference {
    /// The scene file as the build list names it (relative to the assets folder).
    std::string _scenePath;

    const std::string& ScenePath() const { return _scenePath; }
    /// The file name without folder and extension.
    std::string SceneName() const;
    /// Position of the scene in the build list; -1 when it is not in the list or no scene
    /// manager is running.
    int BuildIndex() const;

    static void Describe(TypeBuilder<SceneReference>& t) { t.Field("ScenePath", &SceneReference::_scenePath); }
};

}  // namespace platform
