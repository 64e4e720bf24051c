/*
 * Measures box and circle colliders in world space (floor outline, enclosing box, ray entry),
 * working from the object's current transform on each call. The base class joins the physics world
 * on activation and passes changes on only while `_physics` is set. Both ray tests start from an
 * unbounded span [tmin, tmax], narrow it by each pair of faces or the round side, and take its
 * start as the hit.
 */
#include "platform/physics/Collider.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr int kCircleSegments = 16;
// Compared with one direction component in Slab, but with a squared length in the circle's ray
// test.
constexpr float kParallel = 1e-12f;

// Narrows [tmin, tmax] to where origin + t * direction lies between lo and hi on one axis.
bool Slab(float origin, float direction, float lo, float hi, float& tmin, float& tmax) {
    // A ray parallel to the two planes never crosses them, so the span stays as it is and a
    // division by zero is avoided.
    if (std::abs(direction) < kParallel) return origin >= lo && origin <= hi;
    float t1 = (lo - origin) / direction;
    float t2 = (hi - origin) / direction;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    return tmin <= tmax;
}

// The entry distance of a ray whose span inside the solid is [tmin, tmax]; a ray starting inside misses.
bool Entry(float tmin, float tmax, float maxDistance, float& distance) {
    // A negative tmin means the ray starts inside or the solid lies behind it. With maxDistance 4,
    // the span [3, 5] hits at 3 and [-1, 2] misses.
    if (tmin > tmax || tmin < 0.0f || tmin > maxDistance) return false;
    distance = tmin;
    return true;
}

// Shoelace sum over the points from index `from` on, positive when they run counter-clockwise in
// x/z. A unit square around the origin adds 0.5 per edge, 2 in all, and halves to 1.
float SignedArea(const std::vector<glm::vec2>& outline, std::size_t from) {
    float area = 0.0f;
    for (std::size_t i = from; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i];
        const glm::vec2 b = outline[i + 1 < outline.size() ? i + 1 : from];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

}  // namespace

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("_isTrigger", &Collider::_isTrigger).Field("_center", &Collider::_center);
}

void Collider::SetTrigger(bool trigger) {
    // Kept outside the world too: the fixture reads the flag when it is created.
    _isTrigger = trigger;
    if (_physics) _physics->SetTrigger(*this, trigger);
}

void Collider::ShapeChanged() {
    if (_physics) _physics->RebuildCollider(*this);
}

void Collider::OnActivate() { PhysicsWorld::Of(GetObject().GetWorld()).AddCollider(*this); }

void Collider::OnDeactivate() {
    if (_physics) _physics->RemoveCollider(*this);
}

// Box ----------------------------------------------------------------------------------------------

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Inherit<Collider>().Field("_size", &BoxCollider::_size); }

// Appends to `outline` without clearing it, so the winding check below looks only at the points
// added here.
void BoxCollider::Footprint(std::vector<glm::vec2>& outline) const {
    const glm::mat4 m = GetTransform().LocalToWorld();
    const glm::vec3 h = glm::abs(_size) * 0.5f;
    const std::size_t from = outline.size();
    const glm::vec2 corners[] = {{-h.x, -h.z}, {h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}};
    for (glm::vec2 k : corners) {
        const glm::vec4 w = m * glm::vec4(_center + glm::vec3(k.x, 0.0f, k.y), 1.0f);
        outline.emplace_back(w.x, w.z);
    }
    // A mirroring scale turns the corners clockwise.
    if (SignedArea(outline, from) < 0.0f)
        std::reverse(outline.begin() + static_cast<std::ptrdiff_t>(from), outline.end());
}

void BoxCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const glm::mat4 m = GetTransform().LocalToWorld();
    const glm::vec3 h = glm::abs(_size) * 0.5f;
    min = glm::vec3(std::numeric_limits<float>::max());
    max = -min;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 gives +x, -y, +z. Under rotation any of the eight
        // corners can be the extreme one.
        const glm::vec3 k((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const glm::vec3 w = glm::vec3(m * glm::vec4(_center + k, 1.0f));
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
}

bool BoxCollider::IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance) const {
    // In the box's own space it is axis-aligned; distances along the ray carry over unchanged.
    const glm::mat4 m = GetTransform().LocalToWorld();
    // A box scaled flat has no inverse to take the ray into its space, so it cannot be hit.
    if (std::abs(glm::determinant(glm::mat3(m))) < 1e-12f) return false;
    const glm::mat4 inv = glm::inverse(m);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f));
    // Left unnormalised on purpose: at scale 2 a face 10 m away is 5 local units off and d is 0.5
    // long, so t is still 10.
    const glm::vec3 d = glm::mat3(inv) * direction;
    const glm::vec3 h = glm::abs(_size) * 0.5f;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
        if (!Slab(o[axis], d[axis], _center[axis] - h[axis], _center[axis] + h[axis], tmin, tmax)) return false;
    return Entry(tmin, tmax, maxDistance, distance);
}

// Circle -------------------------------------------------------------------------------------------

void CircleCollider::Describe(TypeBuilder<CircleCollider>& t) {
    t.Inherit<Collider>().Field("_radius", &CircleCollider::_radius).Field("_height", &CircleCollider::_height);
}

float CircleCollider::WorldRadius() const {
    const glm::mat4 m = GetTransform().LocalToWorld();
    // Uneven scale keeps the circle round: radius 0.5 with scale 2 in x and 3 in z gives 1.5.
    return std::abs(_radius) * std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
}

void CircleCollider::Footprint(std::vector<glm::vec2>& outline) const {
    const glm::vec3 c = GetTransform().TransformPoint(_center);
    const float r = WorldRadius();
    for (int i = 0; i < kCircleSegments; ++i) {
        // Corners lie on the circle, so the edges run slightly inside it, at 0.98 r in their
        // middle. They are placed in world space, so mirroring cannot turn their order.
        const float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / kCircleSegments;
        outline.emplace_back(c.x + r * std::cos(a), c.z + r * std::sin(a));
    }
}

void CircleCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const glm::mat4 m = GetTransform().LocalToWorld();
    const glm::vec3 c = glm::vec3(m * glm::vec4(_center, 1.0f));
    const float r = WorldRadius();
    const float h = std::abs(_height) * glm::length(glm::vec3(m[1])) * 0.5f;
    min = c - glm::vec3(r, h, r);
    max = c + glm::vec3(r, h, r);
}

bool CircleCollider::IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance) const {
    glm::vec3 lo, hi;
    WorldBounds(lo, hi);
    const glm::vec3 c = (lo + hi) * 0.5f;
    // WorldBounds puts hi.x at centre plus radius, so this gets the radius back.
    const float r = hi.x - c.x;
    // Across the floor plane: where the ray is within r of the axis.
    const float ox = origin.x - c.x, oz = origin.z - c.z;
    const float a = direction.x * direction.x + direction.z * direction.z;
    const float k = ox * ox + oz * oz - r * r;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    if (a < kParallel) {
        // A vertical ray never crosses the round side; within the circle, only the height test
        // below limits it.
        if (k > 0.0f) return false;
    } else {
        const float b = ox * direction.x + oz * direction.z;
        // Solves a·t² + 2b·t + k = 0, hence no factor 4. From 5 m off the axis, heading straight
        // at it with r = 1: a = 1, b = -5, k = 24, disc = 1, so the span is [4, 6].
        const float disc = b * b - a * k;
        if (disc < 0.0f) return false;
        const float root = std::sqrt(disc);
        tmin = (-b - root) / a;
        tmax = (-b + root) / a;
    }
    if (!Slab(origin.y, direction.y, lo.y, hi.y, tmin, tmax)) return false;
    return Entry(tmin, tmax, maxDistance, distance);
}

}  // namespace platform

CANDY_COMPONENT(platform::BoxCollider)
CANDY_COMPONENT(platform::CircleCollider)
