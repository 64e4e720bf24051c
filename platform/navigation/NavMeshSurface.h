#pragma once
// A navigation mesh built at run time from the level under this object.
//
// Floor: every active, enabled NavMeshWalkable on this object or below it (rectangles; slopes up
// to `_agentSlope`, steps up to `_agentClimb`). Heights on the mesh lie within `_cellHeight` above
// the floor (the lowest floor exactly).
// Obstacles: the footprint (Collider::Footprint, its outline on the floor plane) of every solid
// collider (not a trigger, enabled, object active) on this object or below it, at any height, as
// in the floor-plane physics. Colliders that move are not obstacles: those on an object that
// carries a NavMeshAgent or a Rigidbody, or below one.
// Walkable ground keeps `_agentRadius` from every footprint, and from the floor's outer edges
// (there rounded up to whole cells).
//
// BuildNavMesh() replaces the mesh at once; agents on the old mesh move onto the new one and keep
// their destinations. The floor's voxels are kept between builds and made anew only when a floor
// or a setting changed. The mesh serves agents while the surface is active.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <DetourNavMesh.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class dtNavMeshQuery;
class dtCrowd;
class rcContext;
struct rcCompactHeightfield;

namespace platform {

template <class T>
class TypeBuilder;
class NavMeshAgent;
class NavigationWorld;

class NavMeshSurface : public Component {
public:
    /// Radius of the agents the mesh is made for, metres: how far walkable ground keeps from walls.
    float _agentRadius = 0.5f;
    /// Clearance an agent needs above the floor, metres.
    float _agentHeight = 2.0f;
    /// Highest step an agent climbs, metres.
    float _agentClimb = 0.4f;
    /// Steepest walkable slope, degrees.
    float _agentSlope = 45.0f;
    /// Horizontal voxel size, metres: finer follows outlines closer and builds slower. Outlines
    /// are kept within 1.3 cells; floor edges keep the agent radius rounded up to whole cells.
    float _cellSize = 0.2f;
    /// Vertical voxel size, metres.
    float _cellHeight = 0.1f;

    NavMeshSurface();
    ~NavMeshSurface() override;

    /// Rebuilds the mesh from the current scene before returning. Returns whether a mesh came out;
    /// with no walkable floor or bad settings the surface has no mesh and says why in the log.
    bool BuildNavMesh();
    bool HasNavMesh() const;
    /// Polygons of the current mesh (0 without one).
    int PolygonCount() const;
    /// The mesh point nearest to `point` within `maxDistance` metres (horizontally and vertically).
    bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh) const;
    /// The corners of the shortest walk on the mesh from `start` to `end` (both taken onto the mesh
    /// within kReachHorizontal/kReachVertical), the first the start, the last the end or, when `end`
    /// cannot be reached, the reachable point nearest to it. False, `corners` empty, without a mesh
    /// or when either point lies off it.
    bool CalculatePath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& corners) const;
    /// How far off the mesh agents, destinations and warps are still taken onto it, metres.
    static constexpr float kReachHorizontal = 2.0f;
    static constexpr float kReachVertical = 3.0f;

    /// Raised after every BuildNavMesh, once the agents are on the new mesh.
    Event<NavMeshSurface&> Built;

    static void Describe(TypeBuilder<NavMeshSurface>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavMeshAgent;
    friend class NavigationWorld;

    /// Makes sure the crowd takes one more agent of `radius`; when it has to be remade, the
    /// agents on it move to the new one. False without a mesh.
    bool ReserveAgent(float radius);
    void UpdateCrowd(float dt);
    /// The polygon nearest to `point` within `halfExtents`; false when there is none.
    bool FindNearest(glm::vec3 point, glm::vec3 halfExtents, dtPolyRef& ref, glm::vec3& nearest) const;
    void FreeMesh();
    struct FloorCache;
    /// The eroded floor voxels, made anew only when the floors or the settings changed; nullptr
    /// (and why, in the log) when there is no usable floor.
    rcCompactHeightfield* FloorVoxels(rcContext& ctx, const std::string& where);

    std::unique_ptr<FloorCache> _floor;

    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    int _polygons = 0;
    int _crowdCapacity = 0;
    float _crowdRadius = 0.0f;
    std::vector<NavMeshAgent*> _agents;      // agents in this surface's crowd
    NavigationWorld* _navigation = nullptr;  // set while active
};

}  // namespace platform
