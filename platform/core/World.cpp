/*
 * Runs the frame loop of a world and owns its scenes and systems, and through the scenes their
 * objects and components. Tick drives a frame in a fixed order: hooks and fixed steps, then
 * pending OnStart calls, updates, routines, after-updates, and finally destruction. Killing and
 * freeing are separate steps: the Kill functions run callbacks and mark things destroyed at once,
 * while RunDeferredDestruction releases the memory near the end of the frame, so raw pointers held
 * by lists and running loops stay valid until then. Work lists are built to be changed by the
 * callbacks they run, through index loops, nulled slots or batches moved out first.
 */
#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <stdexcept>

namespace platform {
namespace {
// With a fixed step of 0.02 s, a frame of 0.2 s is due ten steps: eight run and the rest is
// dropped.
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr int kMaxStartRounds = 64;
// Counts the indices given out across the whole process, not per world.
std::size_t g_systemTypes = 0;
}  // namespace

// Becomes the current world and remembers the one before it, so worlds can nest and the destructor
// can put the outer one back. The persistent scene must be created first: CreateScene inserts
// later scenes in front of the last entry, which it takes to be that scene.
World::World() : _routines(std::make_unique<RoutineScheduler>()) {
    _previous = s_current;
    s_current = this;
    _persistent = &CreateScene("DontDestroyOnLoad");
    _activeScene = &CreateScene("Untitled");
    Time::Reset();
    Time::SetFixedDeltaTime(_fixedDt);
}

World::~World() {
    // Take every object down through the normal path, so OnDestroy runs and nothing dangles.
    for (std::size_t k = 0; k < _scenes.size(); ++k) {
        Scene& s = *_scenes[k];
        for (std::size_t i = 0; i < s._objects.size(); ++i) {
            SceneObject& o = *s._objects[i];
            if (!o._destroyed && !o.GetTransform().Parent()) KillObjectTree(o);
        }
    }
    // Only after the kills above: KillComponent stops routines, which needs the scheduler.
    // Components are freed before objects and objects before scenes, since they hold pointers in
    // that direction. Systems go last, so an OnDestroy still finds them.
    _routines.reset();
    _deadComponents.clear();
    _deadObjects.clear();
    _scenes.clear();
    _deadScenes.clear();
    DestroySystems();
    // If another world has become current in the meantime, it is left in place.
    if (s_current == this) s_current = _previous;
}

World& World::Current() {
    if (!s_current) throw std::logic_error("no world is running");
    return *s_current;
}

// Systems ----------------------------------------------------------------------------------------

std::size_t World::NewSystemIndex() {
    // Indices run from 1 to kMaxSystemTypes: the counter is raised before it is returned, so index
    // 0 is not handed out.
    if (g_systemTypes == kMaxSystemTypes)
        throw std::logic_error("World::System: more types of system than World::kMaxSystemTypes");
    return ++g_systemTypes;
}

// Marks a system as under construction. Systems may ask for other systems while being made, so
// several marks can be open at once; finding the same index again means a cycle, which would
// otherwise recurse without end.
void World::BeginSystem(std::size_t index) {
    if (std::find(_systemsBeingMade.begin(), _systemsBeingMade.end(), index) != _systemsBeingMade.end())
        throw std::logic_error("World::System: a system asked for itself while being made");
    _systemsBeingMade.push_back(index);
}

// Closes the mark set by BeginSystem. A null system just removes the mark and registers nothing,
// so the index can be tried again. Otherwise the order of _systems is the order in which
// construction finished: a system made during another's construction comes before it and is
// destroyed after it.
void World::EndSystem(std::size_t index, void* system, void (*destroy)(void*)) {
    std::erase(_systemsBeingMade, index);
    if (!system) return;
    _systemSlots[index] = system;
    _systems.push_back({index, system, destroy});
}

void World::DestroySystems() {
    // Newest first; one made while another goes is destroyed in its turn.
    while (!_systems.empty()) {
        // Copied and unlinked before the call, because destroy may add a system to the list, and
        // the slot must not point at one that is going.
        const OwnedSystem s = _systems.back();
        _systems.pop_back();
        _systemSlots[s.index] = nullptr;
        s.destroy(s.system);
    }
}

// Scenes -----------------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, int buildIndex) {
    // With the persistent scene P alone in the list, adding A gives [A, P] and then B gives [A, B,
    // P]. The returned reference survives such shifts because the list holds pointers.
    auto scene = std::make_unique<Scene>(*this, std::move(name), buildIndex);
    Scene& ref = *scene;
    // The persistent scene stays last, so look-ups see loaded scenes in load order first.
    if (_persistent)
        _scenes.insert(_scenes.end() - 1, std::move(scene));
    else
        _scenes.push_back(std::move(scene));
    return ref;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(_scenes.size());
    for (auto& s : _scenes)
        if (!s->_unloading) out.push_back(s.get());
    return out;
}

