/*
 * Checks that haptic requests made during a frame are gathered and played as a single pattern, the
 * most important one. A helper component asks from its update and after-update, the world runs the
 * frame, and a recorder tells which pattern played in which frame. Requests go through a static
 * function that uses a handler placed in the scene or makes one when needed, so the tests also
 * count the handler objects. The handler's queue is empty again after each frame it plays in.
 */
#include "services/haptics/VibrationHandler.h"

#include "flow/base/Settings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "services/haptics/MyVibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vibration_handler_test {

using platform::HapticPreset;
using platform::Haptics;
using platform::Prefs;
using platform::RecordingHaptics;
using platform::World;
using Quillmoor::Scripts::MyHapticTypes;
using Quillmoor::Scripts::MyVibration;
using Quillmoor::Scripts::VibrationHandler;
using Kinds = std::vector<MyHapticTypes>;

constexpr float kHapticsFrame = 1.0f / 60;

/// Asks for haptics from its update and its after-update, once, then stays quiet.
class Requester : public platform::Component {
public:
    Kinds fromUpdate, fromAfterUpdate;

protected:
    // Two points of the frame are offered because the handler has to wait for both before it
    // chooses a pattern.
    void OnUpdate() override { Send(fromUpdate); }
    void OnAfterUpdate() override { Send(fromAfterUpdate); }

private:
    static void Send(Kinds& kinds) {
        for (MyHapticTypes k : kinds) MyVibration::Haptic(k);
        // Emptying the list makes a request last for one frame, so a test can run another frame
        // and expect silence.
        kinds.clear();
    }
};

struct VibrationHandlerTest : ::testing::Test {
    void SetUp() override {
        Prefs::SetCurrent(&prefs);
        Haptics::SetCurrent(&haptics);
    }
    void TearDown() override {
        Haptics::SetCurrent(nullptr);
        Prefs::SetCurrent(nullptr);
    }
    /// Runs one frame and returns what played in it.
    std::vector<HapticPreset> Frame() {
        // The number is read before the tick because the tick moves it on. Read afterwards, it
        // would name the next frame, in which nothing has played yet.
        const auto frame = world.FrameCount();
        world.Tick(kHapticsFrame);
        return haptics.InFrame(frame);
    }
    int HandlerObjects() const {
        int n = 0;
        // Looks through every loaded scene, since a handler made on demand lives in the persistent
        // one. Objects already destroyed are left out, and each match adds 1 through the bool.
        for (platform::Scene* s : world.LoadedScenes())
            for (auto& o : s->Objects()) n += !o->IsDestroyed() && o->Name() == "[Vibration Handler]";
        return n;
    }

    Prefs prefs;
    RecordingHaptics haptics;
    World world;
    // Created from the world, so it must be declared after it.
    Requester& requester = *world.CreateObject("requester").AddComponent<Requester>();
};

struct OneFrameCase {
    const char* name;
    Kinds fromUpdate, fromAfterUpdate;
    HapticPreset played;
};

TEST_F(VibrationHandlerTest, AFrameOfRequestsPlaysOnlyTheMostImportantKind) {
    using enum MyHapticTypes;
    // The rows together fix the order Failure, Selection, LightImpact. The second and third rows
    // show that Selection wins whether it is asked for last or first.
    const OneFrameCase cases[] = {
        {"three coins", {LightImpact, LightImpact, LightImpact}, {}, HapticPreset::LightImpact},
        {"press then level end", {LightImpact}, {Selection}, HapticPreset::Selection},
        {"level end then press", {Selection, LightImpact}, {}, HapticPreset::Selection},
        {"failure beats all", {Selection}, {LightImpact, Failure, Selection}, HapticPreset::Failure},
        {"after-update only", {}, {Failure, LightImpact}, HapticPreset::Failure},
    };
    for (const OneFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists are copied because the requester empties its own while sending.
        requester.fromUpdate = c.fromUpdate;
        requester.fromAfterUpdate = c.fromAfterUpdate;
        // Comparing with a list of one also fails if a second pattern plays in the same frame.
        EXPECT_EQ(Frame(), std::vector<HapticPreset>{c.played}) << "one pattern, after every after-update";
        EXPECT_TRUE(Frame().empty()) << "the queue was emptied";
    }
}

