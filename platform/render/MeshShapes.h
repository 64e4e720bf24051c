#pragma once
// Low-poly models put together from unit primitives: each shape a primitive placed, scaled,
// turned and coloured; the shapes are combined into one registered mesh.
//
//   Register("Crate", {{Box(), {0, 0.5f, 0}, {1, 1, 1}, kWood}, {Drum(8), {0, 1.1f, 0}, {0.3f, 0.2f, 0.3f}, kRed}});

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform::shapes {

struct Shape {
    Mesh mesh;
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};
    glm::vec3 eulerDegrees{0.0f};  // about z, then x, then y
};

/// The shape's placement: scale, then the turns, then the position.
glm::mat4 Place(const Shape& s);
/// `mesh`, combined from `parts`, without the triangles no one sees: those facing straight down
/// (the game's models stand upright under a camera that looks down on them) and those inside
/// another part's solid (the models are opaque; a part with volume is a convex primitive).
Mesh WithoutHiddenFaces(const Mesh& mesh, const std::vector<Mesh::Part>& parts);
/// Combines the shapes into one mesh called `name`, leaves out its hidden faces and registers it.
void Register(const char* name, const std::vector<Shape>& shapes);

/// A unit cube about the origin.
Mesh Box();
/// A sphere of radius 0.5.
Mesh Ball(int segments);
/// A cylinder of radius 0.5 and height 1 about the origin, its axis y.
Mesh Drum(int segments);
/// A unit square facing up (+y): a mark laid on a face, a leaf, a belt.
Mesh Face();

}  // namespace platform::shapes
