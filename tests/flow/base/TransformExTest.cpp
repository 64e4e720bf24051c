/*
 * Follows TransformEx::DestroyChildren on a parent with two children and a grandchild while tweens
 * are running. The call stops a child's tween at once, but the objects live on until the end of
 * the frame, and the parent stays.
 */
#include "flow/base/TransformEx.h"

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace transform_ex_test {

using platform::Ref;
using platform::SceneObject;

TEST(TransformEx, DestroyChildrenKillsTweensAndDestroysChildrenAtTheEndOfTheFrame) {
    platform::World world;
    SceneObject& bubble = world.CreateObject("bubble");
    SceneObject& a = world.CreateObject("a", &bubble.GetTransform());
    SceneObject& b = world.CreateObject("b", &bubble.GetTransform());
    SceneObject& grandchild = world.CreateObject("icon", &b.GetTransform());
    int completed = 0;
    // The counter would show a kill that jumped to the end and reported completion.
    platform::DoMove(a.GetTransform(), glm::vec3(10, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    platform::DoScale(grandchild.GetTransform(), 2.0f, 1.0f);
    world.Tick(0.25f);
    const glm::vec3 halfway = a.GetTransform().Position();
    ASSERT_TRUE(platform::Tweens::IsTweening(a));

    // A Ref turns false once its object is destroyed, so it can still be asked after the frame,
    // when the plain references a, b and grandchild must no longer be used.
    Ref<SceneObject> aRef = &a, bRef = &b, grandchildRef = &grandchild;
    EXPECT_EQ(&TransformEx::DestroyChildren(bubble.GetTransform()), &bubble.GetTransform());
    EXPECT_FALSE(platform::Tweens::IsTweening(a));
    EXPECT_EQ(a.GetTransform().Position(), halfway) << "killed where it was, not completed";
    EXPECT_TRUE(aRef && bRef && grandchildRef) << "still there until the frame ends";

    world.Tick(0.25f);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_EQ(bubble.GetTransform().ChildCount(), 0);
    EXPECT_FALSE(bubble.IsDestroyed());
    EXPECT_EQ(completed, 0);

    // Without children it hands back the same transform and changes nothing.
    EXPECT_EQ(&TransformEx::DestroyChildren(bubble.GetTransform()), &bubble.GetTransform());
    // Destruction waits for the end of a frame, so one has to pass before the parent's survival
    // means anything.
    world.Tick(0.25f);
    EXPECT_FALSE(bubble.IsDestroyed());
}

}  // namespace transform_ex_test
