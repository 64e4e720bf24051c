#pragma once
// Base of every behaviour attached to a scene object. Lifecycle, in order:
//   OnCreate    once, when the object is first active after the component was added
//   OnActivate  each time the component becomes active (object active in hierarchy and enabled)
//   OnStart     once, before the component's first OnUpdate
//   OnUpdate / OnAfterUpdate  every frame while active
//   OnDeactivate  each time it stops being active (also before destruction)
//   OnDestroy   once, if OnCreate ran
// Deactivating stops the component's routines. Destroying ends its subscriptions.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/RoutineHandle.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class SceneObject;
class Transform;
class World;
class Routine;
class Collider;
struct PointerEventData;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetObject() const { return *_object; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _active; }
    bool IsDestroyed() const { return _destroyed; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a routine owned by this component; it runs up to its first wait at once.
    /// A component that is not active does not start routines (returns an empty handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& routine);
    void StopAllRoutines() {
        if (!_routines.empty()) StopRoutines();
    }

    /// Subscribes to `event` for as long as this component lives.
    template <class... Args, class F>
    Connection Listen(Event<Args...>& event, F&& handler) {
        auto c = event.Subscribe(std::forward<F>(handler));
        // Subscriptions ended by hand (a listener that follows enabling) leave no entry behind.
        std::erase_if(_subscriptions, [](const ScopedConnection& s) { return !s.IsConnected(); });
        _subscriptions.emplace_back(c);
        return c;
    }

    /// The registered type name (set when created through the registry or AddComponent).
    const char* TypeName() const { return _typeName; }

protected:
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnStart() {}
    // The base versions tell the world the hook is not overridden, so it stops calling it.
    virtual void OnUpdate() { _hooks &= static_cast<std::uint8_t>(~kUpdate); }
    virtual void OnAfterUpdate() { _hooks &= static_cast<std::uint8_t>(~kAfterUpdate); }
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}

    // Physics: called after a physics step on the components of both objects of a pair where one
    // collider is a trigger. Stay is called every step for each pair still touching.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Pointer: interface elements under the pointer, or the object whose collider a press hit.
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnPointerEnter(const PointerEventData& /*event*/) {}
    virtual void OnPointerExit(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}

private:
    friend class SceneObject;
    friend class World;
    friend class Scene;
    friend class PhysicsWorld;       // delivers the trigger callbacks
    friend class EventSystem;        // delivers the pointer callbacks
    friend class ComponentRegistry;  // sets _typeName

    enum Hook : std::uint8_t { kUpdate = 1, kAfterUpdate = 2 };

    void StopRoutines();

    SceneObject* _object = nullptr;
    const char* _typeName = "Component";
    std::uint8_t _hooks = kUpdate | kAfterUpdate;
    bool _enabled = true;
    bool _active = false;
    bool _created = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    bool _destroyQueued = false;
    std::int32_t _updateSlot = -1;
    std::int32_t _afterUpdateSlot = -1;
    std::vector<RoutineHandle> _routines;
    std::vector<ScopedConnection> _subscriptions;
};

/// `c` as a `T`, or null. A final class has no subclasses, so one type comparison answers
/// what a cast would find by walking the component's bases.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace platform
