/*
 * Checks MyButton on a small canvas built from an inline template: which taps it passes on as
 * clicks, how its tint and haptics follow its state, how Show animates the scale in two stages,
 * and what it logs without a Button beside it. Tests drive the button with simulated touches or
 * direct calls, step the world in fixed frames and read the result. Show is called through Act,
 * inside a running frame, so that the frame counts after it come out exact.
 */
#include "ui/buttons/MyButton.h"

#include "flow/base/Settings.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "tests/ui/InFrame.h"

#include "tests/ui/ButtonFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace my_button_test {

using platform::HapticPreset;
using platform::World;

// Frames of 1/16 s add up exactly: each 0.25 s scale stage is 4 frames.
constexpr float kFrame = 1.0f / 16;

struct MyButtonTest : ButtonFixture {
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    /// A finger tap on the button's centre, routed in the next frame; returns what vibrated then.
    std::vector<HapticPreset> Tap() {
        const glm::vec2 centre = object.GetComponent<platform::RectTransform>()->ScreenRect().Center();
        platform::Input::PointerDown(0, centre);
        platform::Input::PointerUp(0, centre);
        // Taken before the tick, so it names the frame about to run, the one that routes the tap
        // and records its haptics.
        const auto frame = world.FrameCount();
        world.Tick(kFrame);
        return haptics.InFrame(frame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    float Scale() const { return object.GetTransform().LocalScale().x; }

    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "UI",
        "components": [{"type": "Canvas"}],
        "children": [{"name": "RestartButton",
                      "components": [{"type": "Image"}, {"type": "Button"}, {"type": "MyButton"}]}]})",
                                                                        "ui.json");
    // Members are initialised in declaration order, so the template must stay above the references
    // taken from it. All this runs in the constructor, before SetUp installs the store and the
    // haptics.
    platform::SceneObject& object = *tpl->Instantiate().Find("RestartButton");
    MyButton& button = *object.GetComponent<MyButton>();
};

TEST_F(MyButtonTest, AcceptedClicksRaiseOnClickAndTickOnce) {
    struct Case {
        const char* name;
        bool interactable;
        bool vibration;
        int clicks;
        std::vector<HapticPreset> played;
        glm::vec4 tint;
    };
    const glm::vec4 white(1.0f), grey(0.5f, 0.5f, 0.5f, 1.0f);
    const Case cases[] = {
        {"interactable", true, true, 1, {HapticPreset::LightImpact}, white},
        {"greyed out", false, true, 0, {}, grey},
        {"vibration off", true, false, 1, {}, white},
    };
    int clicks = 0, widgetClicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    object.GetComponent<platform::Button>()->OnClick.Subscribe([&] { ++widgetClicks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button and both subscriptions live through all three cases, so the counts restart
        // here and each case sets both switches itself.
        clicks = widgetClicks = 0;
        button.SetInteractable(c.interactable);
        Settings::SetVibrationEnabled(c.vibration);
        // No frame runs after SetInteractable, so the tint has to change at once; the last case
        // also shows it going back from grey to white.
        EXPECT_EQ(object.GetComponent<platform::Image>()->Color(), c.tint);
        EXPECT_EQ(Tap(), c.played);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(widgetClicks, 1) << "the widget takes the click either way";
    }
}

TEST_F(MyButtonTest, ShowAndHideSwellFirstThenSettle) {
    for (const bool enable : {true, false}) {
        SCOPED_TRACE(enable);
        object.GetTransform().SetLocalScale(glm::vec3(1.0f));
        // The frame Act ticks only starts the animation. Four frames of 1/16 s then make 0.25 s,
        // which ends the swell at exactly 1.25, and four more end the second stage at 1 or 0.
        Act([&] { button.Show(enable); });
        Frames(2);
        EXPECT_GT(Scale(), 1.0f);
        EXPECT_LT(Scale(), 1.25f);
        Frames(2);
        EXPECT_EQ(Scale(), 1.25f);
        Frames(4);
        EXPECT_EQ(object.GetTransform().LocalScale(), glm::vec3(enable ? 1.0f : 0.0f));
        Frames(2);
        EXPECT_EQ(Scale(), enable ? 1.0f : 0.0f) << "nothing runs after the second stage";
    }
}

TEST_F(MyButtonTest, AShowDuringAHideRestartsFromTheCurrentScale) {
    // Interrupted in the hide's swell (frame 2) and in its shrink (frame 6).
    for (const int framesIntoHide : {2, 6}) {
        SCOPED_TRACE(framesIntoHide);
        object.GetTransform().SetLocalScale(glm::vec3(1.0f));
        Act([&] { button.Show(false); });
        Frames(framesIntoHide);
        const float from = Scale();
        Act([&] { button.Show(true); });
        Frames(1);
        EXPECT_GT(Scale(), from) << "the hide's stage was killed, not completed";
        Frames(3);
        EXPECT_EQ(Scale(), 1.25f);
        // Four frames settle the scale at 1. The other four leave room for leftovers of the hide,
        // which had at most six of its eight frames to go, while twelve have passed since the show
        // began.
        Frames(8);
        EXPECT_EQ(Scale(), 1.0f) << "the hide's shrink never comes back";
    }
}

TEST_F(MyButtonTest, AButtonWithoutAWidgetIsReported) {
    platform::CaptureLog log;
    // The capture must already exist here: no frame is ticked before the count, so the message has
    // to come while the component is being added.
    world.CreateObject("Lonely").AddComponent<MyButton>();
    EXPECT_EQ(log.Count("Lonely: MyButton needs a Button on its object"), 1);
}

}  // namespace my_button_test
