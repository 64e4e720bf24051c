#include "platform/core/Transform.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

float NormalizeDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a value just below 0 can round up to 360 after the add.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

// a * b for two affine matrices (last rows 0, 0, 0, 1): the sums of the full product in its order,
// less the terms that are zero. Four lanes at a time, each lane the same sums as one at a time.
using Lanes = float __attribute__((vector_size(16)));

Lanes Load(const glm::vec4& v) { return Lanes{v.x, v.y, v.z, v.w}; }

glm::vec4 Store(Lanes v, float w) { return {v[0], v[1], v[2], w}; }

glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
    const Lanes a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
    glm::mat4 r;
    for (int c = 0; c < 3; ++c) r[c] = Store(a0 * b[c][0] + a1 * b[c][1] + a2 * b[c][2], 0.0f);
    r[3] = Store(a0 * b[3][0] + a1 * b[3][1] + a2 * b[3][2] + a3, 1.0f);
    return r;
}

// Bit for bit (1, +0, +0, +0): what mat3_cast turns into exactly the identity matrix.
bool IsExactIdentity(const glm::quat& q) {
    return std::bit_cast<std::uint32_t>(q.w) == std::bit_cast<std::uint32_t>(1.0f) &&
           std::bit_cast<std::uint32_t>(q.x) == 0 && std::bit_cast<std::uint32_t>(q.y) == 0 &&
           std::bit_cast<std::uint32_t>(q.z) == 0;
}

}  // namespace

glm::quat Transform::EulerToQuat(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // About z first, then x, then y (world axes).
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::QuatToEuler(glm::quat q) {
    // M = Ry * Rx * Rz; GLM matrices are m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)), NormalizeDegrees(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { _localRotation = EulerToQuat(degrees); }

glm::mat4 Transform::LocalMatrix() const {
    // translate * rotate * scale, composed directly: the rotation's columns scaled, then the offset.
    // No turn (exactly the identity quaternion) gives exactly the identity rotation matrix.
    const glm::mat3 r = IsExactIdentity(_localRotation) ? glm::mat3(1.0f) : glm::mat3_cast(_localRotation);
    return glm::mat4(glm::vec4(r[0] * _localScale.x, 0.0f), glm::vec4(r[1] * _localScale.y, 0.0f),
                     glm::vec4(r[2] * _localScale.z, 0.0f), glm::vec4(_localPosition, 1.0f));
}

glm::mat4 Transform::LocalToWorld() const {
    // Composed from the root down, as the recursive product parent * local would be.
    const Transform* chain[kChainOnStack];
    std::size_t depth = 0;
    for (const Transform* t = this; t; t = t->_parent) {
        if (depth == kChainOnStack) return AffineProduct(_parent->LocalToWorld(), LocalMatrix());
        chain[depth++] = t;
    }
    glm::mat4 world = chain[depth - 1]->LocalMatrix();
    for (std::size_t i = depth - 1; i-- > 0;) world = AffineProduct(world, chain[i]->LocalMatrix());
    return world;
}

glm::vec3 Transform::Position() const {
    if (!_parent) return _localPosition;
    return glm::vec3(_parent->LocalToWorld() * glm::vec4(_localPosition, 1.0f));
}

void Transform::SetPosition(glm::vec3 world) {
    _localPosition = _parent ? glm::vec3(_parent->WorldToLocal() * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(glm::quat world) {
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - Position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.99999f) worldUp = glm::vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(dir, worldUp));
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto& c = _parent->_children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    // The siblings after it move up one: their order is seen (GetChild, SiblingIndex).
    ChildList& c = _parent->_children;
    Transform** d = c.data();
    const std::size_t n = c.size();
    std::size_t i = 0;
    while (i < n && d[i] != this) ++i;
    if (i < n) {
        for (; i + 1 < n; ++i) d[i] = d[i + 1];
        c.pop_back();
    }
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose is read only when it is to be kept.
    glm::vec3 pos{0.0f}, scale{1.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    if (worldPositionStays) {
        pos = Position();
        rot = Rotation();
        scale = LossyScale();
    }
    DetachFromParent();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
        if (&parent->Object().GetScene() != &Object().GetScene())
            Object().GetWorld().MoveToScene(Object(), parent->Object().GetScene());
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        _localScale = glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : 0.0f,
                                parentScale.y != 0 ? scale.y / parentScale.y : 0.0f,
                                parentScale.z != 0 ? scale.z / parentScale.z : 0.0f);
    }
    Object().RefreshActive(_parent ? _parent->Object().ActiveInHierarchy() : true);
}

}  // namespace platform
