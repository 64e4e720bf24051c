// The triangles of an image: the share of the rectangle a fill covers, and the corners of a
// nine-sliced sprite kept at its border.

#include "platform/gl/ImageGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ImageGeometry_test {

using platform::BuildImageTriangles;
using platform::FillMethod;
using platform::ImageVertex;
using platform::SpriteFrame;

double Area(const std::vector<ImageVertex>& t) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec2 a = t[i + 1].at - t[i].at, b = t[i + 2].at - t[i].at;
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5;
    }
    return area;
}

SpriteFrame Sprite(float border = 0) { return {{0.25f, 0.5f}, {0.75f, 1.0f}, {128, 128}, border}; }

TEST(ImageGeometry, AFillCoversItsShareOfTheRectangleByEveryMethod) {
    struct Case {
        FillMethod method;
        float amount;
        float border;
    };
    const Case cases[] = {{FillMethod::Horizontal, 1.0f, 0}, {FillMethod::Horizontal, 0.3f, 0},
                          {FillMethod::Vertical, 0.25f, 0},  {FillMethod::Radial360, 0.5f, 0},
                          {FillMethod::Radial360, 0.25f, 0}, {FillMethod::Radial360, 0.75f, 0},
                          {FillMethod::Radial360, 1.0f, 0},  {FillMethod::Horizontal, 0.5f, 44},
                          {FillMethod::Vertical, 0.8f, 44},  {FillMethod::Horizontal, 0.05f, 44}};
    for (const Case& c : cases) {
        std::vector<ImageVertex> t;
        BuildImageTriangles({400, 200}, Sprite(c.border), c.method, c.amount, t);
        EXPECT_NEAR(Area(t), c.amount, 1e-4) << static_cast<int>(c.method) << " " << c.amount << " " << c.border;
        for (const ImageVertex& v : t) {
            EXPECT_GE(v.uv.x, 0.25f - 1e-6f);
            EXPECT_LE(v.uv.x, 0.75f + 1e-6f);
            EXPECT_GE(v.uv.y, 0.5f - 1e-6f);
            EXPECT_LE(v.uv.y, 1.0f + 1e-6f);
        }
    }
    // A radial fill ends on the rim at its share of a turn clockwise from the top.
    for (const float amount : {0.1f, 0.3f, 0.6f, 0.9f}) {
        std::vector<ImageVertex> t;
        BuildImageTriangles({400, 200}, Sprite(), FillMethod::Radial360, amount, t);
        ASSERT_FALSE(t.empty());
        const glm::vec2 end = t.back().at - glm::vec2(0.5f);
        float turn = std::atan2(end.x, end.y) / 6.2831853f;
        if (turn < 0) turn += 1.0f;
        EXPECT_NEAR(turn, amount, 1e-4) << amount;
        EXPECT_NEAR(std::max(std::abs(end.x), std::abs(end.y)), 0.5f, 1e-5) << amount;
    }
    std::vector<ImageVertex> none;
    BuildImageTriangles({400, 200}, Sprite(), FillMethod::Radial360, 0.0f, none);
    BuildImageTriangles({0, 200}, Sprite(), FillMethod::Horizontal, 1.0f, none);
    EXPECT_TRUE(none.empty());
}

TEST(ImageGeometry, AFillKeepsTheSpriteWhereItWas) {
    // Half a horizontal fill shows the left half of the sprite, not the whole sprite squeezed.
    std::vector<ImageVertex> t;
    BuildImageTriangles({400, 200}, Sprite(), FillMethod::Horizontal, 0.5f, t);
    float right = 0;
    for (const ImageVertex& v : t) right = std::max(right, v.uv.x);
    EXPECT_NEAR(right, 0.5f, 1e-6f);
    // The sprite's top (the atlas's smaller v) is at the rectangle's top.
    for (const ImageVertex& v : t)
        if (v.at.y == 1.0f) {
            EXPECT_NEAR(v.uv.y, 0.5f, 1e-6f);
        }
}

TEST(ImageGeometry, SlicedCornersKeepTheBorderAndShrinkOnlyWhenTheyWouldMeet) {
    struct Case {
        glm::vec2 size;
        float cornerUnits;  // the bottom-left cell's width in canvas units
        std::size_t cells;  // a rectangle no wider than two borders has no middle
    };
    for (const Case& c : {Case{{400, 200}, 44, 9}, Case{{1000, 120}, 44, 9}, Case{{60, 60}, 30, 4}}) {
        std::vector<ImageVertex> t;
        BuildImageTriangles(c.size, Sprite(44), FillMethod::Horizontal, 1.0f, t);
        ASSERT_EQ(t.size(), c.cells * 6u);
        // The first cell is the bottom-left corner: its width in units and its part of the sprite.
        float width = 0, spriteWidth = 0;
        for (int i = 0; i < 6; ++i) {
            width = std::max(width, t[i].at.x * c.size.x);
            spriteWidth = std::max(spriteWidth, (t[i].uv.x - 0.25f) / 0.5f);
        }
        EXPECT_NEAR(width, c.cornerUnits, 1e-3) << c.size.x;
        EXPECT_NEAR(spriteWidth, 44.0f / 128.0f, 1e-5) << c.size.x;
        EXPECT_NEAR(Area(t), 1.0, 1e-4);
    }
}

}  // namespace ImageGeometry_test
