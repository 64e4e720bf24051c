/*
 * Turns one image into triangles, appended to the caller's vector as shares of the rectangle with
 * atlas coordinates. BuildImageTriangles drops empty work, sends a partial radial fill to a fan
 * around the centre, and passes the rest through Cell: once for a stretched sprite, nine times for
 * a sliced one. A horizontal or vertical fill is a single cut limit that Cell applies, so slicing
 * needs no knowledge of filling.
 */
#include "platform/gl/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

glm::vec2 UvAt(const SpriteFrame& f, glm::vec2 share) {
    // Atlas rows run top first, shares bottom first.
    return {f.uvTopLeft.x + (f.uvBottomRight.x - f.uvTopLeft.x) * share.x,
            f.uvBottomRight.y + (f.uvTopLeft.y - f.uvBottomRight.y) * share.y};
}

// One axis-aligned cell: positions and sprite shares of its corners, cut at `limit` (in positions).
void Cell(glm::vec2 p0, glm::vec2 p1, glm::vec2 s0, glm::vec2 s1, glm::vec2 limit, const SpriteFrame& f,
          std::vector<ImageVertex>& out) {
    // Skips cells that begin past the cut and cells without area, such as a middle row squeezed
    // out by its two borders.
    if (p0.x >= limit.x || p0.y >= limit.y || p1.x <= p0.x || p1.y <= p0.y) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (p1[axis] > limit[axis]) {
            // Worked out before p1 moves, as it needs the uncut length. Shares 0 to 1 over
            // positions 0 to 1 with a limit of 0.25 end at 0.25, so the fill reveals the sprite
            // instead of squeezing it.
            s1[axis] = s0[axis] + (s1[axis] - s0[axis]) * (limit[axis] - p0[axis]) / (p1[axis] - p0[axis]);
            p1[axis] = limit[axis];
        }
    }
    const ImageVertex bl{p0, UvAt(f, s0)}, tl{{p0.x, p1.y}, UvAt(f, {s0.x, s1.y})}, tr{p1, UvAt(f, s1)},
        br{{p1.x, p0.y}, UvAt(f, {s1.x, s0.y})};
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

void Radial(const SpriteFrame& f, float amount, std::vector<ImageVertex>& out) {
    // Corners of the square [-1, 1]^2 clockwise from the top's middle, with their angles from +y.
    constexpr float kPi = 3.14159265f;
    const glm::vec2 corners[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    const float end = amount * 2.0f * kPi;
    std::vector<glm::vec2> rim{{0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        const float angle = kPi * (0.25f + 0.5f * static_cast<float>(i));
        if (angle >= end) break;
        rim.push_back(corners[i]);
    }
    const glm::vec2 dir{std::sin(end), std::cos(end)};
    // Dividing by the larger component pushes the point from the circle out to the square's edge.
    // For amount 0.25 only the corner (1, 1) is passed and the rim is (0, 1), (1, 1), (1, 0): two
    // triangles over the top right quarter.
    rim.push_back(dir / std::max(std::abs(dir.x), std::abs(dir.y)));
    const auto vertex = [&](glm::vec2 p) {
        const glm::vec2 share = p * 0.5f + 0.5f;
        return ImageVertex{share, UvAt(f, share)};
    };
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        out.insert(out.end(), {vertex({0, 0}), vertex(rim[i]), vertex(rim[i + 1])});
}

}  // namespace

void BuildImageTriangles(glm::vec2 size, const SpriteFrame& frame, FillMethod method, float amount,
                         std::vector<ImageVertex>& out) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;
    // A full radial fill needs no cut, so it goes on below, where the border counts.
    if (method == FillMethod::Radial360 && amount < 1.0f) {
        Radial(frame, amount, out);
        return;
    }
    glm::vec2 limit{1.0f};
    if (method == FillMethod::Horizontal) limit.x = amount;
    if (method == FillMethod::Vertical) limit.y = amount;
    if (frame.border <= 0.0f) {
        Cell({0, 0}, {1, 1}, {0, 0}, {1, 1}, limit, frame, out);
        return;
    }
    // Nine cells: the border in units, halved where the rectangle is too small for two of it.
    const glm::vec2 units{std::min(frame.border, size.x * 0.5f), std::min(frame.border, size.y * 0.5f)};
    // For a 100 x 40 rectangle and a border of 44, units is (44, 20) and edge (0.44, 0.5).
    const glm::vec2 edge = units / size;
    const glm::vec2 spriteEdge = glm::min(glm::vec2(frame.border) / frame.pixels, glm::vec2(0.5f));
    const float px[4] = {0.0f, edge.x, 1.0f - edge.x, 1.0f};
    const float py[4] = {0.0f, edge.y, 1.0f - edge.y, 1.0f};
    const float sx[4] = {0.0f, spriteEdge.x, 1.0f - spriteEdge.x, 1.0f};
    const float sy[4] = {0.0f, spriteEdge.y, 1.0f - spriteEdge.y, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Cell({px[col], py[row]}, {px[col + 1], py[row + 1]}, {sx[col], sy[row]}, {sx[col + 1], sy[row + 1]}, limit,
                 frame, out);
}

}  // namespace platform
