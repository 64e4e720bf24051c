/*
 * Passes a bake request to the surfaces listed on the registered instance, one after another.
 */
#include "stations/NavigationBaker.h"

#include "platform/content/ComponentRegistry.h"

void NavigationBaker::BuildNavMesh() {
    NavigationBaker* baker = Instance();
    if (!baker) return;
    // A copy: a surface's Built listeners may edit the list.
    const std::vector<platform::Ref<platform::NavMeshSurface>> surfaces = baker->_surfaces;
    // Each reference is resolved only at its turn, so one that stops resolving during an earlier
    // rebuild is skipped.
    for (const auto& surface : surfaces)
        if (platform::NavMeshSurface* s = surface.Get()) s->BuildNavMesh();
}

void NavigationBaker::OnStart() { BuildNavMesh(); }

void NavigationBaker::Describe(platform::TypeBuilder<NavigationBaker>& t) {
    t.Field("_surfaces", &NavigationBaker::_surfaces);
}

CANDY_COMPONENT(NavigationBaker)
