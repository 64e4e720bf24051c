/*
 * Turns changes in an object's activity into component callbacks, and resolves paths among its
 * descendants. An object's components are refreshed before its children, and a component's state
 * flag is written before the callback it leads to, so code re-entering from that callback sees the
 * new state. Creation waits until the object is first active in the hierarchy.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace platform {

SceneObject::SceneObject(World& world, Scene& scene, std::string name)
    : _world(&world), _scene(&scene), _transform(*this), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_object = this;
    _components.push_back(std::move(component));
    // A destroyed object still takes ownership, but the component gets no callback here.
    if (!_destroyed) RefreshComponent(*c);
    return c;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    _activeSelf = active;
    auto* parent = _transform.Parent();
    RefreshActive(parent ? parent->Object().ActiveInHierarchy() : true);
}

void SceneObject::ApplyActive(bool now) {
    _activeInHierarchy = now;
    // Components may add components or change activity while this runs: index, don't iterate.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        RefreshComponent(*_components[i]);
        if (_activeInHierarchy != now) return;  // a callback changed it again; that call finished the job
    }
    for (std::size_t i = 0; i < _transform._children.size(); ++i)
        _transform._children[i]->Object().RefreshActive(_activeInHierarchy);
}

void SceneObject::RefreshComponent(Component& c) {
    if (c._destroyed) return;
    if (_activeInHierarchy && !c._created) {
        // Set before the call, so a refresh from inside OnCreate does not create the component
        // twice.
        c._created = true;
        c.OnCreate();
        if (c._destroyed) return;
    }
    // Worked out only after OnCreate, which may have changed the activity or the enabled flag.
    const bool should = _activeInHierarchy && c._enabled && !c._destroyed;
    // The world is told only when it has something to do: a start to queue, updates to (un)register.
    if (should && !c._active) {
        c._active = true;
        if (!c._started || (c._hooks & (Component::kUpdate | Component::kAfterUpdate)))
            _world->ComponentBecameActive(c);
        c.OnActivate();
    } else if (!should && c._active) {
        c._active = false;
        if (c._updateSlot >= 0 || c._afterUpdateSlot >= 0) _world->ComponentBecameInactive(c);
        c.StopAllRoutines();
        c.OnDeactivate();
    }
}

std::string SceneObject::Path() const {
    std::string path = _name;
    for (const Transform* t = _transform.Parent(); t; t = t->Parent()) path = t->Object().Name() + "/" + path;
    return path;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        // Takes one name off the front: "A/B" gives head "A" and leaves "B"; the last name leaves
        // an empty path, which ends the loop. A path empty from the start yields this object.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (auto* child : at->_transform.Children()) {
            if (!child->Object()._destroyed && child->Object().Name() == head) {
                next = &child->Object();
                // The first live child of that name is final: if the rest of the path fails below
                // it, a later sibling with the same name is not tried.
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

}  // namespace platform
