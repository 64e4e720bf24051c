// The panel's button: with the master switch off it leaves the screen and no window is made; on,
// it makes the shipped window, hidden, under the nearest canvas above it, and opens it.

#include "tests/devpanel/DevPanelFixture.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasGroup.h"

#include <gtest/gtest.h>

namespace dev_panel_button_test {

using testing_devpanel::DevPanelFixture;
using testing_devpanel::kPanel;

struct DevPanelButtonTest : DevPanelFixture {
    platform::SceneObject& ButtonObject() const { return Find("UI/GameWindow/DevPanelButton"); }
    platform::CanvasGroup& Group() const { return *Window()->GetComponent<platform::CanvasGroup>(); }
    // True only if the group is both interactable and blocking raycasts; a false result does not
    // tell which of the two is off.
    bool TakesTouches() const { return Group().Interactable() && Group().BlocksRaycasts(); }
};

TEST_F(DevPanelButtonTest, SwitchedOffTheButtonLeavesTheScreenAndNoWindowIsMade) {
    // SetUp has switched the panel on, so this has to come before Interface() creates the button.
    LaunchOptions::SetDevPanel(false);
    Interface();
    Frames(2);
    platform::SceneObject& object = ButtonObject();
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_FALSE(object.GetComponent<DevPanelButton>()->IsEnable());
    EXPECT_EQ(object.GetComponent<DevPanelButton>()->GetDevPanelWindow(), nullptr);
    // Window() also searches inactive objects, so null means that no window exists, not merely
    // that it is hidden.
    EXPECT_EQ(Window(), nullptr) << "not even an inactive one";
    EXPECT_FALSE(object.GetComponent<platform::Button>()->OnClick.HasSubscribers()) << "the base step did not run";
}

TEST_F(DevPanelButtonTest, SwitchedOnTheWindowIsMadeHiddenUnderTheNearestCanvasAndOpensOnClick) {
    Interface();
    // No frame has run yet: the window has to exist as soon as the interface has been
    // instantiated.
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<DevPanelWindow>(true).size(), 1u);
    EXPECT_EQ(ButtonObject().GetComponent<DevPanelButton>()->GetDevPanelWindow(), Window());
    EXPECT_EQ(Window()->GetTransform().Parent(), &Find("UI/GameWindow").GetTransform())
        << "the game window's canvas is nearer than the interface's";
    EXPECT_EQ(&Window()->GetObject(), &Find(kPanel));
    EXPECT_FALSE(Window()->IsShown());
    EXPECT_EQ(Group().Alpha(), 0.0f);
    EXPECT_FALSE(TakesTouches());
    EXPECT_EQ(Window()->DevOptions().size(), 2u) << "the level option and the FPS option";

    Tap("UI/GameWindow/DevPanelButton");
    EXPECT_TRUE(Window()->IsShown());
    EXPECT_FALSE(TakesTouches()) << "not before the fade-in has ended";
    // Twenty frames of 1/60 s are about 0.33 s, enough for the fade to end. IsShown() already
    // changes with the tap, while alpha and touches follow the fade.
    Frames(20);
    EXPECT_EQ(Group().Alpha(), 1.0f);
    EXPECT_TRUE(TakesTouches());

    Tap(kPanel + "/CloseButton");
    EXPECT_FALSE(Window()->IsShown());
    Frames(20);
    EXPECT_EQ(Group().Alpha(), 0.0f);
    EXPECT_FALSE(TakesTouches());

    Tap("UI/GameWindow/DevPanelButton");
    EXPECT_TRUE(Window()->IsShown());
    // Counts inactive windows too, so a second one made by the second click would be found.
    EXPECT_EQ(world.FindObjectsOfType<DevPanelWindow>(true).size(), 1u) << "made once, shown again";
}

}  // namespace dev_panel_button_test
