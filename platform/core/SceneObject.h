#pragma once
// A named node of a scene: a transform, a set of components, an active flag.

#include "platform/core/Component.h"
#include "platform/core/InlineVector.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;
class World;

class SceneObject final : public Object {
public:
    SceneObject(World& world, Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }
    World& GetWorld() const { return *_world; }

    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }

    /// Adds a component; if the object is active its OnCreate and OnActivate run before this returns.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    /// Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &_transform; t; t = t->Parent()) {
            auto& o = t->Object();
            if (!includeInactive && !o.ActiveInHierarchy()) continue;
            if (auto* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    /// Depth-first search of this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (auto* child : _transform.Children())
            if (auto* c = child->Object().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents(out);
        for (auto* child : _transform.Children()) child->Object().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Most objects have a few components: those live in the object, activation follows no pointer to them.
    using ComponentList = InlineVector<std::unique_ptr<Component>, 3>;
    const ComponentList& Components() const { return _components; }

    /// Path of names from the scene root, joined by '/'.
    std::string Path() const;
    /// Child by name, or by a '/'-separated path of names below this object.
    SceneObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;

    // Most calls change nothing (an inactive object moved, a subtree already in step): that test
    // is inline, the work is not.
    void RefreshActive(bool parentActive) {
        const bool now = _activeSelf && parentActive && !_building && !_destroyed;
        if (now != _activeInHierarchy) ApplyActive(now);
    }
    void ApplyActive(bool now);
    void RefreshComponent(Component& c);

    // What activation and re-parenting read comes first, together; the names last.
    World* _world;
    Scene* _scene;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
    bool _destroyQueued = false;
    bool _building = false;  // being instantiated: lifecycle calls wait until it is complete
    Transform _transform;
    ComponentList _components;
    std::string _name;
    std::string _tag = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _object->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}

}  // namespace platform
