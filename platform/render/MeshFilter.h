#pragma once
// Holds the mesh its object is drawn and bounded with. Swapping the mesh (SetMesh) changes both
// at once; the mesh itself is shared and never copied.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter : public Component {
public:
    /// A registered mesh (lives for the process) or nullptr; files set it as {"mesh": "Name"}.
    const platform::Mesh* Mesh() const { return _mesh; }
    void SetMesh(const platform::Mesh* mesh) { _mesh = mesh; }

    static void Describe(TypeBuilder<MeshFilter>& t) { t.Field("_mesh", &MeshFilter::_mesh); }

private:
    const platform::Mesh* _mesh = nullptr;
};

}  // namespace platform
