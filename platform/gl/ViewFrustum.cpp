#include "platform/gl/ViewFrustum.h"

#include <glm/gtc/matrix_access.hpp>

namespace platform {

ViewFrustum::ViewFrustum(const glm::mat4& viewProjection) {
    // A point is inside when -w <= x, y, z <= w in clip space: each bound is a row sum.
    const glm::vec4 x = glm::row(viewProjection, 0), y = glm::row(viewProjection, 1);
    const glm::vec4 z = glm::row(viewProjection, 2), w = glm::row(viewProjection, 3);
    _planes = {w + x, w - x, w + y, w - y, w + z, w - z};
}

bool ViewFrustum::MayShow(const Bounds& box) const {
    for (const glm::vec4& plane : _planes) {
        const glm::vec3 n(plane);
        // The box corner farthest along the plane's normal.
        const glm::vec3 corner{n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                               n.z >= 0 ? box.max.z : box.min.z};
        if (glm::dot(n, corner) + plane.w < 0.0f) return false;
    }
    return true;
}

}  // namespace platform
