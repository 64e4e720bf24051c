#pragma once
// Builds each level from a level template of the project's PrefabsContainer, under the scene's
// PrefabBasedLevelHolder.

#include "flow/levels/LevelManagerBase.h"
#include "flow/levels/PrefabBasedLevelHolder.h"
#include "flow/levels/PrefabsContainer.h"
#include "platform/content/Template.h"

#include <vector>

class PrefabBasedLevelManager : public LevelManagerBase {
public:
    /// The container's level templates (empty without a container).
    const std::vector<platform::TemplateRef>& Levels() const;

    void LoadLevel() override;
    void LoadLevel(int id) override;
    void UnloadLevel(bool editor) override;
    void IncreaseLevelNumber() override;
    int LevelCount() const override { return static_cast<int>(Levels().size()); }

    /// Fills what the scene left unset: the container (found by type) and the level holder.
    void OnValidate();

    static void Describe(platform::TypeBuilder<PrefabBasedLevelManager>& t) {
        t.Inherit<LevelManagerBase>()
            .Field("_levelParent", &PrefabBasedLevelManager::_levelParent)
            .Field("_prefabsContainer", &PrefabBasedLevelManager::_prefabsContainer);
    }

    platform::Ref<PrefabBasedLevelHolder> _levelParent;
    const PrefabsContainer* _prefabsContainer = nullptr;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Instantiate(const platform::TemplateRef& level);
    void LevelLoaded();

    platform::Connection _levelLoadedConnection;
};
