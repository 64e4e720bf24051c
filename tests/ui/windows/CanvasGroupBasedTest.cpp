// What only CanvasGroupBased has; the show and hide protocol it shares with CanvasBasedWindow is
// tested over both in WindowBaseTest.cpp.

#include "ui/windows/CanvasGroupBased.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace canvas_group_based_test {

using platform::CanvasGroup;
using platform::World;
using Strings = std::vector<std::string>;

// Frames of 1/16 s add up exactly: a 0.5 s delay or fade is 8 frames.
constexpr float kFrame = 1.0f / 16;

struct CanvasGroupBasedTest : ::testing::Test {
    World world;
    // Starts hidden: transparent and taking no touches. Show delay 0.5 s, fade in 0.25 s, out 0.5 s.
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "Window", "id": "w",
        "components": [
          {"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}},
          {"type": "CanvasGroupBased", "fields": {"_canvasGroup": {"ref": "w"}, "_showDelay": 0.5,
                                                  "_fadeInDuration": 0.25, "_fadeOutDuration": 0.5}}]})",
                                                                        "window.json");
    platform::SceneObject& object = tpl->Instantiate();
    UI::CanvasGroupBased& window = *object.GetComponent<UI::CanvasGroupBased>();
    CanvasGroup& group = *object.GetComponent<CanvasGroup>();
    Strings events;
    platform::ScopedConnection onEnableAll = window.OnEnableAll.Subscribe(
        [this](bool v) { events.push_back(fmt::format("{} all {}", world.FrameCount(), v)); });

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    bool TakesTouches() const { return group.Interactable() && group.BlocksRaycasts(); }
};

TEST_F(CanvasGroupBasedTest, DoEnableOnlyAnnouncesAndEnable0UsesTheConfiguredLengths) {
    window.Enable(true, 0, 0);
    events.clear();
    window.DoEnable(false);
    EXPECT_EQ(events, Strings{"0 all false"}) << "DoEnable only announces";
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(group.Alpha(), 1.0f);

    window.Enable0(false);  // the configured 0.5 s fade-out
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(group.Alpha(), 1.0f) << "fading, not cut";
    EXPECT_TRUE(TakesTouches());
    Frames(9);  // a tween started before frame 0 first moves in frame 1: it ends in frame 8
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(TakesTouches());

    window.Enable0(true);  // the configured 0.5 s delay
    Frames(7);
    EXPECT_FALSE(window.IsShown());
    Frames(1);
    EXPECT_TRUE(window.IsShown());
}

}  // namespace canvas_group_based_test