// Only marks and queues the scene; its objects live on until UnloadSceneNow runs. The flag hides
// it from LoadedScenes and Find straight away and makes a second request do nothing. The
// persistent scene is refused.
void World::UnloadScene(Scene& scene) {
    if (&scene == _persistent || scene._unloading) return;
    scene._unloading = true;
    _unloadScenes.push_back(&scene);
    if (_activeScene == &scene) {
        _activeScene = nullptr;
        // The first loaded scene in load order takes over. The persistent scene does not count, so
        // if it is the only one left a new empty scene is made and there is still an active scene.
        for (auto& s : _scenes)
            if (!s->_unloading && s.get() != _persistent) {
                _activeScene = s.get();
                break;
            }
        if (!_activeScene) _activeScene = &CreateScene("Untitled");
    }
}

void World::UnloadSceneNow(Scene& scene) {
    // Sets the unloading flag and picks another active scene first, so objects created by an
    // OnDestroy below without a given scene do not land in this one. Does nothing if the scene was
    // already queued.
    UnloadScene(scene);
    // Killing the roots takes their children along. The size is read again on each turn, so a root
    // added here by an OnDestroy is killed too.
    for (std::size_t i = 0; i < scene._objects.size(); ++i) {
        auto& o = scene._objects[i];
        if (!o->_destroyed && !o->GetTransform().Parent()) KillObjectTree(*o);
    }
    // The scene leaves both work lists: the kills above have just entered it in the second, and
    // all its objects move to the dead list here, so the later sweep has nothing to collect from
    // it.
    std::erase(_unloadScenes, &scene);
    std::erase(_scenesWithDeadObjects, &scene);
    for (auto& o : scene._objects) _deadObjects.push_back(std::move(o));
    scene._objects.clear();
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    // Keep the scene itself alive until the frame ends: objects in the dead list point at it.
    if (it != _scenes.end()) {
        _deadScenes.push_back(std::move(*it));
        _scenes.erase(it);
    }
}

// Objects ----------------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, Transform* parent, Scene* scene) {
    // The object is active before this returns if its parent chain allows it. Components attached
    // afterwards therefore meet an object that is already active.
    SceneObject& o = CreateObjectForBuild(std::move(name), parent, scene);
    o._building = false;
    o.RefreshActive(parent ? parent->Object().ActiveInHierarchy() : true);
    return o;
}

// Makes an object that stays inactive while _building is set, so a whole tree can be put together
// before its lifecycle calls run; EndBuild must follow. A parent decides the scene and overrides
// the `scene` argument; with neither, the active scene is used.
SceneObject& World::CreateObjectForBuild(std::string name, Transform* parent, Scene* scene) {
    Scene* target = parent ? &parent->Object().GetScene() : scene ? scene : _activeScene;
    auto obj = std::make_unique<SceneObject>(*this, *target, std::move(name));
    SceneObject& o = *obj;
    o._building = true;
    target->_objects.push_back(std::move(obj));
    if (parent) {
        // Linked directly instead of through SetParent, which would convert the pose to keep the
        // world position and refresh the active state.
        o._transform._parent = parent;
        parent->_children.push_back(&o._transform);
    }
    return o;
}

