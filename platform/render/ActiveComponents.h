#pragma once
// The active components of one type in a world, kept as they switch on and off, so that a frame
// walks only what it may draw instead of every object of every loaded scene.
//
// A component adds itself in OnActivate and takes itself out in OnDeactivate (which also runs
// before it is destroyed), so the list holds exactly the active, enabled ones, in the order they
// became active. An object of a scene being unloaded stays in it until the scene goes at the end
// of the frame: use Shown() to read only what the world's look-ups still see.

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <vector>

namespace platform {

template <class T>
class ActiveComponents {
public:
    explicit ActiveComponents(World& /*world*/) {}

    static void Add(T& component) {
        auto& items = component.GetObject().GetWorld().template System<ActiveComponents>()._items;
        if (std::find(items.rbegin(), items.rend(), &component) == items.rend()) items.push_back(&component);
    }
    static void Remove(T& component) {
        auto* self = component.GetObject().GetWorld().template FindSystem<ActiveComponents>();
        if (!self) return;
        auto& items = self->_items;
        // Most often the one added last goes first (a good landing, a bubble closing).
        if (auto at = std::find(items.rbegin(), items.rend(), &component); at != items.rend())
            items.erase(std::next(at).base());
    }

    /// The world's active components of the type, in the order they became active.
    static const std::vector<T*>& Of(const World& world) {
        static const std::vector<T*> none;
        const auto* self = world.template FindSystem<ActiveComponents>();
        return self ? self->_items : none;
    }
    /// Whether the world's look-ups of active objects still see it (its scene not being unloaded).
    static bool Shown(const T& component) {
        return component.IsActiveAndEnabled() && !component.IsDestroyed() &&
               component.GetObject().GetScene().IsLoaded();
    }

private:
    std::vector<T*> _items;
};

}  // namespace platform
