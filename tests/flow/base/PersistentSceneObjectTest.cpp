/*
 * Checks that the component moves its object, children included, into the world's persistent
 * scene, so that unloading the original scene leaves it alive. The move runs when the object is
 * active: at once for an active object, otherwise on activation.
 */
#include "flow/base/PersistentSceneObject.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace persistent_scene_object_test {

using platform::Ref;
using platform::SceneObject;

TEST(PersistentSceneObject, ItsObjectOutlivesTheSceneItWasCreatedIn) {
    platform::World world;
    platform::Scene& level = world.CreateScene("Level", 2);
    SceneObject& keep = world.CreateObject("Keep", nullptr, &level);
    SceneObject& child = world.CreateObject("Child", &keep.GetTransform());
    SceneObject& plain = world.CreateObject("Plain", nullptr, &level);
    keep.AddComponent<PersistentSceneObject>();
    EXPECT_EQ(&keep.GetScene(), &world.PersistentScene());
    EXPECT_EQ(&child.GetScene(), &world.PersistentScene());

    // A Ref tests false once its object is destroyed, so it can be checked after the unload, when
    // a plain reference to the object would dangle.
    Ref<SceneObject> keepRef = &keep, childRef = &child, plainRef = &plain;
    world.UnloadScene(level);
    world.Tick(1.0f / 60);
    EXPECT_FALSE(plainRef);
    EXPECT_TRUE(keepRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(world.Find("Keep/Child"), &child);
}

TEST(PersistentSceneObject, WaitsForItsObjectToBeActive) {
    platform::World world;
    platform::Scene& level = world.CreateScene("Level", 2);
    SceneObject& later = world.CreateObject("Later", nullptr, &level);
    // The object must be inactive before the component is added; otherwise the move would happen
    // immediately, as in the test above.
    later.SetActive(false);
    later.AddComponent<PersistentSceneObject>();
    EXPECT_EQ(&later.GetScene(), &level) << "creation runs on first activation";
    later.SetActive(true);
    EXPECT_EQ(&later.GetScene(), &world.PersistentScene());
}

TEST(PersistentSceneObject, FilesCanNameIt) {
    auto component = platform::ComponentRegistry::Create("PersistentSceneObject");
    ASSERT_NE(component, nullptr);
    // The registry hands back a base pointer, so the cast proves which class the name created.
    EXPECT_NE(dynamic_cast<PersistentSceneObject*>(component.get()), nullptr);
    EXPECT_STREQ(component->TypeName(), "PersistentSceneObject");
}

}  // namespace persistent_scene_object_test
