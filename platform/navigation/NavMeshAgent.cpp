/*
 * Moves an object over walkable ground as a member of a Detour crowd. Place picks the nearest
 * surface and Join enters its crowd; _surface and _crowdIndex are set there together and cleared
 * together by Leave. Around a crowd step, BeforeStep sends the speed limit and steering flags, and
 * AfterStep copies the crowd's position to the transform and turns the object. _written keeps the
 * position last put there by this code, so that BeforeStep notices a move made by others and
 * places the agent anew. The stored destination outlives a change of crowd, since Join requests it
 * again.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// This close to where it is to stop, the agent stands: avoidance off, no speed.
constexpr float kArrived = 0.005f;
// Slower than this the agent does not turn its object (it would spin on the spot).
constexpr float kTurningSpeed = 0.05f;
// A move of the object by someone else larger than this re-places the agent.
constexpr float kMovedBySomeoneElse = 1e-4f;
// RemainingDistance keeps a buffer of this many points on the stack, 256 * 3 floats or 3 KB.
constexpr int kMaxStraightPath = 256;

glm::vec3 Vec(const float* v) { return {v[0], v[1], v[2]}; }

glm::vec3 Reach() {
    return {NavMeshSurface::kReachHorizontal, NavMeshSurface::kReachVertical, NavMeshSurface::kReachHorizontal};
}

// The states between asking for a target and having a path to it.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The shorter signed turn in degrees. From 350 to 10, fmod leaves -340 and adding 360 gives 20;
// from 10 to 350, 340 becomes -20.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

// Settings --------------------------------------------------------------------------------------

void NavMeshAgent::SetSpeed(float speed) {
    _speed = std::max(speed, 0.0f);
    // Once a step has set _maxSpeedNow, that value is what ApplyParameters sends, so a new speed
    // takes hold at the next BeforeStep.
    ApplyParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    _acceleration = std::max(acceleration, 0.0f);
    ApplyParameters();
}

void NavMeshAgent::SetAvoidancePriority(int priority) {
    _avoidancePriority = std::clamp(priority, 0, 99);
    ApplyParameters();
}

void NavMeshAgent::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    if (_surface && _radius > _surface->_crowdRadius) {
        // The crowd was made for smaller agents: join it again so it grows.
        NavMeshSurface& surface = *_surface;
        // The reference is taken before this call because Leave clears _surface. The velocity it
        // returns goes into Join, so the agent keeps moving through the change.
        const glm::vec3 v = Leave();
        Join(surface, GetTransform().Position(), v);
        return;
    }
    ApplyParameters();
}

void NavMeshAgent::SetHeight(float height) {
    _height = std::max(height, 0.01f);
    ApplyParameters();
}

// Sends the whole parameter set, as the crowd replaces all of it at once. Without a crowd it does
// nothing; Join calls it again after entering one, so settings made meanwhile are not lost.
void NavMeshAgent::ApplyParameters() {
    if (!_surface) return;
    dtCrowdAgentParams p{};
    p.radius = _radius;
    p.height = _height;
    p.maxAcceleration = _acceleration;
    // A negative _maxSpeedNow means that no step has set a limit since joining, so _speed is used.
    p.maxSpeed = _holding ? 0.0f : (_maxSpeedNow < 0.0f ? _speed : _maxSpeedNow);
    // A radius of 0 is allowed; the floor of 0.1 keeps these ranges at 0.4 and 1 at least.
    p.collisionQueryRange = std::max(_radius, 0.1f) * 4.0f;
    p.pathOptimizationRange = std::max(_radius, 0.1f) * 10.0f;
    const float importance = static_cast<float>(_avoidancePriority) / 99.0f;  // 0 most important
    // Runs from 1 at priority 0 to 3 at 99, so the less important agent gives way more.
    p.separationWeight = 1.0f + 2.0f * importance;
    // Close to its end point the agent stops steering clear of walls: avoidance would keep it
    // creeping toward an end point on the edge of walkable ground.
    const bool avoid = !_arriving;
    // A holding agent has no steering flags, separation included, and a maximum speed of 0, so it
    // asks for no movement of its own.
    p.updateFlags =
        _holding ? 0
                 : static_cast<unsigned char>(DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO |
                                              (avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0));
    // Spreads the priorities over the crowd's avoidance presets by integer division. With 8
    // presets, 50 gives 4 and 99 gives 7, so the index stays below the count.
    p.obstacleAvoidanceType = static_cast<unsigned char>(_avoidancePriority * DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS / 100);
    p.queryFilterType = 0;
    p.userData = this;
    _surface->_crowd->updateAgentParameters(_crowdIndex, &p);
}

// Path ------------------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    // A mesh may have come under an agent that stood on none.
    if (!_surface && _navigation) Place(GetTransform().Position(), glm::vec3(0.0f));
    if (!_surface) {
        // The target is only remembered; Join requests it when the agent gets onto a surface. The
        // result is still false, as no path was asked for.
        _hasDestination = true;
        _destination = target;
        return false;
    }
    dtPolyRef ref;
    glm::vec3 onMesh;
    // With no walkable ground near the target, the earlier destination and path stay in force.
    if (!_surface->FindNearest(target, Reach(), ref, onMesh)) return false;
    _hasDestination = true;
    // Keeps the point asked for, not the one found on this mesh, so that joining another surface
    // searches from the original.
    _destination = target;
    _surface->_crowd->requestMoveTarget(_crowdIndex, ref, &onMesh.x);
    return true;
}

// Asks a newly joined crowd for the stored destination, since its agents start without a target.
// When this surface has no ground near it, no request is made and _hasDestination stays true.
void NavMeshAgent::RequestTarget() {
    dtPolyRef ref;
    glm::vec3 onMesh;
    if (_hasDestination && _surface->FindNearest(_destination, Reach(), ref, onMesh))
        _surface->_crowd->requestMoveTarget(_crowdIndex, ref, &onMesh.x);
}

glm::vec3 NavMeshAgent::Destination() const { return _hasDestination ? _destination : GetTransform().Position(); }

bool NavMeshAgent::PathPending() const {
    return _surface && _hasDestination && Pending(_surface->_crowd->getAgent(_crowdIndex)->targetState);
}

bool NavMeshAgent::HasPath() const {
    return _surface && _hasDestination &&
           _surface->_crowd->getAgent(_crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

// Gives 0 without a destination but infinity while no path is ready, so a caller testing for a
// small distance does not take a pending path for an arrival.
float NavMeshAgent::RemainingDistance() const {
    if (!_hasDestination) return 0.0f;
    if (!HasPath()) return std::numeric_limits<float>::infinity();
    const dtCrowdAgent* ag = _surface->_crowd->getAgent(_crowdIndex);
    // The agent holds only its next few corners, so the full path is straightened anew through the
    // corridor on each call.
    const dtPathCorridor& corridor = ag->corridor;
    float points[kMaxStraightPath * 3];
    int count = 0;
    if (dtStatusFailed(_surface->_query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                                                          corridor.getPathCount(), points, nullptr, nullptr, &count,
                                                          kMaxStraightPath)) ||
        count == 0)
        return glm::distance(Vec(ag->npos), Vec(corridor.getTarget()));
    float length = 0.0f;
    for (int i = 1; i < count; ++i) length += glm::distance(Vec(points + 3 * (i - 1)), Vec(points + 3 * i));
    // A path longer than the buffer: the rest as the crow flies.
    if (count == kMaxStraightPath) length += glm::distance(Vec(points + 3 * (count - 1)), Vec(corridor.getTarget()));
    return length;
}

void NavMeshAgent::ResetPath() {
    _hasDestination = false;
    if (_surface) _surface->_crowd->resetMoveTarget(_crowdIndex);
}

glm::vec3 NavMeshAgent::Velocity() const {
    return _surface ? Vec(_surface->_crowd->getAgent(_crowdIndex)->vel) : glm::vec3(0.0f);
}

// Runs BeforeStep at once, so the crowd learns of the change before its next step. The destination
// and path are kept, and clearing the flag lets the agent go on.
void NavMeshAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (_surface) BeforeStep();
}

// The object ends up at `position` even when no surface is near and the result is false; otherwise
// Join shifts it onto the mesh. The old velocity is dropped, the destination kept.
bool NavMeshAgent::Warp(glm::vec3 position) {
    Leave();
    GetTransform().SetPosition(position);
    _written = position;
    return _navigation && Place(position, glm::vec3(0.0f));
}

// Crowd membership ------------------------------------------------------------------------------

bool NavMeshAgent::Place(glm::vec3 position, glm::vec3 velocity) {
    if (!_navigation) return false;
    NavMeshSurface* best = nullptr;
    glm::vec3 bestPoint{0.0f};
    float bestDistance = std::numeric_limits<float>::infinity();
    // Surfaces can lie close together, so the closest point over all of them decides; on a tie the
    // earlier surface stays.
    for (NavMeshSurface* surface : _navigation->Surfaces()) {
        dtPolyRef ref;
        glm::vec3 p;
        if (!surface->FindNearest(position, Reach(), ref, p)) continue;
        const float d = glm::distance(position, p);
        if (d < bestDistance) {
            best = surface;
            bestPoint = p;
            bestDistance = d;
        }
    }
    return best && Join(*best, bestPoint, velocity);
}

bool NavMeshAgent::Join(NavMeshSurface& surface, glm::vec3 onMesh, glm::vec3 velocity) {
    if (!surface.ReserveAgent(_radius)) return false;
    // Provisional values: ApplyParameters sends the real ones below, but needs the index that
    // addAgent returns.
    dtCrowdAgentParams p{};
    p.radius = _radius;
    p.height = _height;
    p.collisionQueryRange = 1.0f;
    p.pathOptimizationRange = 1.0f;
    const int index = surface._crowd->addAgent(&onMesh.x, &p);
    if (index < 0) {
        Log::Errorf("NavMeshAgent '{}': the crowd of '{}' took no more agents", GetObject().Path(),
                    surface.GetObject().Path());
        return false;
    }
    _surface = &surface;
    _crowdIndex = index;
    surface._agents.push_back(this);
    // These three mirror what the crowd was last told. Left over from a former crowd, they could
    // make BeforeStep see no change and send nothing.
    _maxSpeedNow = -1.0f;
    _holding = false;
    _arriving = false;
    ApplyParameters();
    dtCrowdAgent* ag = surface._crowd->getEditableAgent(index);
    // addAgent starts agents at rest, so a carried-over velocity is written in afterwards.
    ag->vel[0] = velocity.x;
    ag->vel[1] = velocity.y;
    ag->vel[2] = velocity.z;
    // The crowd's position, not the requested one, goes to both the transform and _written; a
    // difference between them would look like a move by someone else.
    GetTransform().SetPosition(Vec(ag->npos));
    _written = Vec(ag->npos);
    RequestTarget();
    return true;
}

// Hands back the velocity for a following Join. It is read before the removal, which frees the
// slot, and is zero when the agent is in no crowd, so calling twice is allowed.
glm::vec3 NavMeshAgent::Leave() {
    if (!_surface) return glm::vec3(0.0f);
    const glm::vec3 v = Vec(_surface->_crowd->getAgent(_crowdIndex)->vel);
    _surface->_crowd->removeAgent(_crowdIndex);
    auto& list = _surface->_agents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _surface = nullptr;
    _crowdIndex = -1;
    return v;
}

// Stepping --------------------------------------------------------------------------------------

bool NavMeshAgent::CornerDistance(float& alongPath, float& toEnd) const {
    const dtCrowdAgent* ag = _surface->_crowd->getAgent(_crowdIndex);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    const glm::vec3 at = Vec(ag->npos);
    const int n = ag->ncorners;
    // With no corner ahead, the straight distance to the target serves for both results.
    if (n == 0) {
        alongPath = toEnd = glm::distance(at, Vec(ag->corridor.getTarget()));
        return true;
    }
    // The corners reach only a short way ahead. Until the path's end is among them its distance is
    // unknown, and BeforeStep keeps the full speed.
    if (!(ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) return false;
    alongPath = glm::distance(at, Vec(ag->cornerVerts));
    for (int i = 1; i < n; ++i)
        alongPath += glm::distance(Vec(ag->cornerVerts + 3 * (i - 1)), Vec(ag->cornerVerts + 3 * i));
    const glm::vec3 end = Vec(ag->cornerVerts + 3 * (n - 1));
    // Measured flat because the crowd's own slowdown near the goal ignores height, and BeforeStep
    // has to undo exactly that.
    toEnd = glm::distance(glm::vec2(at.x, at.z), glm::vec2(end.x, end.z));
    return true;
}

void NavMeshAgent::BeforeStep() {
    const glm::vec3 now = GetTransform().Position();
    // Height is not compared: a purely vertical move does not re-place the agent, and AfterStep
    // overwrites it.
    if (std::abs(now.x - _written.x) > kMovedBySomeoneElse || std::abs(now.z - _written.z) > kMovedBySomeoneElse) {
        Leave();
        if (!Place(now, glm::vec3(0.0f))) {
            // Noting the spot avoids another search until the object moves again. Returning is
            // needed because CornerDistance reads _surface.
            _written = now;
            return;
        }
    }
    // Brake so the agent comes to rest at the stopping distance: the fastest speed from which
    // the acceleration still stops it in the room left.
    float limit = _speed;
    float ramp = 1.0f;
    bool arriving = false, arrived = false;
    float alongPath, toEnd;
    if (_hasDestination && CornerDistance(alongPath, toEnd)) {
        const float room = alongPath - _stoppingDistance;
        arrived = room <= kArrived;
        // Follows from v * v = 2 * a * d: with acceleration 8 and 1 unit of room the limit is 4.
        // Testing `arrived` first keeps the root's argument from being negative.
        limit = arrived ? 0.0f : std::min(_speed, std::sqrt(2.0f * _acceleration * room));
        arriving = room < 2.0f * _radius;
        // Within two radii of the path's end the crowd scales the speed down by the distance left
        // over two radii; the braking above replaces that ramp, so it is divided out.
        if (_radius > 0.0f) ramp = std::clamp(toEnd / (2.0f * _radius), 1e-3f, 1.0f);
    }
    const bool holding = _isStopped || arrived;
    // With radius 0.5 and 0.25 left to the end, ramp is 0.25; a limit of 2 is sent as 8, which the
    // crowd scales back to 2. The floor of 0.001 on ramp prevents a division by zero at the end
    // itself.
    const float maxSpeed = limit / ramp;
    if (holding != _holding || arriving != _arriving || maxSpeed != _maxSpeedNow) {
        _holding = holding;
        _arriving = arriving;
        _maxSpeedNow = maxSpeed;
        ApplyParameters();
    }
}

void NavMeshAgent::AfterStep(float dt) {
    const dtCrowdAgent* ag = _surface->_crowd->getAgent(_crowdIndex);
    Transform& t = GetTransform();
    _written = Vec(ag->npos);
    t.SetPosition(_written);
    // The second component is the world's z, which is why v.y appears in the yaw below.
    const glm::vec2 v(ag->vel[0], ag->vel[2]);
    if (_angularSpeed <= 0.0f || glm::length(v) < kTurningSpeed) return;
    const glm::vec3 f = t.Forward();
    // Yaw turns +z toward +x.
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float wanted = glm::degrees(std::atan2(v.x, v.y));
    // Limits the turn per step: 120 degrees per second over 0.02 seconds allows 2.4 degrees either
    // way.
    const float step = std::clamp(DeltaAngle(current, wanted), -_angularSpeed * dt, _angularSpeed * dt);
    // Only yaw is carried over; pitch and roll become 0.
    t.SetRotation(Transform::EulerToQuat(glm::vec3(0.0f, current + step, 0.0f)));
}

// Lifecycle -------------------------------------------------------------------------------------

void NavMeshAgent::OnActivate() {
    // Settings may come from a level file; out of range they would break the crowd.
    const auto keep = [this](auto& field, auto lo, auto hi, const char* name) {
        if (field >= lo && field <= hi) return;
        const bool below = field < lo;
        Log::Warningf("NavMeshAgent '{}': {} {} is {} {}; using {}", GetObject().Path(), name, field,
                      below ? "below" : "above", below ? lo : hi, below ? lo : hi);
        field = below ? lo : hi;
    };
    constexpr float kMax = std::numeric_limits<float>::max();
    // _angularSpeed is not checked here, as AfterStep takes zero or less to mean no turning.
    keep(_speed, 0.0f, kMax, "_speed");
    keep(_acceleration, 0.0f, kMax, "_acceleration");
    keep(_stoppingDistance, 0.0f, kMax, "_stoppingDistance");
    keep(_radius, 0.0f, kMax, "_radius");
    keep(_height, 0.01f, kMax, "_height");
    keep(_avoidancePriority, 0, 99, "_avoidancePriority");
    // Comes after the checks and before Place, which needs _navigation and hands the radius and
    // height on to the crowd.
    _navigation = &NavigationWorld::Of(GetObject().GetWorld());
    _navigation->AddAgent(*this);
    _written = GetTransform().Position();
    // Finding no surface is no error here: SetDestination tries to place the agent again.
    Place(_written, glm::vec3(0.0f));
}

void NavMeshAgent::OnDeactivate() {
    Leave();
    // Unlike Leave alone, deactivating forgets the destination, so an agent activated again stands
    // until given a new one.
    _hasDestination = false;
    if (_navigation) _navigation->RemoveAgent(*this);
    _navigation = nullptr;
}

// The warnings in OnActivate repeat these field names as text, so a renamed field has to change in
// both places.
void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    t.Field("_speed", &NavMeshAgent::_speed)
        .Field("_angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("_acceleration", &NavMeshAgent::_acceleration)
        .Field("_stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("_radius", &NavMeshAgent::_radius)
        .Field("_height", &NavMeshAgent::_height)
        .Field("_avoidancePriority", &NavMeshAgent::_avoidancePriority);
}

CANDY_COMPONENT(NavMeshAgent)

}  // namespace platform
