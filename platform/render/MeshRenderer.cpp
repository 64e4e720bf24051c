/*
 * Answers bounds queries by going from the object to its MeshFilter, then the filter's mesh, then
 * that mesh's box under the current world matrix. No box is stored, so a swapped mesh or a moved
 * object shows in the next query.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/ActiveComponents.h"
#include "platform/render/MeshFilter.h"

namespace platform {

CANDY_COMPONENT(MeshRenderer)

void MeshRenderer::OnCreate() { ActiveComponents<MeshRenderer>::Add(*this); }
void MeshRenderer::OnDestroy() { ActiveComponents<MeshRenderer>::Remove(*this); }

MeshFilter* MeshRenderer::Filter() const {
    if (!_filter) _filter = GetComponent<MeshFilter>();
    return _filter.Get();
}

const Mesh* MeshRenderer::Mesh() const {
    const MeshFilter* filter = Filter();
    return filter ? filter->Mesh() : nullptr;
}

bool MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const platform::Mesh* mesh = Mesh();
    if (!mesh) {
        min = max = GetTransform().Position();
        return false;
    }
    const platform::Bounds box = mesh->Bounds().Transformed(GetTransform().LocalToWorld());
    min = box.min;
    max = box.max;
    return true;
}

Bounds MeshRenderer::Bounds() const {
    platform::Bounds box;
    // The false result can be dropped because WorldBounds writes both corners on either path.
    WorldBounds(box.min, box.max);
    return box;
}

}  // namespace platform