void World::EndBuild(SceneObject& root) {
    // The flags of the whole tree are cleared before anything is activated. RefreshActive treats
    // an object still being built as inactive, so a descendant reached too early would stay off.
    auto clear = [](auto& self, SceneObject& o) -> void {
        o._building = false;
        for (auto* c : o._transform.Children()) self(self, c->Object());
    };
    clear(clear, root);
    auto* parent = root.GetTransform().Parent();
    // RefreshActive acts on a change only, so starting from false makes an object that should be
    // active go through activation.
    root._activeInHierarchy = false;
    root.RefreshActive(parent ? parent->Object().ActiveInHierarchy() : true);
}

void World::Destroy(SceneObject& object) {
    // The queued flag keeps repeated calls in one frame from adding a second entry. The object
    // stays usable until the end of the frame.
    if (object._destroyed || object._destroyQueued) return;
    object._destroyQueued = true;
    _destroyObjects.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component._destroyed || component._destroyQueued) return;
    component._destroyQueued = true;
    _destroyComponents.emplace_back(&component);
}

// Callbacks run before this returns, but the memory is still held until RunDeferredDestruction.
void World::DestroyNow(SceneObject& object) { KillObjectTree(object); }
void World::DestroyNow(Component& component) { KillComponent(component); }

void World::DontDestroyOnLoad(SceneObject& object) {
    if (object.GetTransform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects");
        return;
    }
    MoveToScene(object, *_persistent);
}

// Moves ownership of the object and its descendants between scene lists; addresses do not change,
// so pointers to them stay valid. The object goes to the end of the new list. Children are visited
// even if the object is already in `scene`.
void World::MoveToScene(SceneObject& object, Scene& scene) {
    Scene& from = *object._scene;
    if (&from != &scene) {
        auto it = std::find_if(from._objects.begin(), from._objects.end(), [&](auto& p) { return p.get() == &object; });
        if (it != from._objects.end()) {
            scene._objects.push_back(std::move(*it));
            from._objects.erase(it);
        }
        object._scene = &scene;
    }
    for (auto* child : object._transform.Children()) MoveToScene(child->Object(), scene);
}

void World::KillObjectTree(SceneObject& object) {
    if (object._destroyed) return;
    // Set first: RefreshActive then works out inactive whatever the parent's state, and a callback
    // that destroys this object again returns at the test above.
    object._destroyed = true;
    auto* parent = object.GetTransform().Parent();
    object.RefreshActive(parent ? parent->Object().ActiveInHierarchy() : true);  // deactivates the tree
    // A copy, because each child detaches itself from this object's list as it is killed, which
    // would shift the entries under the loop.
    auto children = object._transform.Children();
    for (auto* child : children) KillObjectTree(child->Object());
    // By index with a fresh size, since OnDestroy may change the list. Children are finished by
    // now, so a parent's OnDestroy runs after those of its descendants.
    for (std::size_t i = 0; i < object._components.size(); ++i) KillComponent(*object._components[i]);
    object._transform.DetachFromParent();
    object.ReleaseHandle();
    if (std::find(_scenesWithDeadObjects.begin(), _scenesWithDeadObjects.end(), object._scene) ==
        _scenesWithDeadObjects.end())
        _scenesWithDeadObjects.push_back(object._scene);
}

