#pragma once
// The six planes of a view-projection matrix's clip volume, for dropping what the camera cannot see
// before it reaches the driver.

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <array>

namespace platform {

class ViewFrustum {
public:
    /// The volume `viewProjection` maps into clip space (-w..w on every axis).
    explicit ViewFrustum(const glm::mat4& viewProjection);

    /// False only when the box lies wholly outside one of the planes (a box near a corner of the
    /// volume may be kept though unseen; nothing seen is dropped).
    bool MayShow(const Bounds& box) const;

private:
    // Each plane as (normal, distance), the inside where dot(normal, p) + distance >= 0.
    std::array<glm::vec4, 6> _planes;
};

}  // namespace platform
