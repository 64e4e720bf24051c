#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world values derived.
// Axes: +x right, +y up, +z forward. Euler angles are degrees applied about z, then x, then y.

#include "platform/core/InlineVector.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *_owner; }

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 p) { _localPosition = p; }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat q) { _localRotation = glm::normalize(q); }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 s) { _localScale = s; }
    /// Zero position, no turn and unit scale, bit for bit (a negative zero does not count): a few
    /// words or-ed together, for hot paths that then skip a conversion.
    bool HasExactIdentityPose() const {
        constexpr std::uint32_t kOne = 0x3f800000u;  // 1.0f
        const auto b = [](float f) { return std::bit_cast<std::uint32_t>(f); };
        return (b(_localPosition.x) | b(_localPosition.y) | b(_localPosition.z) | b(_localRotation.x) |
                b(_localRotation.y) | b(_localRotation.z) | (b(_localRotation.w) ^ kOne) | (b(_localScale.x) ^ kOne) |
                (b(_localScale.y) ^ kOne) | (b(_localScale.z) ^ kOne)) == 0;
    }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 world);
    glm::quat Rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    /// Product of the scales up the chain (exact for unrotated parents).
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const { return Rotation() * local; }

    /// Turns the object so that its forward axis points at `target` with `worldUp` as up.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    Transform* Parent() const { return _parent; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
    /// A parent in another scene moves the object (and its children) into that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    // The first children live in the transform: walking a small subtree follows no list pointer.
    using ChildList = InlineVector<Transform*, 2>;
    const ChildList& Children() const { return _children; }
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // Degrees/quaternion conversions in the engine's Euler order.
    static glm::quat EulerToQuat(glm::vec3 degrees);
    static glm::vec3 QuatToEuler(glm::quat q);

    /// Room for `count` children, so that adding up to that many never allocates.
    void ReserveChildren(std::size_t count) { _children.reserve(count); }

private:
    friend class SceneObject;
    friend class World;
    void DetachFromParent();
    /// The matrix of the local pose alone.
    glm::mat4 LocalMatrix() const;
    // Chains deeper than this are composed recursively beyond it.
    static constexpr std::size_t kChainOnStack = 32;

    SceneObject* _owner;
    Transform* _parent = nullptr;
    ChildList _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace platform
