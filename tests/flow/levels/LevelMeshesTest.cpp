/*
 * Checks the size conventions levels rely on when they place and scale pieces: each named mesh is
 * one unit wide in x, the wall rises from y = 0, and the two floor meshes have their top at y = 0.
 */
#include "flow/levels/LevelMeshes.h"

#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

namespace level_meshes_test {

TEST(LevelMeshes, WallsStandOnTheirOriginAndFloorsLieBelowIt) {
    for (const std::string& name : LevelMeshes::Names()) {
        const platform::Mesh* mesh = platform::Mesh::Find(name);
        ASSERT_NE(mesh, nullptr) << name;
        // One metre along x, so a level sizes a piece by its scale.
        EXPECT_NEAR(mesh->Bounds().Size().x, 1.0f, 1e-4f) << name;
    }
    const platform::Bounds wall = platform::Mesh::Find("FactoryWall")->Bounds();
    EXPECT_NEAR(wall.min.y, 0.0f, 1e-4f);
    EXPECT_GT(wall.max.y, 1.0f);
    for (const char* floor : {"FactoryFloor", "Pavement"}) {
        const platform::Bounds bounds = platform::Mesh::Find(floor)->Bounds();
        EXPECT_NEAR(bounds.max.y, 0.0f, 1e-4f) << floor;
        // Floors are also one unit deep, so their x and z scales give their size directly.
        EXPECT_NEAR(bounds.Size().z, 1.0f, 1e-4f) << floor;
    }
}

}  // namespace level_meshes_test
