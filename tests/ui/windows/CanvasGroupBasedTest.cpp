#include "ui/windows/CanvasGroupBased.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/content/Template.h"
#include "platform/core/World.h"
#include "tests/ui/InFrame.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace canvas_group_based_test {

using platform::CanvasGroup;
using platform::World;
using Strings = std::vector<std::string>;

// Frames of 1/16 s add up exactly: a 0.5 s delay is 8 frames, a 0.25 s fade 4.
constexpr float kFrame = 1.0f / 16;

/// Notes every announcement with the frame it came in.
class ProbeWindow : public UI::CanvasGroupBased {
public:
    Strings events;
    void OnEnableEnd(bool value) override { Note("end", value); }
    static void Describe(platform::TypeBuilder<ProbeWindow>& t) { t.Inherit<UI::CanvasGroupBased>(); }

protected:
    void OnCreate() override {
        CanvasGroupBased::OnCreate();
        Listen(OnEnableAll, [this](bool v) { Note("all", v); });
        Listen(OnEnableInteractable, [this](bool v) { Note("touch", v); });
    }

private:
    void Note(const char* what, bool v) {
        events.push_back(fmt::format("{} {} {}", GetObject().GetWorld().FrameCount(), what, v));
    }
};

}  // namespace canvas_group_based_test

CANDY_COMPONENT(canvas_group_based_test::ProbeWindow)

namespace canvas_group_based_test {

struct CanvasGroupBasedTest : ::testing::Test {
    World world;
    // Starts hidden: transparent and taking no touches. Show delay 0.5 s, fade in 0.25 s, out 0.5 s.
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "Window", "id": "w",
        "components": [
          {"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}},
          {"type": "ProbeWindow", "fields": {"_canvasGroup": {"ref": "w"}, "_showDelay": 0.5,
                                             "_fadeInDuration": 0.25, "_fadeOutDuration": 0.5}}]})",
                                                                        "window.json");
    platform::SceneObject& object = tpl->Instantiate();
    ProbeWindow& window = *object.GetComponent<ProbeWindow>();
    CanvasGroup& group = *object.GetComponent<CanvasGroup>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    bool TakesTouches() const { return group.Interactable() && group.BlocksRaycasts(); }
    void ShowNow() {
        window.Enable(true, 0, 0);
        window.events.clear();
    }
};

TEST_F(CanvasGroupBasedTest, ShowWaitsItsDelayFadesInAndTakesTouchesOnlyAtTheEnd) {
    Act([&] { window.Enable(true); });  // frame 0
    Frames(7);
    EXPECT_FALSE(window.IsShown()) << "nothing changes during the delay";
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_TRUE(window.events.empty());

    Frames(2);  // the delay ends in frame 8; the fade has advanced once by frame 9
    EXPECT_TRUE(window.IsShown());
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 1.0f);
    EXPECT_FALSE(TakesTouches()) << "no touches while fading in";

    Frames(3);
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_TRUE(TakesTouches());
    EXPECT_EQ(window.events, (Strings{"8 all true", "12 touch true", "12 end true"}));
}

TEST_F(CanvasGroupBasedTest, HideFadesOutAtOnceAndKeepsTouchesUntilTheEnd) {
    ShowNow();
    Frames(3);
    Act([&] { window.Enable(false); });  // frame 3; the fade-out's 0.5 s end in frame 11
    EXPECT_FALSE(window.IsShown()) << "a hide never waits for the show delay";
    EXPECT_EQ(window.events, Strings{"3 all false"});
    Frames(7);
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_TRUE(TakesTouches()) << "still taking touches while fading out";
    Frames(1);
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(TakesTouches());
    EXPECT_EQ(window.events, (Strings{"3 all false", "11 touch false", "11 end false"}));
}

TEST_F(CanvasGroupBasedTest, ExplicitZerosActWithinTheCall) {
    window.Enable(true, 0, 0);
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_TRUE(TakesTouches());
    EXPECT_EQ(window.events, (Strings{"0 all true", "0 touch true", "0 end true"}));

    window.events.clear();
    window.DoEnable(false);
    EXPECT_EQ(window.events, Strings{"0 all false"}) << "DoEnable only announces";
    EXPECT_TRUE(window.IsShown());

    window.Enable0(false);  // the configured 0.5 s fade-out
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(group.Alpha(), 1.0f) << "fading, not cut";
    EXPECT_TRUE(TakesTouches());
}

TEST_F(CanvasGroupBasedTest, HideDuringAPendingShowCancelsItOnlyWhenItFades) {
    struct Case {
        float fadeOut;
        bool shownAfterDelay;
    };
    for (const Case c : {Case{-1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.fadeOut);
        window.Enable(false, 0, 0);
        window.Enable(true);
        Frames(2);
        window.Enable(false, -1, c.fadeOut);
        EXPECT_FALSE(window.IsShown());
        Frames(20);  // well past the show delay and every fade
        EXPECT_EQ(window.IsShown(), c.shownAfterDelay);
        EXPECT_EQ(group.Alpha(), c.shownAfterDelay ? 1.0f : 0.0f);
        EXPECT_EQ(TakesTouches(), c.shownAfterDelay);
    }
}

TEST_F(CanvasGroupBasedTest, OverlappingFadesLetTheLastToEndDecide) {
    ShowNow();
    Act([&] { window.Enable(false, 0, 1.0f); });  // ends in frame 16
    Frames(2);
    Act([&] { window.Enable(true, 0, 0.25f); });  // ends in frame 7, inside the fade-out
    Frames(4);
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(TakesTouches()) << "the show's touch switch replaced the hide's";
    Frames(12);
    EXPECT_EQ(group.Alpha(), 0.0f) << "the fade-out ended last";
    EXPECT_TRUE(TakesTouches());
}

TEST_F(CanvasGroupBasedTest, AWindowWithoutAGroupIsReported) {
    platform::CaptureLog log;
    auto& bare = world.CreateObject("Bare");
    auto* w = bare.AddComponent<UI::CanvasGroupBased>();
    EXPECT_EQ(log.Count("Bare: CanvasGroupBased has no _canvasGroup"), 1);
    w->Enable(true, 0, 0.5f);
    Frames(10);
    EXPECT_TRUE(w->IsShown()) << "the protocol runs without a group";
}


}  // namespace canvas_group_based_test
