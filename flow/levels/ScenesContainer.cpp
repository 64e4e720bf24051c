/*
 * Derives the usable level scenes and their paths from the authored list, keeping both results in
 * members that callers read by reference.
 */
#include "flow/levels/ScenesContainer.h"

CANDY_DATA_ASSET(ScenesContainer)

const std::vector<platform::SceneReference>& ScenesContainer::GetScenes() const {
    std::vector<platform::SceneReference> scenes;
    for (const auto& scene : _allScenes)
        if (!scene.ScenePath().empty() && scene.BuildIndex() != -1) scenes.push_back(scene);
    // Invalidates iterators into the earlier result, so copy the list before calling again.
    _sceneFields = std::move(scenes);
    return _sceneFields;
}

const std::vector<std::string>& ScenesContainer::GetActiveSceneNames() const {
    GetScenes();
    _sceneNames.clear();
    for (const auto& scene : _sceneFields) _sceneNames.push_back(scene.ScenePath());
    return _sceneNames;
}

void ScenesContainer::OnValidate() const {
    GetScenes();
    GetActiveSceneNames();
}