void World::KillComponent(Component& c) {
    if (c._destroyed) return;
    if (c._active) {
        // Cleared and taken off the update lists before OnDeactivate, so the callback sees the
        // component as already inactive.
        c._active = false;
        ComponentBecameInactive(c);
        c.StopAllRoutines();
        c.OnDeactivate();
    }
    c._destroyed = true;
    // Its entry in the start queue stays (RunStarts skips destroyed components) until its memory
    // goes at the end of the frame: searching the queue for every destruction would cost more.
    if (c._startQueued) _deadInStartQueue = true;
    // A component whose OnCreate has not run gets no OnDestroy. Routines are stopped once more
    // below in case OnDeactivate or OnDestroy started one.
    if (c._created) c.OnDestroy();
    c.StopAllRoutines();
    c._subscriptions.clear();
    c.ReleaseHandle();
    auto* o = c._object;
    // Entered once per object, so the sweep in RunDeferredDestruction visits its component list a
    // single time.
    if (std::find(_objectsWithDeadComponents.begin(), _objectsWithDeadComponents.end(), o) ==
        _objectsWithDeadComponents.end())
        _objectsWithDeadComponents.push_back(o);
}

SceneObject* World::Find(std::string_view path) const {
    for (auto& s : _scenes) {
        if (s->_unloading) continue;
        if (auto* o = s->Find(path)) return o;
    }
    return nullptr;
}

// Frame loop -------------------------------------------------------------------------------------

void World::SetFixedDeltaTime(float dt) {
    // A step of zero or less (or NaN) is ignored and the old one kept: the loop in Tick subtracts
    // the step to get to its end.
    if (dt > 0.0f) _fixedDt = dt;
    Time::SetFixedDeltaTime(_fixedDt);
}

HookToken World::AddPhaseHook(Phase phase, std::function<void()> hook) {
    const std::uint64_t id = ++_lastHookId;
    _hooks[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return HookToken(phase, id);
}

// The token carries phase and id, so one list is searched. An empty token, or one whose hook is
// already gone, does nothing.
void World::RemovePhaseHook(HookToken token) {
    if (!token) return;
    auto& hooks = _hooks[static_cast<int>(token._phase)];
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (it->id != token._id) continue;
        if (_hooksRunning > 0) {
            // It may be the hook running now: its callable goes once the runs are over.
            it->id = 0;
            _hookHoles = true;
        } else {
            hooks.erase(it);
        }
        return;
    }
}

// Runs a phase's hooks in the order they were added. The size is read anew each turn, so a hook
// added to this phase by a running one is called in the same pass.
void World::RunHooks(Phase phase) {
    auto& hooks = _hooks[static_cast<int>(phase)];
    struct Running {
        World& w;
        explicit Running(World& world) : w(world) { ++w._hooksRunning; }
        // Runs also when a hook throws. Phases can nest, so removed hooks are erased only when the
        // outermost run ends; until then positions in all phase lists must hold.
        ~Running() {
            if (--w._hooksRunning > 0 || !w._hookHoles) return;
            w._hookHoles = false;
            for (auto& list : w._hooks) std::erase_if(list, [](const Hook& h) { return h.id == 0; });
        }
    } running(*this);
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].id != 0) hooks[i].call();
}

void World::Tick(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Game time during a frame includes that frame's step, so the first frame reads dt, not 0.
    _time += dt;
    Time::BeginFrame(_frame, _time, dt);
    Log::SetClock(_frame, _time);
    // With several worlds, the one that ticked last is the one Current returns.
    s_current = this;
    ++_framesBegun;

    RunHooks(Phase::FrameStart);

    _fixedAccumulator += dt;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and keeps 0.01; the next frame of 0.05
    // then has 0.06 and runs three. The small tolerance lets a sum that rounding left just short
    // of a step count as whole.
    while (_fixedAccumulator + 1e-7 >= _fixedDt && steps < kMaxFixedStepsPerFrame) {
        _fixedAccumulator -= _fixedDt;
        RunHooks(Phase::FixedStep);
        _routines->ResumeFixedStep();
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) _fixedAccumulator = 0.0;  // too far behind: drop the backlog

    RunHooks(Phase::Input);
    // Starts come before updates, so a component gets OnStart ahead of its first OnUpdate, in the
    // same frame if both are due. After-updates follow routines, tweens, animators and navigation
    // and so see their results.
    RunStarts();
    RunUpdates();
    _routines->ResumeFrame(_time);
    RunHooks(Phase::Tweens);
    RunHooks(Phase::Animators);
    RunHooks(Phase::Navigation);
    RunAfterUpdates();
    RunHooks(Phase::Render);
    _routines->ResumeEndOfFrame();
    // After rendering and the end-of-frame routines, when no update pass is walking pointers to
    // the components about to be freed.
    RunDeferredDestruction();
    RunHooks(Phase::FrameEnd);

    ++_frame;
}

