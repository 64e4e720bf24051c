/*
 * Makes sure the game scene's object carries one level manager of the chosen kind and points
 * _current at it. Creation and validation both settle the kind first, then add the wanted manager
 * if it is missing and destroy the other. The choice sits in a static, so the last controller to
 * validate decides what BaseType() returns.
 */
#include "flow/levels/LevelManagerController.h"

#include "flow/base/LaunchOptions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

CANDY_COMPONENT(LevelManagerController)
CANDY_ENUM_NAMES(LevelManagerBaseType, {"Prefabs", LevelManagerBaseType::Prefabs},
                 {"Scenes", LevelManagerBaseType::Scenes})

void LevelManagerController::OnCreate() { OnValidate(); }

void LevelManagerController::OnValidate() {
    // The run option wins over the authored kind but leaves _baseType untouched, so the authored
    // value returns once the option is off and OnValidate() runs again.
    _baseTypeShared = LaunchOptions::SceneLevels() ? LevelManagerBaseType::Scenes : _baseType;
    CheckComponents();
}

void LevelManagerController::CheckComponents() {
    auto& object = GetObject();
    auto* sceneBased = object.GetComponent<SceneBasedLevelManager>();
    auto* prefabBased = object.GetComponent<PrefabBasedLevelManager>();
    auto& world = platform::World::Current();
    if (_baseTypeShared == LevelManagerBaseType::Scenes) {
        if (!sceneBased) sceneBased = object.AddComponent<SceneBasedLevelManager>();
        _current = sceneBased;
        _sceneBasedLevelManager = sceneBased;
        if (prefabBased) world.DestroyNow(*prefabBased);
        _prefabBasedLevelManager.Reset();
    } else {
        if (!prefabBased) prefabBased = object.AddComponent<PrefabBasedLevelManager>();
        _current = prefabBased;
        _prefabBasedLevelManager = prefabBased;
        if (sceneBased) world.DestroyNow(*sceneBased);
        _sceneBasedLevelManager.Reset();
    }
}

void LevelManagerController::Initialize() {
    auto& object = GetObject();
    // Fills only an empty reference to the chosen kind; adding a manager and setting _current are
    // left to CheckComponents().
    if (_baseTypeShared == LevelManagerBaseType::Scenes && !_sceneBasedLevelManager)
        _sceneBasedLevelManager = object.GetComponent<SceneBasedLevelManager>();
    if (_baseTypeShared == LevelManagerBaseType::Prefabs && !_prefabBasedLevelManager)
        _prefabBasedLevelManager = object.GetComponent<PrefabBasedLevelManager>();
}
