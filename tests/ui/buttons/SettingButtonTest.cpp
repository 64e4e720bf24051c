/*
 * Checks SettingButton together with the menu it fades and the close button inside that menu.
 * Clicks flip the activated flag at once, while the menu's alpha and touch flags follow over a 0.3
 * s fade, so tests look at both the flag and the menu after a counted number of frames. The last
 * test holds a finger on the button and watches the held time grow, survive a release and start
 * again from zero once a debug line is logged.
 */
#include "ui/buttons/SettingButton.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "tests/ui/InFrame.h"
#include "ui/buttons/HideSettingsButton.h"

#include "tests/ui/ButtonFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace setting_button_test {

using platform::World;

// The 0.3 s fade takes 4.8 of these frames, so it is still running after four (0.25 s) and done
// after five (0.3125 s). Whole seconds are exactly 16 frames, which lets hold times be compared
// for equality.
constexpr float kFrame = 1.0f / 16;
constexpr const char* kDebugLine = "ShowMediationDebugger";

struct SettingButtonTest : ButtonFixture {
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    // True only with both flags on, so a false result says that at least one is off, not which.
    bool MenuTakesTouches() const { return menu.Interactable() && menu.BlocksRaycasts(); }
    glm::vec2 Centre() const { return object.GetComponent<platform::RectTransform>()->ScreenRect().Center(); }

    // Declared before the template so that it already captures while the objects are being
    // created.
    platform::CaptureLog log;
    // The menu starts closed: transparent and taking no touches; its close button sits inside it,
    // above the settings button.
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "UI",
        "components": [{"type": "Canvas"}],
        "children": [
          {"name": "SettingsButton", "components": [{"type": "Image"}, {"type": "Button"},
            {"type": "SettingButton", "fields": {"_childCanvas": {"ref": "menu"}, "_settingsButton": {"ref": "close"}}}]},
          {"name": "Menu", "id": "menu",
           "components": [{"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}}],
           "children": [{"name": "CloseButton", "id": "close",
                         "components": [{"type": "RectTransform", "fields": {"_anchoredPosition": [0, 600]}},
                           {"type": "Image"}, {"type": "Button"}, {"type": "HideSettingsButton"}]}]}]})",
                                                                        "settings.json");
    platform::SceneObject& root = tpl->Instantiate();
    platform::SceneObject& object = *root.Find("SettingsButton");
    SettingButton& button = *object.GetComponent<SettingButton>();
    platform::CanvasGroup& menu = *root.Find("Menu")->GetComponent<platform::CanvasGroup>();
    HideSettingsButton& close = *root.Find("Menu/CloseButton")->GetComponent<HideSettingsButton>();
};

TEST_F(SettingButtonTest, ClicksToggleTheMenuWhichTakesTouchesOnlyAfterItsFade) {
    Act([&] { button.ClickButton(); });
    EXPECT_TRUE(button.IsActivated());
    Frames(1);
    // One frame is 0.0625 / 0.3, about 0.21 of the fade; out-expo gives 1 - 2^(-10 * 0.21),
    // roughly 0.76.
    EXPECT_GT(menu.Alpha(), 0.7f) << "out-expo: most of the way after a fifth of the fade";
    EXPECT_FALSE(MenuTakesTouches());
    Frames(4);  // 0.3 s end in the fifth frame
    EXPECT_EQ(menu.Alpha(), 1.0f);
    EXPECT_TRUE(MenuTakesTouches());

    Act([&] { button.ClickButton(); });
    EXPECT_FALSE(button.IsActivated());
    Frames(4);
    EXPECT_TRUE(MenuTakesTouches()) << "keeps touches while fading out";
    Frames(1);
    EXPECT_EQ(menu.Alpha(), 0.0f);
    EXPECT_FALSE(MenuTakesTouches());
    // Nothing here sets the vibration option, so this also relies on it being on with an empty
    // store.
    EXPECT_EQ(haptics.All().size(), 2u) << "each accepted click ticks";
}

TEST_F(SettingButtonTest, AGreyedOutButtonStillTogglesWithoutClickOrTick) {
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    // Greying out stops the click event and the haptic tick, but not the toggle, so the menu still
    // opens fully.
    button.SetInteractable(false);
    button.ClickButton();
    Frames(6);  // past the 0.3 s fade
    EXPECT_TRUE(button.IsActivated());
    EXPECT_EQ(menu.Alpha(), 1.0f);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(haptics.All().empty());
}

TEST_F(SettingButtonTest, TheCloseButtonClosesTheMenu) {
    button.ClickButton();
    Frames(6);  // past the 0.3 s fade
    close.ClickButton();
    // Read before any frame runs: closing from inside the menu must clear this button's flag at
    // once, not when the fade ends.
    EXPECT_FALSE(button.IsActivated());
    Frames(6);  // past the 0.3 s fade
    EXPECT_EQ(menu.Alpha(), 0.0f);
    EXPECT_FALSE(MenuTakesTouches());

    // Had the flag stayed set, this click would close the menu a second time instead of opening
    // it.
    button.ClickButton();  // so the next click opens it again
    EXPECT_TRUE(button.IsActivated());
}

TEST_F(SettingButtonTest, HoldsAddUpToFiveSecondsAcrossPresses) {
    // Pressed for 3 s, released, then pressed again: the 5 s mark comes 2 s into the second press.
    platform::Input::PointerDown(0, Centre());
    // 48 frames of 1/16 s are exactly 3 s.
    Frames(48);
    platform::Input::PointerUp(0, Centre());
    Frames(10);
    EXPECT_EQ(button.HoldTime(), 3.0f) << "releasing keeps the time held";

    platform::Input::PointerDown(0, Centre());
    // 31 frames bring the total to 4.9375 s, just short of the mark; the next one makes it exactly
    // 5 s, which writes the line and clears the time.
    Frames(31);
    EXPECT_EQ(log.Count(kDebugLine), 0);
    Frames(1);
    EXPECT_EQ(log.Count(kDebugLine), 1);
    EXPECT_EQ(button.HoldTime(), 0.0f);
    // 100 frames are 6.25 s, long enough for a second line if the same press were still counted.
    Frames(100);
    EXPECT_EQ(log.Count(kDebugLine), 1) << "the press no longer counts once the line is written";

    // Sliding off the button releases it too.
    platform::Input::PointerUp(0, Centre());
    // A new press is needed for time to count again. It runs for 16 frames, 1 s, before the finger
    // moves 500 pixels aside, and the next 16 must add nothing.
    platform::Input::PointerDown(0, Centre());
    Frames(16);
    platform::Input::PointerMove(0, Centre() + glm::vec2(500.0f, 0.0f));
    Frames(16);
    EXPECT_EQ(button.HoldTime(), 1.0f);
}

}  // namespace setting_button_test
