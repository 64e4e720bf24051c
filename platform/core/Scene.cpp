/*
 * Looks up the objects a scene owns, passing over destroyed ones; callers get plain pointers and
 * no ownership.
 */
#include "platform/core/Scene.h"

#include "platform/core/World.h"

namespace platform {

Scene::Scene(World& world, std::string name, int buildIndex)
    : _world(&world), _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (auto& o : _objects)
        if (!o->IsDestroyed() && !o->GetTransform().Parent()) roots.push_back(o.get());
    return roots;
}

SceneObject* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : _objects) {
        if (o->IsDestroyed() || o->GetTransform().Parent() || o->Name() != head) continue;
        if (slash == std::string_view::npos) return o.get();
        // Roots may share a name, so a failed descent moves on to the next root: with two roots
        // "A", "A/B" is still found when only the second has a "B".
        if (auto* found = o->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace platform