// A component that has not started waits in the start queue and joins the update lists after its
// OnStart. One that has started, then was switched off and on, joins at once, at the end of the
// lists.
void World::ComponentBecameActive(Component& c) {
    if (!c._started) {
        if (!c._startQueued) {
            c._startQueued = true;
            _startQueue.push_back(&c);
        }
        return;
    }
    RegisterUpdates(c);
}

void World::ComponentBecameInactive(Component& c) {
    // The slot is nulled, not erased: a pass may be walking the list, and the other components'
    // stored slots must keep matching. Dispatch closes the gap later.
    if (c._updateSlot >= 0) {
        _updates[static_cast<std::size_t>(c._updateSlot)] = nullptr;
        c._updateSlot = -1;
        _updateHoles = true;
    }
    if (c._afterUpdateSlot >= 0) {
        _afterUpdates[static_cast<std::size_t>(c._afterUpdateSlot)] = nullptr;
        c._afterUpdateSlot = -1;
        _afterUpdateHoles = true;
    }
}

// A slot is the component's index in the list, and a negative slot means not listed, so calling
// this twice adds nothing. With five entries the new one gets slot 5.
void World::RegisterUpdates(Component& c) {
    if ((c._hooks & Component::kUpdate) && c._updateSlot < 0) {
        c._updateSlot = static_cast<std::int32_t>(_updates.size());
        _updates.push_back(&c);
    }
    if ((c._hooks & Component::kAfterUpdate) && c._afterUpdateSlot < 0) {
        c._afterUpdateSlot = static_cast<std::int32_t>(_afterUpdates.size());
        _afterUpdates.push_back(&c);
    }
}

void World::RunStarts() {
    // Components activated by an OnStart get theirs in the same frame, up to a depth that only a
    // runaway chain (each OnStart adding another starting component) reaches; what is left then
    // starts in the next frame's start phase.
    int round = 0;
    for (; round < kMaxStartRounds && !_startQueue.empty(); ++round) {
        // Components queued by an OnStart go into the list swapped out here, which is empty, and
        // wait for the next round.
        _startRun.swap(_startQueue);
        for (std::size_t i = 0; i < _startRun.size(); ++i) {
            Component* c = _startRun[i];
            // Cleared before the tests, so a component skipped as inactive can be queued again
            // later.
            c->_startQueued = false;
            if (c->_destroyed || c->_started) continue;
            if (!c->_active) continue;  // queued again when it next becomes active
            // Set before the call: if OnStart switches the component off and on, it goes to the
            // update lists instead of back into this queue.
            c->_started = true;
            c->OnStart();
            // OnStart may have deactivated or destroyed its own component.
            if (c->_active && !c->_destroyed) RegisterUpdates(*c);
        }
        _startRun.clear();
    }
    if (round == kMaxStartRounds) {
        // The last allowed round may also have emptied the queue, or left entries that are
        // inactive; neither is worth an error.
        const auto left = std::count_if(_startQueue.begin(), _startQueue.end(),
                                        [](Component* c) { return c && c->_active && !c->_started; });
        if (left > 0)
            Log::Errorf(
                "OnStart: {} component(s) still to start after {} rounds of starts in one frame (an OnStart "
                "adding components whose OnStart adds more?); they start next frame",
                left, kMaxStartRounds);
    }
}

