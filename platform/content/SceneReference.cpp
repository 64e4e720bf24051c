/*
 * Works out a scene's short name and build index from its path, asking the current scene manager
 * afresh on each call.
 */
#include "platform/content/SceneReference.h"

#include "platform/content/SceneManager.h"

#include <filesystem>

namespace platform {

std::string SceneReference::SceneName() const { return std::filesystem::path(_scenePath).stem().string(); }

int SceneReference::BuildIndex() const {
    if (_scenePath.empty() || !SceneManager::HasCurrent()) return -1;
    return SceneManager::Current().BuildIndexByScenePath(_scenePath);
}

}  // namespace platform
