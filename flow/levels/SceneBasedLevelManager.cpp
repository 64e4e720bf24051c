/*
 * Loads levels as separate scenes and reports progress while they come in. LoadLevel() unloads the
 * old level's scene, settles _currentSceneReference and calls Load(), which starts the
 * asynchronous load and a routine that raises OnSceneChangeProgressChanged frame by frame. When
 * the load completes, leftover level scenes are unloaded, the Level component is looked up in the
 * world and watched, and OnLevelLoaded is raised. The current operation is a static shared by
 * Load() and the routine, so a newer load replaces it for both.
 */
#include "flow/levels/SceneBasedLevelManager.h"

#include "flow/base/Statistics.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

CANDY_COMPONENT(SceneBasedLevelManager)

platform::Event<float> SceneBasedLevelManager::OnSceneChangeProgressChanged;
std::shared_ptr<platform::AsyncOperation> SceneBasedLevelManager::AsyncOperationBasedOnCurrentLevelScene;

void SceneBasedLevelManager::OnCreate() { OnValidate(); }

void SceneBasedLevelManager::OnDestroy() {
    _loadCompletedConnection.Disconnect();
    LevelManagerBase::OnDestroy();
}

void SceneBasedLevelManager::OnValidate() {
    if (!_scenesContainer) {
        if (!platform::Assets::HasAssetOfType<ScenesContainer>())
            // These bytes are intended: the text is shipped mis-encoded.
            platform::Log::Error("Íå ñîçäàí ScenesContainer");
        else
            _scenesContainer = platform::Assets::FindByType<ScenesContainer>();
    }
    if (_scenesContainer) _scenesContainer->GetScenes();
}

std::vector<platform::SceneReference> SceneBasedLevelManager::Scenes() const {
    if (!_scenesContainer) return {};
    return _scenesContainer->GetScenes();
}

void SceneBasedLevelManager::LoadLevel() {
    UnloadLevel(false);
    _currentLevelIndex = Statistics::CurrentLevelIndex();
    const auto scenes = Scenes();
    if (_scenesContainer && _scenesContainer->IsDebug()) {
        // Cleared first, so a debug path without a match loads nothing rather than the previous
        // scene again.
        _currentSceneReference.reset();
        for (const auto& scene : scenes)
            if (scene.ScenePath() == _scenesContainer->DebugSceneLevel()) {
                _currentSceneReference = scene;
                break;
            }
        if (!_currentSceneReference) return;  // the debug path names no level scene
    } else {
        if (scenes.empty()) {
            platform::Log::Error("SceneBasedLevelManager: the level list is empty; no level to load");
            return;
        }
        _currentLevelIndex = ClampedIndex(_currentLevelIndex, static_cast<int>(scenes.size()));
        _currentSceneReference = scenes[static_cast<std::size_t>(_currentLevelIndex)];
    }
    Load(*_currentSceneReference);
}

void SceneBasedLevelManager::LoadLevel(int id) {
    UnloadLevel(false);
    const auto scenes = Scenes();
    if (id < 0 || id >= static_cast<int>(scenes.size())) {
        platform::Log::Errorf("SceneBasedLevelManager: level {} is not in the list of {}", id, scenes.size());
        return;
    }
    _currentSceneReference = scenes[static_cast<std::size_t>(id)];
    Load(*_currentSceneReference);
}

void SceneBasedLevelManager::Load(const platform::SceneReference& scene) {
    // Ends the progress routine of an earlier load, so that two do not report at once.
    StopRoutine(_sceneLoading);
    _sceneLoading = StartRoutine(SceneLoadingBehavior());
    // Lets go of the earlier load's completion, so a load overtaken by this one does not announce
    // its level.
    _loadCompletedConnection.Disconnect();
    AsyncOperationBasedOnCurrentLevelScene = platform::SceneManager::Current().LoadSceneAsync(scene.BuildIndex(), true);
    _loadCompletedConnection = AsyncOperationBasedOnCurrentLevelScene->Completed.Subscribe(
        [this](platform::AsyncOperation& operation) { InitializeLevelAfterSceneLoad(operation); });
}

void SceneBasedLevelManager::UnloadLevel(bool) {
    if (!_currentSceneReference) return;
    StopWatchingCurrentLevel();
    auto& scenes = platform::SceneManager::Current();
    if (platform::Scene* loaded = scenes.GetSceneByBuildIndex(_currentSceneReference->BuildIndex()))
        scenes.UnloadSceneAsync(*loaded);
}

platform::Routine SceneBasedLevelManager::SceneLoadingBehavior() {
    // Waiting first matters: Load() starts this routine before it stores the new operation.
    co_await platform::WaitForEndOfFrame{};
    for (;;) {
        // The copied shared pointer keeps this operation alive even if a listener starts another
        // load during the event.
        const auto operation = AsyncOperationBasedOnCurrentLevelScene;
        if (!operation) co_return;
        OnSceneChangeProgressChanged.Raise(operation->Progress());
        // Tested after the event, so the last progress value is reported too.
        if (operation->IsDone()) co_return;
        co_await platform::WaitForEndOfFrame{};
    }
}

void SceneBasedLevelManager::InitializeLevelAfterSceneLoad(platform::AsyncOperation&) {
    _loadCompletedConnection.Disconnect();
    UnloadSupersededLevelScenes();
    LevelLoaded();
}

void SceneBasedLevelManager::UnloadSupersededLevelScenes() {
    // A load asked for while an earlier one was still on its way leaves that earlier scene behind;
    // only the newest scene of the level in play stays.
    auto& manager = platform::SceneManager::Current();
    const int current = _currentSceneReference ? _currentSceneReference->BuildIndex() : -1;
    platform::Scene* newest = nullptr;
    // Searched from the end, so the later of two copies stays: with scenes menu, A, B, A and A
    // current, the last A is kept, the first A and B go, and menu stays because it is not in the
    // level list.
    for (int i = manager.SceneCount() - 1; i >= 0 && !newest; --i)
        if (manager.GetSceneAt(i)->BuildIndex() == current) newest = manager.GetSceneAt(i);
    // Gathered before unloading, because an unload could shift the scene indices the loops walk.
    std::vector<platform::Scene*> superseded;
    for (const auto& level : Scenes())
        for (int i = 0; i < manager.SceneCount(); ++i)
            if (platform::Scene* scene = manager.GetSceneAt(i);
                scene != newest && scene->BuildIndex() == level.BuildIndex())
                superseded.push_back(scene);
    for (platform::Scene* scene : superseded) manager.UnloadSceneAsync(*scene);
}

void SceneBasedLevelManager::LevelLoaded() {
    _currentLevel = platform::World::Current().FindObjectOfType<Level>();
    // Without a Level nothing is watched and OnLevelLoaded is not raised, so listeners hear of no
    // new level.
    if (!CurrentLevel()) {
        // These bytes are intended: the text is shipped mis-encoded.
        platform::Log::Error("Íå íàéäåí êîìïîíåíò Level íà ïîäãðóæàåìîé ñöåíå.");
        return;
    }
    WatchCurrentLevel();
    NotifyOnLevelLoaded();
}

void SceneBasedLevelManager::IncreaseLevelNumber() { AdvanceLevelNumber(LevelCount()); }
