// What only CanvasBasedWindow does: switching its canvas. The show and hide protocol it shares
// with CanvasGroupBased is tested over both in WindowBaseTest.cpp.

#include "ui/windows/CanvasBasedWindow.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "tests/ui/InFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace canvas_based_window_test {

using platform::Canvas;
using platform::CanvasGroup;
using platform::World;

// Frames of 1/16 s add up exactly: a 0.5 s delay is 8 frames, a 0.25 s fade 4.
constexpr float kFrame = 1.0f / 16;

struct CanvasBasedWindowTest : ::testing::Test {
    World world;
    // Hidden and not drawn; canvas and group left for the window to find on its own object.
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "Screen",
        "components": [
          {"type": "Canvas", "enabled": false},
          {"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}},
          {"type": "CanvasBasedWindow", "fields": {"_showDelay": 0.5, "_fadeInDuration": 0.25,
                                                   "_fadeOutDuration": 0.5}}]})",
                                                                        "screen.json");
    platform::SceneObject& object = tpl->Instantiate();
    UI::CanvasBasedWindow& window = *object.GetComponent<UI::CanvasBasedWindow>();
    Canvas& canvas = *object.GetComponent<Canvas>();
    CanvasGroup& group = *object.GetComponent<CanvasGroup>();
    std::vector<bool> enabled;
    platform::ScopedConnection onEnabled = window.OnEnabled.Subscribe([this](bool v) { enabled.push_back(v); });

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    bool TakesTouches() const { return group.Interactable() && group.BlocksRaycasts(); }
};

TEST_F(CanvasBasedWindowTest, DrawsFromTheShowOnAndStopsOnceTheFadeOutEnds) {
    Act([&] { window.Enable(true); });  // frame 0
    EXPECT_TRUE(canvas.Enabled()) << "drawn during the show delay";
    EXPECT_FALSE(window.IsShown());
    Frames(11);  // the delay ends in frame 8, the fade-in and the touch switch in frame 12
    EXPECT_FALSE(TakesTouches());
    EXPECT_EQ(enabled, std::vector<bool>{true});
    Frames(1);
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_TRUE(TakesTouches());

    Act([&] { window.Enable(false); });  // frame 13; the fade-out ends in frame 21
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
    Frames(7);
    EXPECT_TRUE(canvas.Enabled()) << "drawn while fading out";
    EXPECT_TRUE(TakesTouches());
    Frames(1);
    EXPECT_FALSE(canvas.Enabled());
    EXPECT_FALSE(TakesTouches());
    EXPECT_EQ(group.Alpha(), 0.0f);
}

TEST_F(CanvasBasedWindowTest, AShowDuringTheFadeOutKeepsTheCanvasOn) {
    window.Enable(true, 0, 0);
    window.Enable(false);
    Frames(3);
    window.Enable(true, 0, 0.25f);
    Frames(10);  // past the end of both fades
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(canvas.Enabled());
}

TEST_F(CanvasBasedWindowTest, AnInstantHideStopsDrawingAtOnceAndAPendingShowDoesNotRestoreIt) {
    window.Enable(true);
    Frames(2);
    window.Enable(false, -1, 0);
    EXPECT_FALSE(canvas.Enabled());
    EXPECT_EQ(group.Alpha(), 0.0f);
    Frames(20);  // the pending show takes effect when its delay ends
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_TRUE(TakesTouches());
    EXPECT_FALSE(canvas.Enabled()) << "only Enable switches the canvas on";
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

}  // namespace canvas_based_window_test