namespace {
// Calls one hook on the listed components and then closes gaps. Entries may be nulled or appended
// during the pass: nulls are skipped and additions are called in the same pass. `slot` names the
// member that stores a component's index in this list.
template <class Call>
void Dispatch(std::vector<Component*>& list, bool& holes, std::uint8_t hook, std::int32_t Component::*slot, Call call) {
    constexpr std::size_t kAhead = 8;  // components are scattered on the heap: fetch ahead of the calls
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + kAhead < list.size() && list[i + kAhead]) {
            // A component's own fields start past the base's two cache lines' worth of bookkeeping.
            const char* ahead = reinterpret_cast<const char*>(list[i + kAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        Component* c = list[i];
        if (!c) continue;
        call(c);
        // A component that no longer has the hook's bit after its call is dropped from later
        // passes. The second test matters because the call may already have removed it, in which
        // case its slot is reset.
        if (!(World::HooksOf(*c) & hook) && list[i] == c) {
            list[i] = nullptr;
            c->*slot = -1;
            holes = true;
        }
    }
    if (!holes) return;
    // Moves the survivors down in order and rewrites their slots: [A, null, C, D] becomes [A, C,
    // D], with C now at 1 and D at 2.
    std::size_t j = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*slot = static_cast<std::int32_t>(j);
            list[j++] = c;
        }
    }
    list.resize(j);
    holes = false;
}
}  // namespace

void World::RunUpdates() {
    Dispatch(_updates, _updateHoles, Component::kUpdate, &Component::_updateSlot, [](Component* c) { c->OnUpdate(); });
}

void World::RunAfterUpdates() {
    Dispatch(_afterUpdates, _afterUpdateHoles, Component::kAfterUpdate, &Component::_afterUpdateSlot,
             [](Component* c) { c->OnAfterUpdate(); });
}

// Counts live entries, as the list can hold nulls until the next pass closes them.
std::size_t World::UpdateCount() const {
    return static_cast<std::size_t>(std::count_if(_updates.begin(), _updates.end(), [](auto* c) { return c; }));
}

void World::RunDeferredDestruction() {
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!_destroyComponents.empty() || !_destroyObjects.empty() || !_unloadScenes.empty()) {
        // The batch is moved out because callbacks may queue more while it is walked; those are
        // taken on the next turn of the outer loop. An entry whose handle no longer resolves, such
        // as one killed through DestroyNow, is skipped.
        auto comps = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& r : comps)
            if (auto* c = r.Get()) KillComponent(*c);
        auto objs = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& r : objs)
            if (auto* o = r.Get()) KillObjectTree(*o);
        auto scenes = std::move(_unloadScenes);
        _unloadScenes.clear();
        for (auto* s : scenes) UnloadSceneNow(*s);
    }

    if (_deadInStartQueue) {
        // Must come before the components are freed, since the queue holds raw pointers to them.
        std::erase_if(_startQueue, [](Component* c) { return c->_destroyed; });
        _deadInStartQueue = false;
    }
    // Collects destroyed components while their objects still exist. They are moved aside first
    // and the emptied entries removed, so the object's list is whole again before any destructor
    // runs.
    for (auto* o : _objectsWithDeadComponents) {
        auto& v = o->_components;
        for (auto& c : v)
            if (c->_destroyed) _deadComponents.push_back(std::move(c));
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& c) { return !c; }), v.end());
    }
    _objectsWithDeadComponents.clear();
    for (auto* s : _scenesWithDeadObjects) {
        auto& v = s->_objects;
        for (auto& o : v)
            if (o->_destroyed) _deadObjects.push_back(std::move(o));
        std::erase_if(v, [](auto& o) { return !o; });
    }
    _scenesWithDeadObjects.clear();
    // Freed from the inside out, as in the destructor: components point at their objects, and
    // objects at their scenes.
    _deadComponents.clear();
    _deadObjects.clear();
    _deadScenes.clear();
}

}  // namespace platform
