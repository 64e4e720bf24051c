#pragma once
// The triangles of one image: its sprite stretched over the rectangle, or sliced into nine with
// corners kept at the sprite's border, then cut by the fill amount (from the left, from the
// bottom, or clockwise from the top). Positions are shares of the rectangle from its bottom-left
// corner, so the painter places them on any rectangle, flat or in the world.

#include "platform/canvas/Image.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {

/// Where a sprite lies in its atlas: texture coordinates of its top-left and bottom-right corners,
/// its size in pixels and its nine-slice border in pixels (0: stretched whole).
struct SpriteFrame {
    glm::vec2 uvTopLeft{0.0f};
    glm::vec2 uvBottomRight{0.0f};
    glm::vec2 pixels{1.0f};
    float border = 0.0f;
};

struct ImageVertex {
    glm::vec2 at;  ///< share of the rectangle, (0, 0) bottom-left, (1, 1) top-right
    glm::vec2 uv;
};

/// Appends the image's triangles (three vertices each) to `out`. `size` is the rectangle in canvas
/// units; a border counts one unit per sprite pixel, shrunk so that opposite corners never overlap.
/// Radial fills cut the sprite stretched whole.
void BuildImageTriangles(glm::vec2 size, const SpriteFrame& frame, FillMethod method, float amount,
                         std::vector<ImageVertex>& out);

}  // namespace platform
