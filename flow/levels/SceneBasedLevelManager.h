#pragma once
// Loads each level as an additional scene listed in the project's ScenesContainer.

#include "flow/levels/LevelManagerBase.h"
#include "flow/levels/ScenesContainer.h"
#include "platform/content/AsyncOperation.h"
#include "platform/content/SceneReference.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

#include <memory>
#include <optional>
#include <vector>

class SceneBasedLevelManager : public LevelManagerBase {
public:
    /// Loading progress of the level scene, 0 to 1, once per frame while it loads.
    static platform::Event<float> OnSceneChangeProgressChanged;
    /// The level scene load most recently started.
    static std::shared_ptr<platform::AsyncOperation> AsyncOperationBasedOnCurrentLevelScene;

    /// The container's scenes that are in the build list (empty without a container).
    std::vector<platform::SceneReference> Scenes() const;

    void LoadLevel() override;
    void LoadLevel(int id) override;
    void UnloadLevel(bool editor) override;
    void IncreaseLevelNumber() override;
    int LevelCount() const override { return static_cast<int>(Scenes().size()); }

    /// Fills the container when the scene left it unset (found by type) and refreshes its lists.
    void OnValidate();

    static void Describe(platform::TypeBuilder<SceneBasedLevelManager>& t) {
        t.Inherit<LevelManagerBase>().Field("_scenesContainer", &SceneBasedLevelManager::_scenesContainer);
    }

    const ScenesContainer* _scenesContainer = nullptr;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Load(const platform::SceneReference& scene);
    platform::Routine SceneLoadingBehavior();
    void InitializeLevelAfterSceneLoad(platform::AsyncOperation& operation);
    void UnloadSupersededLevelScenes();
    void LevelLoaded();

    std::optional<platform::SceneReference> _currentSceneReference;
    platform::Connection _loadCompletedConnection;
    platform::RoutineHandle _sceneLoading;
};