TEST_F(VibrationHandlerTest, EachFrameWithRequestsPlaysItsOwnPattern) {
    using enum MyHapticTypes;
    requester.fromUpdate = {Selection};
    EXPECT_EQ(Frame(), std::vector{HapticPreset::Selection});
    // A weaker kind follows a stronger one on purpose: a Selection left in the queue would win
    // here.
    requester.fromUpdate = {LightImpact};
    EXPECT_EQ(Frame(), std::vector{HapticPreset::LightImpact}) << "last frame's Selection does not carry over";
    EXPECT_TRUE(Frame().empty());

    // Asked between frames: plays with the next frame.
    MyVibration::Haptic(Failure);
    // The request only waits at this point. The frame count already names the coming frame, and
    // nothing has been recorded for it.
    EXPECT_TRUE(haptics.InFrame(world.FrameCount()).empty());
    EXPECT_EQ(Frame(), std::vector{HapticPreset::Failure});
    // The total over the whole test is three, so no pattern slipped into a frame that was not
    // looked at.
    EXPECT_EQ(haptics.All().size(), 3u);
}

TEST_F(VibrationHandlerTest, WithVibrationOffNothingPlaysAndNoHandlerIsMade) {
    Settings::SetVibrationEnabled(false);
    requester.fromUpdate = {MyHapticTypes::Selection};
    EXPECT_TRUE(Frame().empty());
    // The request is dropped before a handler is needed, so none is created just to stay silent.
    EXPECT_EQ(HandlerObjects(), 0);

    Settings::SetVibrationEnabled(true);
    requester.fromUpdate = {MyHapticTypes::LightImpact};
    EXPECT_EQ(Frame(), std::vector{HapticPreset::LightImpact});
    EXPECT_EQ(HandlerObjects(), 1);
    platform::SceneObject* made = world.Find("[Vibration Handler]");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetScene(), &world.PersistentScene()) << "it survives scene loads";
    // Asking for the instance afterwards returns the handler that the request made and does not
    // create another.
    EXPECT_EQ(&VibrationHandler::Instance(), made->GetComponent<VibrationHandler>());
}

TEST_F(VibrationHandlerTest, AHandlerPlacedInTheSceneIsUsed) {
    // Carries another object name than a handler made on demand, so the count of 0 below means
    // that no extra one appeared.
    auto* placed = world.CreateObject("Haptics").AddComponent<VibrationHandler>();
    requester.fromUpdate = {MyHapticTypes::Selection};
    EXPECT_EQ(Frame(), std::vector{HapticPreset::Selection});
    EXPECT_EQ(&VibrationHandler::Instance(), placed);
    EXPECT_EQ(HandlerObjects(), 0);

    // Once it is gone, the next request makes one of its own; the old one plays nothing more.
    world.Destroy(placed->GetObject());
    // This frame runs without a request, so the test sees that losing the handler alone neither
    // plays a pattern nor fails.
    EXPECT_TRUE(Frame().empty());
    requester.fromUpdate = {MyHapticTypes::LightImpact, MyHapticTypes::LightImpact};
    EXPECT_EQ(Frame(), std::vector{HapticPreset::LightImpact});
    // The instance did not stay tied to the destroyed handler: the new request found none and made
    // one.
    EXPECT_EQ(HandlerObjects(), 1);
}

TEST_F(VibrationHandlerTest, AnInactiveHandlerKeepsItsRequestsUntilActiveAgain) {
    // Asking for the instance creates the handler without a request, so it can be switched off
    // before its queue holds anything.
    VibrationHandler& handler = VibrationHandler::Instance();
    handler.GetObject().SetActive(false);
    // Added to the handler directly. Both requests wait through the inactive frame and are later
    // judged together, so only Selection plays.
    handler.AddVibration(MyHapticTypes::Selection);
    handler.AddVibration(MyHapticTypes::LightImpact);
    EXPECT_TRUE(Frame().empty());
    handler.GetObject().SetActive(true);
    EXPECT_EQ(Frame(), std::vector{HapticPreset::Selection});
    EXPECT_TRUE(Frame().empty());
}

}  // namespace vibration_handler_test
