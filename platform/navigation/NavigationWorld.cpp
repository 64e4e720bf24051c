/*
 * Steps a world's navigation from its Navigation phase hook. Each step puts agents without a
 * surface on a mesh, lets the placed ones prepare, advances every crowd and then has the agents
 * finish with the same dt. The lists hold plain pointers they do not own, so surfaces and agents
 * must be removed before they are destroyed.
 */
#include "platform/navigation/NavigationWorld.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"

#include <algorithm>

namespace platform {
namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

NavigationWorld::NavigationWorld(World& world)
    : _world(&world), _step(world.AddPhaseHook(Phase::Navigation, [this] { Step(Time::DeltaTime()); })) {}

// Every surface and agent has left by now: the world destroys its systems after its objects.
NavigationWorld::~NavigationWorld() { _world->RemovePhaseHook(_step); }

void NavigationWorld::AddSurface(NavMeshSurface& surface) {
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) == _surfaces.end()) _surfaces.push_back(&surface);
    PlaceAgents();
}

void NavigationWorld::RemoveSurface(NavMeshSurface& surface) {
    // Copy: leaving edits the surface's list.
    const std::vector<NavMeshAgent*> agents = surface._agents;
    for (NavMeshAgent* agent : agents) agent->Leave();
    // Off the list first: once the last surface is gone, PlaceAgents finds the list empty and
    // returns at once.
    Erase(_surfaces, &surface);
    PlaceAgents();  // an agent may stand on another surface's mesh as well
}

void NavigationWorld::AddAgent(NavMeshAgent& agent) {
    if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) _agents.push_back(&agent);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent) { Erase(_agents, &agent); }

void NavigationWorld::PlaceAgents() {
    if (_surfaces.empty()) return;
    for (NavMeshAgent* agent : _agents)
        if (!agent->_surface) agent->Place(agent->GetTransform().Position(), glm::vec3(0.0f));
}

void NavigationWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    PlaceAgents();
    for (NavMeshAgent* agent : _agents)
        if (agent->_surface) agent->BeforeStep();
    // A separate pass between the two agent loops: every placed agent has prepared before any
    // crowd moves, and none finishes until all crowds have moved.
    for (NavMeshSurface* surface : _surfaces) surface->UpdateCrowd(dt);
    for (NavMeshAgent* agent : _agents)
        if (agent->_surface) agent->AfterStep(dt);
}

}  // namespace platform
