#pragma once
// Draws the mesh of the MeshFilter on its object with a shared material. Headless runs draw
// nothing, but the world-space bounds are always there: the mesh's box carried by the object's
// world matrix, boxed again along the world axes. Every live one is listed in
// ActiveComponents<MeshRenderer> from its creation to its destruction (pooled goods switch on and
// off far more often than they are made), and the renderer skips the inactive ones as it walks.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>

namespace platform {

class MeshFilter;

class MeshRenderer : public Component {
public:
    /// The world-space axis-aligned box of the mesh as the object is placed now, whether or not the
    /// renderer is active. False, with both corners at the object's position, when the object has
    /// no MeshFilter or the filter no mesh.
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const;
    /// The same as a box (empty at the object's position without a mesh).
    platform::Bounds Bounds() const;

    /// The MeshFilter of this object, or nullptr.
    MeshFilter* Filter() const;
    /// The mesh drawn: the filter's, or nullptr.
    const platform::Mesh* Mesh() const;

    /// Shared with every other holder; nullptr draws with the default white material.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    static void Describe(TypeBuilder<MeshRenderer>& t) { t.Field("_material", &MeshRenderer::_material); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    template <class>
    friend class ActiveComponents;
    std::size_t _activeSlot = static_cast<std::size_t>(-1);  // in ActiveComponents, while listed
    std::shared_ptr<Material> _material;
    mutable Ref<MeshFilter> _filter;  // found on first use, again if it goes
};

}  // namespace platform
