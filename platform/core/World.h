#pragma once
// The running game: scenes, the frame loop, routines, tweens, deferred destruction.
//
// One World::Tick(dt):
//   frame start (scene loads that were requested)  → fixed physics steps (routines waiting for a
//   step resume after each) → input → OnStart of new components → OnUpdate → routines waiting for
//   a frame or for seconds → tweens → animators → navigation agents → OnAfterUpdate → render →
//   end-of-frame routines → deferred destruction.

#include "platform/core/Scene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RoutineScheduler;
class TweenScheduler;

enum class Phase {
    FrameStart,  ///< before anything else (pending scene loads)
    FixedStep,   ///< once per physics step
    Input,
    Animators,
    Navigation,
    Render,
    FrameEnd,  ///< after deferred destruction
    Count
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world most recently constructed and still alive.
    static World& Current();
    static bool HasCurrent();

    // Scenes -----------------------------------------------------------------
    Scene& CreateScene(std::string name, int buildIndex = -1);
    /// New objects go to the active scene unless a parent or a scene is given.
    Scene& ActiveScene() const { return *_activeScene; }
    void SetActiveScene(Scene& scene) { _activeScene = &scene; }
    /// Objects that survive scene loads live here.
    Scene& PersistentScene() const { return *_persistent; }
    /// Loaded scenes in load order (the persistent scene last), unloading ones left out.
    std::vector<Scene*> LoadedScenes() const;
    const std::vector<std::unique_ptr<Scene>>& AllScenes() const { return _scenes; }
    /// Hides the scene from look-ups now; destroys it and its objects at the end of the frame.
    void UnloadScene(Scene& scene);
    /// Destroys the scene and its objects at once.
    void UnloadSceneNow(Scene& scene);

    // Objects ----------------------------------------------------------------
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
    /// While objects are being built (templates, scenes), lifecycle calls wait until EndBuild.
    SceneObject& CreateObjectForBuild(std::string name, Transform* parent, Scene* scene);
    void EndBuild(SceneObject& root);
    /// Destroy at the end of the frame (children too).
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Destroy at once.
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void DontDestroyOnLoad(SceneObject& object);

    /// First object of type T among the loaded scenes, in scene load order then creation order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : LoadedScenes())
            for (auto& o : s->Objects()) {
                if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
                if (auto* c = o->GetComponent<T>()) return c;
            }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes())
            for (auto& o : s->Objects()) {
                if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
                o->GetComponents(out);
            }
        return out;
    }
    /// An object by '/'-separated path from a scene root, in any loaded scene.
    SceneObject* Find(std::string_view path) const;

    // Frame loop -------------------------------------------------------------
    void Tick(float dt);
    std::int64_t FrameCount() const { return _frame; }
    double GameTime() const { return _time; }
    /// Physics step length (default 0.02 s); at most `maxSteps` steps run per frame.
    void SetFixedDeltaTime(float dt);
    float FixedDeltaTime() const { return _fixedDt; }
    /// Runs `hook` at `phase` of every frame, in the order hooks were added.
    void AddPhaseHook(Phase phase, std::function<void()> hook);
    /// Asks the loop to stop (interactive runs); headless runs stop after their frame count.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    RoutineScheduler& Routines() { return *_routines; }
    TweenScheduler& Tweens() { return *_tweens; }

    /// Number of components whose OnUpdate the loop calls (for tests and benchmarks).
    std::size_t UpdateCount() const;
    static std::uint8_t HooksOf(const Component& c) { return c._hooks; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void ComponentBecameActive(Component& c);
    void RegisterUpdates(Component& c);
    void ComponentBecameInactive(Component& c);
    void RunStarts();
    void RunUpdates();
    void RunAfterUpdates();
    void RunDeferredDestruction();
    void RunHooks(Phase phase);
    void DestroyObjectTree(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void RemoveDeadObjects(Scene& scene);
    void MoveToScene(SceneObject& object, Scene& scene);
    void KillObjectTree(SceneObject& object);
    void KillComponent(Component& c);

    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _persistent = nullptr;

    std::vector<Component*> _startQueue;
    std::vector<Component*> _startRun;
    std::vector<Component*> _updates;
    std::vector<Component*> _afterUpdates;
    bool _updateHoles = false;
    bool _afterUpdateHoles = false;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<Scene*> _unloadScenes;
    // Destroyed objects and components stay allocated until the end of the frame, so code that
    // still holds a raw pointer inside the current call chain never touches freed memory.
    std::vector<std::unique_ptr<SceneObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    std::vector<SceneObject*> _objectsWithDeadComponents;
    std::vector<Scene*> _scenesWithDeadObjects;
    std::vector<std::unique_ptr<Scene>> _deadScenes;

    // A deque: a hook may add another hook of its phase while it runs without moving itself.
    std::deque<std::function<void()>> _hooks[static_cast<int>(Phase::Count)];
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<TweenScheduler> _tweens;

    std::int64_t _frame = 0;
    double _time = 0.0;
    float _fixedDt = 0.02f;
    double _fixedAccumulator = 0.0;
    bool _quitRequested = false;
    World* _previous = nullptr;
};

}  // namespace platform
