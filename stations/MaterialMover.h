#pragma once
// Scrolls a material's main texture at a constant rate. The material is shared, so everything
// drawn with it scrolls together; the offset is never wrapped, so the texture must repeat.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>

class MaterialMover : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MaterialMover>& t) {
        t.Field("_material", &MaterialMover::_material).Field("_moveVector", &MaterialMover::_moveVector);
    }

protected:
    /// Each frame: the main texture offset += _moveVector x the frame's duration.
    void OnUpdate() override;

private:
    std::shared_ptr<platform::Material> _material;
    /// Texture-space units per second.
    glm::vec2 _moveVector{0.0f};
};
