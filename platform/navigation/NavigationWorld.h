#pragma once
// The navigation of one World: its active NavMeshSurfaces and NavMeshAgents, stepped once per
// frame in the world's Navigation phase. A system of the world: it comes into being with the
// world's first surface or agent and goes with the world.

#include "platform/core/World.h"

#include <vector>

namespace platform {

class NavMeshSurface;
class NavMeshAgent;

class NavigationWorld {
public:
    /// The navigation of `world`, made (and hooked into its frame) on first use.
    static NavigationWorld& Of(World& world) { return world.System<NavigationWorld>(); }
    /// The navigation of `world`, or nullptr when it has none yet.
    static NavigationWorld* Find(const World& world) { return world.FindSystem<NavigationWorld>(); }

    explicit NavigationWorld(World& world);
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    void AddSurface(NavMeshSurface& surface);
    /// Takes the surface's agents off it first (they keep their destinations).
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);

    /// Puts every agent that is on no mesh onto the nearest active mesh under it, if any.
    void PlaceAgents();
    /// One navigation step: agents moved by the world's frame time, transforms written back.
    void Step(float dt);

    const std::vector<NavMeshSurface*>& Surfaces() const { return _surfaces; }
    const std::vector<NavMeshAgent*>& Agents() const { return _agents; }

private:
    World* _world;
    HookToken _step;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
};

}  // namespace platform
