#pragma once
// The running game: scenes, the frame loop, routines, deferred destruction, and the world's
// systems (tweens, physics, navigation, pointer routing, animators, scene loading), which hook
// themselves into the phases of the frame.
//
// One World::Tick(dt):
//   frame start (scene loads that were requested)  → fixed physics steps (routines waiting for a
//   step resume after each) → input → OnStart of new components → OnUpdate → routines waiting for
//   a frame or for seconds → tweens → animators → navigation agents → OnAfterUpdate → render →
//   end-of-frame routines → deferred destruction.

#include "platform/core/Scene.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RoutineScheduler;

enum class Phase {
    FrameStart,  ///< before anything else (pending scene loads)
    FixedStep,   ///< once per physics step
    Input,
    Tweens,  ///< after the routines waiting for a frame or for seconds
    Animators,
    Navigation,
    Render,
    FrameEnd,  ///< after deferred destruction
    Count
};

/// What AddPhaseHook gives back, to take the hook out again with RemovePhaseHook. An empty token
/// (default made) names no hook.
class HookToken {
public:
    HookToken() = default;
    explicit operator bool() const { return _id != 0; }

private:
    friend class World;
    HookToken(Phase phase, std::uint64_t id) : _phase(phase), _id(id) {}
    Phase _phase = Phase::FrameStart;
    std::uint64_t _id = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world ticking now, else the one most recently constructed and still alive.
    static World& Current();
    static bool HasCurrent() { return s_current != nullptr; }
    /// Current(), or nullptr when no world is alive.
    static World* CurrentOrNull() { return s_current; }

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
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : LoadedScenes())
            for (auto& o : s->Objects()) {
                if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
                if (auto* c = o->GetComponent<T>()) return c;
            }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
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
    /// Frames begun so far: FrameCount() + 1 while a frame runs, FrameCount() between frames.
    /// Something done while it reads N waits for the next frame begun, N + 1, as NextFrame does.
    std::int64_t FramesBegun() const { return _framesBegun; }
    double GameTime() const { return _time; }
    /// Physics step length (default 0.02 s); at most `maxSteps` steps run per frame.
    void SetFixedDeltaTime(float dt);
    float FixedDeltaTime() const { return _fixedDt; }
    /// Runs `hook` at `phase` of every frame, in the order hooks were added (one added while its
    /// phase runs is called in that same run).
    HookToken AddPhaseHook(Phase phase, std::function<void()> hook);
    /// Takes a hook out: it is not called again, even later in a run going on now. Safe from
    /// inside any hook, the removed one included; an empty or already removed token does nothing.
    void RemovePhaseHook(HookToken token);
    /// Asks the loop to stop (interactive runs); headless runs stop after their frame count.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    RoutineScheduler& Routines() { return *_routines; }

    // Systems ----------------------------------------------------------------
    // One instance of T per world, made on first use as T(World&) and owned by the world. Systems
    // are destroyed after every scene and object of the world (so a component's OnDestroy may
    // still use one), the newest first (so a system may use, while it goes, the systems it used
    // when it was made). A system usually adds its phase hooks when made and removes them when
    // destroyed.

    /// The world's T, made now if it has none.
    template <class T>
    T& System() {
        if (T* found = FindSystem<T>()) [[likely]]
            return *found;
        return MakeSystem<T>();
    }
    /// The world's T, or nullptr when it has none (never makes one).
    template <class T>
    T* FindSystem() const {
        return static_cast<T*>(_systemSlots[SystemId<T>::index]);
    }
    /// How many types of system a process may have.
    static constexpr std::size_t kMaxSystemTypes = 63;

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
    void MoveToScene(SceneObject& object, Scene& scene);
    void KillObjectTree(SceneObject& object);
    void KillComponent(Component& c);

    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _persistent = nullptr;

    std::vector<Component*> _startQueue;
    std::vector<Component*> _startRun;
    bool _deadInStartQueue = false;  // a component in _startQueue was destroyed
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

    // Systems: an index per type, given out when the first system of the type is made, so a
    // look-up is two loads. Index 0 is the slot of every type that has none yet, and always empty.
    template <class T>
    struct SystemId {
        static inline std::size_t index = 0;
    };
    static std::size_t NewSystemIndex();
    template <class T>
    [[gnu::noinline]] T& MakeSystem() {
        std::size_t& index = SystemId<T>::index;
        if (index == 0) index = NewSystemIndex();
        BeginSystem(index);
        T* system = nullptr;
        try {
            system = new T(*this);
        } catch (...) {
            EndSystem(index, nullptr, nullptr);
            throw;
        }
        EndSystem(index, system, [](void* p) { delete static_cast<T*>(p); });
        return *system;
    }
    void BeginSystem(std::size_t index);
    void EndSystem(std::size_t index, void* system, void (*destroy)(void*));
    void DestroySystems();

    struct OwnedSystem {
        std::size_t index;
        void* system;
        void (*destroy)(void*);
    };
    void* _systemSlots[kMaxSystemTypes + 1] = {};  // by system index; null: none
    std::vector<OwnedSystem> _systems;             // in the order made
    std::vector<std::size_t> _systemsBeingMade;

    struct Hook {
        std::uint64_t id;  // 0: removed, waiting for the running hooks to finish
        std::function<void()> call;
    };
    // A deque: a hook may add another hook of its phase while it runs without moving itself.
    std::deque<Hook> _hooks[static_cast<int>(Phase::Count)];
    std::uint64_t _lastHookId = 0;
    int _hooksRunning = 0;
    bool _hookHoles = false;
    std::unique_ptr<RoutineScheduler> _routines;

    std::int64_t _frame = 0;
    std::int64_t _framesBegun = 0;
    double _time = 0.0;
    float _fixedDt = 0.02f;
    double _fixedAccumulator = 0.0;
    bool _quitRequested = false;
    World* _previous = nullptr;
    static inline World* s_current = nullptr;
};

}  // namespace platform
