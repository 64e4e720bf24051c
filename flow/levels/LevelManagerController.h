#pragma once
// Chooses the game scene's level manager: the template-based or the scene-based one, both on this
// object. The run option LaunchOptions::SceneLevels() picks the scene-based kind for one run.

#include "flow/levels/LevelManagerBase.h"
#include "flow/levels/LevelManagerBaseType.h"
#include "flow/levels/PrefabBasedLevelManager.h"
#include "flow/levels/SceneBasedLevelManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelManagerController : public platform::Component {
public:
    /// The kind in use, readable from anywhere (a copy of the last controller's choice).
    static LevelManagerBaseType BaseType() { return _baseTypeShared; }
    /// Puts BaseType back to Prefabs, as before any controller was created (tests).
    static void ResetState() { _baseTypeShared = LevelManagerBaseType::Prefabs; }

    PrefabBasedLevelManager* GetPrefabBasedLevelManager() const { return _prefabBasedLevelManager.Get(); }
    SceneBasedLevelManager* GetSceneBasedLevelManager() const { return _sceneBasedLevelManager.Get(); }
    /// The active manager.
    LevelManagerBase* Current() const { return _current.Get(); }

    /// Called by the main controller before anything else.
    void Initialize();
    /// Keeps exactly the manager of the chosen kind on this object, adding it when missing.
    void CheckComponents();
    /// Authoring-time refresh: takes the authored kind again.
    void OnValidate();

    static void Describe(platform::TypeBuilder<LevelManagerController>& t) {
        t.Field("_baseType", &LevelManagerController::_baseType)
            .Field("_prefabBasedLevelManager", &LevelManagerController::_prefabBasedLevelManager)
            .Field("_sceneBasedLevelManager", &LevelManagerController::_sceneBasedLevelManager);
    }

    LevelManagerBaseType _baseType = LevelManagerBaseType::Prefabs;
    platform::Ref<PrefabBasedLevelManager> _prefabBasedLevelManager;
    platform::Ref<SceneBasedLevelManager> _sceneBasedLevelManager;

protected:
    void OnCreate() override;

private:
    platform::Ref<LevelManagerBase> _current;
    static inline LevelManagerBaseType _baseTypeShared = LevelManagerBaseType::Prefabs;
};
