/*
 * Runs a guide arrow and a camera-facing billboard through real world frames and checks what they
 * leave on their transforms, colours and event lists. The arrow tests share a fixture that builds
 * a hero, a goal with a trigger volume and an arrow from an inline template; Init ties the three
 * together, and ticking the world then drives pointing, fading and trigger events. Pointing is
 * observed through the world's total routine count, so a further routine started in that world
 * would upset those checks. The billboard tests build a world of their own.
 */
#include "characters/Arrow.h"
#include "characters/LookAtCamera.h"

#include "platform/canvas/Image.h"
#include "platform/content/Template.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "stations/CommonTrigger.h"

#include <gtest/gtest.h>

#include <string>

namespace arrow_test {

using platform::SceneObject;
using platform::Transform;

constexpr float kDt = 1.0f / 60.0f;

// True when the two rotations turn things the same way.
::testing::AssertionResult SameRotation(glm::quat actual, glm::quat expected) {
    // A quaternion and its negation are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.99999 lets through a
    // difference of about half a degree.
    if (std::abs(glm::dot(actual, expected)) > 0.99999f) return ::testing::AssertionSuccess();
    const glm::vec3 e = Transform::QuatToEuler(actual);
    return ::testing::AssertionFailure() << "rotation is (" << e.x << ", " << e.y << ", " << e.z << ")";
}

// A hero, a goal with a trigger volume, and the arrow on the interface, authored as a level would.
class ArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture starts with alpha 0, so a visible arrow is one that has faded in. The offset
        // of 30 is not zero, so it shows up in the expected angles below.
        _template = platform::Template::Parse(R"({"name": "GuideArrow", "components": [
            {"type": "Arrow", "fields": {"_image": {"ref": "picture"}, "_offset": 30}}],
          "children": [{"name": "Picture", "components": [
            {"type": "Image", "id": "picture", "fields": {"_color": [1, 1, 1, 0]}}]}]})",
                                              "arrow.json");
        arrow = _template->Instantiate().GetComponent<Arrow>();
        image = arrow->GetObject().Find("Picture")->GetComponent<platform::Image>();
        hero = &world.CreateObject("Hero");
        client = &world.CreateObject("Client");
        client->GetTransform().SetPosition({0, 0, 10});
        auto* volume = client->AddComponent<platform::BoxCollider>();
        volume->SetTrigger(true);
        volume->SetSize({2, 2, 2});
        trigger = client->AddComponent<CommonTrigger>();
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(kDt);
    }
    float ZAngle() const { return Transform::QuatToEuler(image->GetTransform().Rotation()).z; }
    /// A body that trigger volumes notice, settled away from every goal.
    SceneObject& Walker() {
        // Starts at x = 20, clear of the goals at (0, 0, 10) and (-10, 0, 0). The two frames let
        // physics take the body in before a test moves it, so that entering a volume is a change.
        SceneObject& walker = world.CreateObject("Buyer");
        walker.GetTransform().SetPosition({20, 0, 0});
        walker.AddComponent<platform::Rigidbody>();
        walker.AddComponent<platform::CircleCollider>();
        Tick(2);
        return walker;
    }

    // Declared before the template, so it is destroyed after it. The raw pointers below are
    // borrowed and go stale once their object is destroyed.
    platform::World world;
    std::unique_ptr<platform::Template> _template;
    Arrow* arrow = nullptr;
    platform::Image* image = nullptr;
    SceneObject* hero = nullptr;
    SceneObject* client = nullptr;
    CommonTrigger* trigger = nullptr;
};

TEST_F(ArrowTest, PointsByTheGoalsBearingFromTheHero) {
    struct Case {
        const char* where;
        glm::vec3 goal;  // from the hero
        // Measured from +z towards +x: (5, 0, 5) gives 45 and (-5, 0, -5) gives -135.
        float yaw;       // the bearing in (-180, 180]
    };
    const Case cases[] = {
        {"ahead", {0, 0, 5}, 0},           {"left", {-5, 0, 0}, -90},      {"right", {5, 0, 0}, 90},
        {"behind", {0, 0, -5}, 180},       {"ahead right", {5, 0, 5}, 45}, {"behind left", {-5, 0, -5}, -135},
        {"ahead and above", {0, 4, 5}, 0},  // height does not turn the arrow
    };
    // Off the origin, so that a bearing taken from the goal's world position alone would fail:
    // "ahead" puts the goal at (3, 0, 3), which lies at 45 degrees from the origin but at 0 from
    // the hero.
    hero->GetTransform().SetPosition({3, 0, -2});
    arrow->Init(hero->GetTransform(), *trigger);
    for (const auto& c : cases) {
        client->GetTransform().SetPosition(hero->GetTransform().Position() + c.goal);
        Tick();  // the pointing routine turns the image once a frame
        // Offset and bearing add up and turn the image clockwise: "ahead right" expects -(30 + 45)
        // = -75, "left" expects -(30 - 90) = 60.
        EXPECT_TRUE(SameRotation(image->GetTransform().Rotation(), Transform::EulerToQuat({0, 0, -(30 + c.yaw)})))
            << c.where;
    }
}

