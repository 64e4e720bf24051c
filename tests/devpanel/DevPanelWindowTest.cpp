// The panel window on its own: which options it follows, when it follows them, and that only an
// option marked to close it closes it.

#include "devpanel/DevOption.h"
#include "devpanel/DevPanelWindow.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "tests/ui/InFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dev_panel_window_test {

/// Notes its Init and UpdateFields calls; Act() reports that it acted.
class ProbeOption : public DevOption {
public:
    // Kept in call order, so a test can check both the sequence and that nothing ran twice.
    std::vector<std::string> calls;
    void Init() override { calls.push_back("Init"); }
    void UpdateFields() override { calls.push_back("UpdateFields"); }
    void Act() { ChangeProperty(); }
    // Inheriting the DevOption description is what lets a template set needToHideDevPanel on a
    // probe.
    static void Describe(platform::TypeBuilder<ProbeOption>& t) { t.Inherit<DevOption>(); }
};

// Registers the probe under its type name, so that the JSON below can create it.
CANDY_COMPONENT(ProbeOption)

constexpr float kFrame = 1.0f / 16;

// The members build on one another in declaration order: the world, the template, the object made
// from it, then its window and group. Reordering them would read members not yet initialised.
struct DevPanelWindowTest : ::testing::Test {
    platform::World world;
    // Fades of 0.25 s; "Off" is inactive and "Disabled" switched off when the window is made.
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "DevPanelWindow", "id": "w",
        "components": [
          {"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}},
          {"type": "DevPanelWindow", "fields": {"_canvasGroup": {"ref": "w"}, "_fadeInDuration": 0.25, "_fadeOutDuration": 0.25}}],
        "children": [
          {"name": "Closing", "components": [{"type": "ProbeOption", "fields": {"needToHideDevPanel": true}}]},
          {"name": "Column", "children": [
            {"name": "Staying", "components": [{"type": "ProbeOption"}]}]},
          {"name": "Off", "active": false, "components": [{"type": "ProbeOption", "fields": {"needToHideDevPanel": true}}]},
          {"name": "Disabled", "components": [{"type": "ProbeOption", "enabled": false, "fields": {"needToHideDevPanel": true}}]}]})",
                                                                        "window.json");
    platform::SceneObject& object = tpl->Instantiate();
    DevPanelWindow& window = *object.GetComponent<DevPanelWindow>();
    platform::CanvasGroup& group = *object.GetComponent<platform::CanvasGroup>();

    ProbeOption& Option(const char* path) const { return *object.Find(path)->GetComponent<ProbeOption>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // Shows the window with zero fade times, so a test need not wait for a fade.
    void ShowNow() {
        testing_ui::InFrame(world, kFrame, [&] { window.Enable(true, 0, 0); });
    }
};

// Nothing may be called during creation. Three frames then leave exactly one Init followed by one
// UpdateFields, so later frames add no further calls.
TEST_F(DevPanelWindowTest, OptionsFillTheirFieldsOnceBeforeTheirFirstFrame) {
    ProbeOption& closing = Option("Closing");
    EXPECT_TRUE(closing.calls.empty());
    Frames(3);
    EXPECT_EQ(closing.calls, (std::vector<std::string>{"Init", "UpdateFields"}));
    EXPECT_TRUE(closing.NeedToHideDevPanel());
    EXPECT_FALSE(Option("Column/Staying").NeedToHideDevPanel());
}

TEST_F(DevPanelWindowTest, OnlyTheOptionsActiveAtCreationAreFollowedAndOnlyAMarkedOneCloses) {
    EXPECT_EQ(window.DevOptions(), (std::vector<DevOption*>{&Option("Closing"), &Option("Column/Staying")}));
    // Both late options are marked to close the panel. If the window stays shown after they act,
    // it can only be because it does not follow them.
    object.Find("Off")->SetActive(true);
    Option("Disabled").SetEnabled(true);
    ShowNow();
    struct Case {
        const char* option;
        bool stillShown;
    };
    // The closing option comes last: once it has hidden the window, the others could no longer
    // show that they leave it open.
    const Case cases[] = {{"Column/Staying", true}, {"Off", true}, {"Disabled", true}, {"Closing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Option(c.option).Act();
        EXPECT_EQ(window.IsShown(), c.stillShown);
    }
}

TEST_F(DevPanelWindowTest, TheWindowFollowsItsOptionsOnlyWhileActive) {
    ProbeOption& closing = Option("Closing");
    EXPECT_EQ(closing.OnPropertyChanged.SubscriberCount(), 1u);
    object.SetActive(false);
    EXPECT_EQ(closing.OnPropertyChanged.SubscriberCount(), 0u);
    object.SetActive(true);
    // One again, not two: each activation has to be matched by the release on deactivation, or a
    // single change would be handled twice.
    EXPECT_EQ(closing.OnPropertyChanged.SubscriberCount(), 1u);
}

TEST_F(DevPanelWindowTest, AWindowHiddenWhileInactiveTakesNoTouchesWhenItComesBack) {
    ShowNow();
    // Makes sure that touches were on before the hide; otherwise the final checks would pass
    // without anything having been switched off.
    ASSERT_TRUE(group.Interactable());
    object.SetActive(false);
    platform::CaptureLog log;
    // Uses the window's own fade-out of 0.25 s. The window is inactive, so the routine is refused
    // and the log has to say so once.
    window.Enable(false);  // the touch switch after the fade cannot run on an inactive window
    EXPECT_EQ(log.Count("Routine couldn't be started because DevPanelWindow is not active"), 1);
    // Eight frames of 1/16 s make 0.5 s, twice the fade-out, so the fade time is well past before
    // the window comes back.
    Frames(8);
    object.SetActive(true);
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(group.Interactable());
    EXPECT_FALSE(group.BlocksRaycasts());
}

}  // namespace dev_panel_window_test
