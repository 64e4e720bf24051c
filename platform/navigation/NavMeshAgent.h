#pragma once
// An agent that walks its object over the navigation mesh of a NavMeshSurface, steering around
// other agents. Every frame, in the world's Navigation phase, it moves the object (x/z along the
// path, y from the mesh) and turns it toward its motion at most `_angularSpeed` degrees per second.
//
// The agent joins the mesh under its object (within 2 m horizontally, 3 m vertically) when it
// becomes active, or as soon as a mesh is built there. Moving the object yourself places the agent
// where the object went (as Warp does). After a rebuild the agent goes on toward its destination
// over the new mesh. Deactivating the agent drops its path.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform {

template <class T>
class TypeBuilder;
class NavMeshSurface;
class NavigationWorld;

class NavMeshAgent : public Component {
public:
    /// Top speed, metres per second (default 3.5).
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    /// Turning speed of the object toward its motion, degrees per second (default 120).
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    /// Largest change of velocity, metres per second squared (default 8); also how hard it brakes.
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration);
    /// 0 (most important) to 99 (least), default 50: agents of lower importance give way more.
    int AvoidancePriority() const { return _avoidancePriority; }
    void SetAvoidancePriority(int priority);
    /// Body radius for avoiding other agents, metres (default 0.5).
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Body height, metres (default 2).
    float Height() const { return _height; }
    void SetHeight(float height);
    /// The agent brakes to a stop this far (along its path) before the end of its path (default 0).
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance < 0.0f ? 0.0f : distance; }

    /// Heads for the mesh point nearest to `target` (within 2 m horizontally, 3 m vertically).
    /// The path is planned during the next navigation step (PathPending until then). False when
    /// the target is off every mesh (the current path stays) or the agent is on no mesh (the
    /// destination is kept and followed once a mesh is built under the agent).
    bool SetDestination(glm::vec3 target);
    /// The point last given to SetDestination while a path is kept; the agent's position otherwise.
    glm::vec3 Destination() const;
    /// A path has been asked for and is not planned yet.
    bool PathPending() const;
    /// The agent follows a planned path (it may have stopped at its end).
    bool HasPath() const;
    /// Metres along the path to its end: 0 without a destination, infinity while the path is
    /// pending, could not be planned, or the agent is on no mesh.
    float RemainingDistance() const;
    /// Forgets the destination; the agent brakes and stands.
    void ResetPath();
    /// The agent's velocity in world space, metres per second (zero off the mesh).
    glm::vec3 Velocity() const;
    /// A stopped agent brakes and stands but keeps its path; clearing the flag resumes it.
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped);
    /// Moves the object to `position` and the agent to the mesh there, keeping its destination.
    /// False when no mesh is near the position (the object moves; the agent is on no mesh).
    bool Warp(glm::vec3 position);
    /// The agent stands on a mesh.
    bool IsOnNavMesh() const { return _surface != nullptr; }

    static void Describe(TypeBuilder<NavMeshAgent>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavMeshSurface;
    friend class NavigationWorld;

    /// Joins the nearest active mesh under `position`; false when there is none.
    bool Place(glm::vec3 position, glm::vec3 velocity);
    /// Joins `surface`'s crowd at `onMesh`, a point of its mesh, and heads for the destination.
    bool Join(NavMeshSurface& surface, glm::vec3 onMesh, glm::vec3 velocity);
    /// Leaves the crowd; returns the velocity it had.
    glm::vec3 Leave();
    void RequestTarget();
    void ApplyParameters();
    /// Before the crowd moves: follow an object moved by others, brake toward the stop.
    void BeforeStep();
    /// After the crowd moved: write the transform, turn toward the motion.
    void AfterStep(float dt);
    /// When the corners the crowd last planned reach the path's end: the distance along them
    /// and the floor-plane distance to the end.
    bool CornerDistance(float& alongPath, float& toEnd) const;

    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _avoidancePriority = 50;
    bool _isStopped = false;

    bool _hasDestination = false;
    glm::vec3 _destination{0.0f};
    float _maxSpeedNow = -1.0f;  // the speed limit the crowd has, after braking
    bool _holding = false;       // standing: no avoidance, no speed
    bool _arriving = false;      // near the end of its path: straight for it

    NavMeshSurface* _surface = nullptr;  // the mesh the agent is on, or none
    int _crowdIndex = -1;
    glm::vec3 _written{0.0f};  // where the agent last put its object
    NavigationWorld* _navigation = nullptr;
};

}  // namespace platform
