/*
 * Loads a level by instantiating a template and waiting for its root to report that it has
 * started. LoadLevel() unloads the old level, picks the debug template or the list entry named by
 * Statistics, and hands it to Instantiate(), which subscribes to the new root's OnLevelLoaded.
 * LevelLoaded() then begins watching for the level's end and tells this manager's listeners.
 */
#include "flow/levels/PrefabBasedLevelManager.h"

#include "flow/base/Statistics.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

CANDY_COMPONENT(PrefabBasedLevelManager)

void PrefabBasedLevelManager::OnCreate() { OnValidate(); }

void PrefabBasedLevelManager::OnDestroy() {
    _levelLoadedConnection.Disconnect();
    LevelManagerBase::OnDestroy();
}

void PrefabBasedLevelManager::OnValidate() {
    if (!_prefabsContainer) {
        if (!platform::Assets::HasAssetOfType<PrefabsContainer>())
            platform::Log::Error("Не создан PrefabsContainer");
        else
            _prefabsContainer = platform::Assets::FindByType<PrefabsContainer>();
    }
    if (!_levelParent) _levelParent = platform::World::Current().FindObjectOfType<PrefabBasedLevelHolder>();
}

const std::vector<platform::TemplateRef>& PrefabBasedLevelManager::Levels() const {
    // Levels() returns a reference, so the empty case needs a list that outlives the call.
    static const std::vector<platform::TemplateRef> none;
    return _prefabsContainer ? _prefabsContainer->Levels() : none;
}

void PrefabBasedLevelManager::LoadLevel() {
    UnloadLevel(false);
    // Taken before the debug branch, so completing the debug level still advances from the stored
    // index.
    _currentLevelIndex = Statistics::CurrentLevelIndex();
    if (_prefabsContainer && _prefabsContainer->IsDebug()) {
        Instantiate(_prefabsContainer->DebugLevel());
        return;
    }
    if (Levels().empty()) {
        platform::Log::Error("PrefabBasedLevelManager: the level list is empty; no level to load");
        return;
    }
    _currentLevelIndex = ClampedIndex(_currentLevelIndex, LevelCount());
    Instantiate(Levels()[static_cast<std::size_t>(_currentLevelIndex)]);
}

void PrefabBasedLevelManager::LoadLevel(int id) {
    UnloadLevel(false);
    // An id outside the list is refused, not clamped, and the level in play has already been
    // unloaded by then.
    if (id < 0 || id >= LevelCount()) {
        platform::Log::Errorf("PrefabBasedLevelManager: level {} is not in the list of {}", id, LevelCount());
        return;
    }
    Instantiate(Levels()[static_cast<std::size_t>(id)]);
}

void PrefabBasedLevelManager::Instantiate(const platform::TemplateRef& level) {
    platform::Transform* parent = _levelParent ? &_levelParent->GetTransform() : nullptr;
    platform::SceneObject* root = level.Instantiate(parent, parent ? nullptr : &GetObject().GetScene());
    if (!root) return;  // the template's own error is logged
    Level* current = root->GetComponent<Level>();
    if (!current) {
        platform::Log::Errorf("PrefabBasedLevelManager: the level template {} has no Level on its root", level.Path());
        platform::World::Current().Destroy(*root);
        return;
    }
    _currentLevel = current;
    if (parent) root->GetTransform().SetPosition(parent->Position());
    // Still in time, because the level raises this from OnStart(), not while it is being created.
    _levelLoadedConnection = current->OnLevelLoaded.Subscribe([this] { LevelLoaded(); });
}

void PrefabBasedLevelManager::UnloadLevel(bool editor) {
    Level* current = CurrentLevel();
    if (!current) return;
    StopWatchingCurrentLevel();
    _levelLoadedConnection.Disconnect();
    if (editor)
        platform::World::Current().DestroyNow(current->GetObject());
    else
        platform::World::Current().Destroy(current->GetObject());
}

void PrefabBasedLevelManager::LevelLoaded() {
    _levelLoadedConnection.Disconnect();
    // Watching starts before the listeners are told, so a level that ends while they react is
    // still noticed.
    WatchCurrentLevel();
    NotifyOnLevelLoaded();
}

void PrefabBasedLevelManager::IncreaseLevelNumber() { AdvanceLevelNumber(LevelCount()); }