TEST_F(ArrowTest, AnythingEnteringTheGoalHidesItAndLeavingShowsIt) {
    arrow->Init(hero->GetTransform(), *trigger);
    EXPECT_EQ(world.Routines().Count(), 1u) << "pointing";
    // 0.5 s is 30 frames at this step; the extra one absorbs rounding.
    Tick(31);
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f) << "faded in over 0.5 s";

    // Not the hero: a buyer walks into the goal's volume.
    SceneObject& buyer = Walker();
    buyer.GetTransform().SetPosition({0, 0, 10});
    // 15 frames are 0.25 s, partway through the fade; the 20 that follow carry it past its end.
    Tick(15);
    EXPECT_GT(image->Color().a, 0.0f);
    EXPECT_LT(image->Color().a, 1.0f) << "fading out";
    // The count stays at one during the fade, so the fade itself adds no routine.
    EXPECT_EQ(world.Routines().Count(), 1u) << "still pointing while it fades";
    Tick(20);
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);
    EXPECT_EQ(world.Routines().Count(), 0u) << "pointing stops once hidden";

    // Hidden, the arrow no longer turns.
    const float hiddenAngle = ZAngle();
    // The goal and the buyer move together, which keeps the buyer inside the volume; otherwise
    // leaving it would show the arrow. An arrow still turning would go from -30 to 60 degrees
    // here.
    client->GetTransform().SetPosition({-10, 0, 0});
    buyer.GetTransform().SetPosition({-10, 0, 0});
    Tick(2);
    EXPECT_FLOAT_EQ(ZAngle(), hiddenAngle);

    buyer.GetTransform().SetPosition({20, 0, 0});
    Tick(2);
    EXPECT_EQ(world.Routines().Count(), 1u) << "leaving restarts the pointing";
    EXPECT_TRUE(SameRotation(image->GetTransform().Rotation(), Transform::EulerToQuat({0, 0, -(30 - 90)})));
    Tick(31);
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f);
}

// Init has already started the pointing, so these are the second and third starts. A duplicate
// would survive the fade-out, which stops one routine, and leave the final count above 0.
TEST_F(ArrowTest, ActivatingTwiceLeavesOnePointingRoutine) {
    arrow->Init(hero->GetTransform(), *trigger);
    arrow->Activate();
    arrow->Activate();
    EXPECT_EQ(world.Routines().Count(), 1u);
    // A fade-out ends by stopping whatever routine is pointing then.
    arrow->DeActivate();
    Tick(40);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(ArrowTest, ShowingWhileAFadeOutIsUnderWayEndsShownAndPointing) {
    arrow->Init(hero->GetTransform(), *trigger);
    Tick(31);
    arrow->DeActivate();
    Tick(10);
    arrow->Activate();
    // Runs well past the moment the interrupted fade-out would have finished, when a leftover
    // ending would have stopped the new routine.
    Tick(40);
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f) << "the fade-out was called off";
    EXPECT_EQ(world.Routines().Count(), 1u) << "and did not stop the new pointing";
    EXPECT_TRUE(arrow->Shown());

    // The other way round: hiding during a fade-in ends hidden.
    arrow->DeActivate();
    Tick(40);
    arrow->Activate();
    Tick(10);
    arrow->DeActivate();
    Tick(40);
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);
    EXPECT_EQ(world.Routines().Count(), 0u);
    EXPECT_FALSE(arrow->Shown());
}

