#include "ui/buttons/VibroButton.h"

#include "flow/base/Settings.h"
#include "platform/canvas/Image.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"

#include "tests/ui/ButtonFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vibro_button_test {

using platform::World;

struct VibroButtonTest : ButtonFixture {
    const std::string& Picture(platform::SceneObject& o) const {
        return o.Find("Icon")->GetComponent<platform::Image>()->Sprite();
    }

    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(R"({"name": "VibroButton",
        "components": [{"type": "Image"}, {"type": "Button"},
          {"type": "VibroButton", "fields": {"_targetImage": {"ref": "icon"}, "_onImage": "vibro_on",
                                             "_offImage": "vibro_off"}}],
        "children": [{"name": "Icon", "id": "icon", "components": [{"type": "Image"}]}]})",
                                                                        "vibro.json");
};

TEST_F(VibroButtonTest, ClickFlipsTheSettingTicksOnceWhenOnAndShowsThePicture) {
    struct Case {
        const char* name;
        bool startEnabled;
        bool interactable;
        std::size_t ticks;
    };
    const Case cases[] = {
        {"switch off", true, true, 1},               // the base click's tick, before the flip
        {"switch on", false, true, 1},               // the tick after the flip
        {"greyed out, switch off", true, false, 0},  // no base tick, off afterwards
        {"greyed out, switch on", false, false, 1},  // still flips, ticks once on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::SetVibrationEnabled(c.startEnabled);
        haptics.Clear();
        platform::SceneObject& o = tpl->Instantiate();
        auto& button = *o.GetComponent<VibroButton>();
        world.Tick(1.0f / 60);
        EXPECT_EQ(Picture(o), c.startEnabled ? "vibro_on" : "vibro_off") << "shown before the first frame";

        button.SetInteractable(c.interactable);
        button.ClickButton();
        world.Tick(1.0f / 60);
        EXPECT_EQ(Settings::VibrationEnabled(), !c.startEnabled);
        EXPECT_EQ(Picture(o), c.startEnabled ? "vibro_off" : "vibro_on");
        ASSERT_EQ(haptics.All().size(), c.ticks);
        if (c.ticks) {
            EXPECT_EQ(haptics.All()[0].preset, platform::HapticPreset::LightImpact);
        }
        world.DestroyNow(o);
    }
}

}  // namespace vibro_button_test
