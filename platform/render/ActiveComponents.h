#pragma once
// The components of one type in a world, kept as they come and go, so that a frame walks only
// what it may draw instead of every object of every loaded scene.
//
// Cameras and canvases add themselves in OnActivate and take themselves out in OnDeactivate (which
// also runs before destruction), so their lists hold exactly the active, enabled ones, in the
// order they became active. Mesh renderers are listed from OnCreate to OnDestroy instead, in the
// order they were made, and readers skip the inactive ones. An object of a scene being unloaded
// stays listed until the scene goes at the end of the frame: use Shown() to read only what the
// world's look-ups still see.

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cstddef>
#include <vector>

namespace platform {

/// A component listed here declares `template <class> friend class ActiveComponents;` and a
/// member `std::size_t _activeSlot = kNotListed;`: its place in the list, so adding and taking out
/// cost the same however many there are.
inline constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

template <class T>
class ActiveComponents {
public:
    explicit ActiveComponents(World& /*world*/) {}

    static void Add(T& component) {
        auto& self = component.GetObject().GetWorld().template System<ActiveComponents>();
        if (component._activeSlot != kNotListed) return;
        // Gaps are closed once they are half the list, so it never grows past twice what it holds.
        if (self._gaps > 16 && 2 * self._gaps > self._items.size()) self.CloseGaps();
        component._activeSlot = self._items.size();
        self._items.push_back(&component);
    }
    static void Remove(T& component) {
        const std::size_t slot = component._activeSlot;
        if (slot == kNotListed) return;
        component._activeSlot = kNotListed;
        auto* self = component.GetObject().GetWorld().template FindSystem<ActiveComponents>();
        if (!self || slot >= self->_items.size() || self->_items[slot] != &component) return;
        // A gap, closed up on the next read, so the rest keep their order.
        self->_items[slot] = nullptr;
        ++self->_gaps;
    }

    /// The world's listed components of the type, in the order they were listed.
    static const std::vector<T*>& Of(const World& world) {
        static const std::vector<T*> none;
        const auto* self = world.template FindSystem<ActiveComponents>();
        if (!self) return none;
        if (self->_gaps) self->CloseGaps();
        return self->_items;
    }
    /// Whether the world's look-ups of active objects still see it (its scene not being unloaded).
    static bool Shown(const T& component) {
        return component.IsActiveAndEnabled() && !component.IsDestroyed() &&
               component.GetObject().GetScene().IsLoaded();
    }

private:
    void CloseGaps() const {
        std::size_t kept = 0;
        for (T* item : _items) {
            if (!item) continue;
            item->_activeSlot = kept;
            _items[kept++] = item;
        }
        _items.resize(kept);
        _gaps = 0;
    }

    mutable std::vector<T*> _items;
    mutable std::size_t _gaps = 0;
};

}  // namespace platform