TEST_F(ArrowTest, ANewClientReplacesTheOldOnesSubscriptionsAndReleaseEndsThem) {
    SceneObject& other = world.CreateObject("OtherClient");
    other.GetTransform().SetPosition({-10, 0, 0});
    auto* volume = other.AddComponent<platform::BoxCollider>();
    volume->SetTrigger(true);
    volume->SetSize({2, 2, 2});
    auto* second = other.AddComponent<CommonTrigger>();

    // Switching back and forth makes leftovers pile up: a missed unsubscribe shows on the old
    // trigger, a repeated subscription as a count of 2 on the new one.
    arrow->Init(hero->GetTransform(), *trigger);
    arrow->Init(hero->GetTransform(), *second);
    arrow->Init(hero->GetTransform(), *trigger);
    arrow->Init(hero->GetTransform(), *second);
    EXPECT_EQ(trigger->Entered.SubscriberCount() + trigger->Exited.SubscriberCount(), 0u) << "the old client";
    EXPECT_EQ(second->Entered.SubscriberCount(), 1u);
    EXPECT_EQ(second->Exited.SubscriberCount(), 1u);
    EXPECT_EQ(arrow->Client(), second);
    Tick(31);
    EXPECT_TRUE(SameRotation(image->GetTransform().Rotation(), Transform::EulerToQuat({0, 0, -(30 - 90)})))
        << "points to the new client";

    // Something walking into the old client's volume leaves the arrow alone.
    SceneObject& buyer = Walker();
    buyer.GetTransform().SetPosition({0, 0, 10});
    // Long enough for a whole fade-out, had one been started.
    Tick(40);
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f);
    EXPECT_TRUE(arrow->Shown());
    buyer.GetTransform().SetPosition({-10, 0, 0});
    Tick(40);
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f) << "the new client's volume hides it";
    buyer.GetTransform().SetPosition({20, 0, 0});
    Tick(2);
    EXPECT_TRUE(arrow->Shown()) << "and leaving it shows it";

    arrow->Release();
    EXPECT_EQ(second->Entered.SubscriberCount() + second->Exited.SubscriberCount(), 0u);
    EXPECT_EQ(arrow->Client(), nullptr);
    // Release also hides the arrow, by the usual fade, so alpha and routine count are checked
    // after it has run out.
    Tick(40);
    EXPECT_FLOAT_EQ(image->Color().a, 0.0f);
    EXPECT_EQ(world.Routines().Count(), 0u);
    buyer.GetTransform().SetPosition({-10, 0, 0});
    Tick(2);
    buyer.GetTransform().SetPosition({20, 0, 0});
    Tick(2);
    EXPECT_FALSE(arrow->Shown()) << "released, no trigger shows it";
}

TEST_F(ArrowTest, DestroyedItLeavesNoSubscriptionBehind) {
    arrow->Init(hero->GetTransform(), *trigger);
    // The trigger outlives the arrow here, so a handler left on it would be called for a destroyed
    // object.
    world.DestroyNow(arrow->GetObject());
    EXPECT_EQ(trigger->Entered.SubscriberCount() + trigger->Exited.SubscriberCount(), 0u);
}

// Billboards ---------------------------------------------------------------------------------------

TEST(LookAtCamera, TakesTheMainCamerasRotationEveryFrame) {
    platform::World world;
    SceneObject& eye = world.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetEulerAngles({50, 10, 0});
    eye.AddComponent<platform::Camera>();
    SceneObject& label = world.CreateObject("Label");
    label.GetTransform().SetEulerAngles({0, 120, 0});
    label.AddComponent<LookAtCamera>();
    world.Tick(kDt);
    EXPECT_TRUE(SameRotation(label.GetTransform().Rotation(), eye.GetTransform().Rotation()));

    // A second, different angle tells following the camera from copying it once at the start.
    eye.GetTransform().SetEulerAngles({30, -45, 0});
    world.Tick(kDt);
    EXPECT_TRUE(SameRotation(label.GetTransform().Rotation(), eye.GetTransform().Rotation()));

    // The camera goes: the billboard keeps the rotation it last took.
    const glm::quat last = label.GetTransform().Rotation();
    world.DestroyNow(eye);
    world.Tick(kDt);
    EXPECT_TRUE(SameRotation(label.GetTransform().Rotation(), last));
}

TEST(LookAtCamera, WithoutACameraBeforeItsFirstFrameKeepsItsOwnRotation) {
    platform::World world;
    SceneObject& label = world.CreateObject("Label");
    // Not the identity, so a billboard reset to no rotation would be noticed.
    const glm::quat own = Transform::EulerToQuat({0, 120, 0});
    label.GetTransform().SetRotation(own);
    label.AddComponent<LookAtCamera>();
    world.Tick(kDt);
    // A camera that appears later is not looked up again.
    SceneObject& eye = world.CreateObject("Main Camera");
    eye.GetTransform().SetEulerAngles({50, 10, 0});
    eye.AddComponent<platform::Camera>();
    world.Tick(kDt);
    EXPECT_TRUE(SameRotation(label.GetTransform().Rotation(), own));
}

}  // namespace arrow_test
