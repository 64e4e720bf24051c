// Jumping to a level from the panel: the option loads the chosen level and stores its index, the
// separate list's button loads it and stores the index after it; with level scenes only the
// option works.

#include "tests/devpanel/DevPanelFixture.h"

#include "devpanel/DevLoadLevelButton.h"
#include "devpanel/LoadLevelDevOption.h"
#include "flow/base/Statistics.h"
#include "flow/levels/Level.h"
#include "platform/device/Haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace level_options_test {

using namespace testing_devpanel;
using Strings = std::vector<std::string>;

// Levels are told apart by the name of the object in play. An empty string stands for no level, so
// a comparison then fails with a readable message instead of a crash. The controller must already
// have a current manager, because the result of Current() is used without a check.
struct LevelOptionsTest : DevPanelFixture {
    std::string LevelInPlay(LevelManagerController& controller) const {
        Level* level = controller.Current()->CurrentLevel();
        return level ? level->GetObject().Name() : "";
    }
};

TEST_F(LevelOptionsTest, WithThreeLevelTemplatesBothListsOfferLevel0To2) {
    PrefabLevels(3);
    Interface();
    Frames(1);
    const Strings expected{"Level 0", "Level 1", "Level 2"};
    EXPECT_EQ(List(kDropDown).Options(), expected);
    EXPECT_EQ(List(kLevelList).Options(), expected);
    EXPECT_EQ(List(kDropDown).Caption(), "Level 0");
}

TEST_F(LevelOptionsTest, ChoosingLevel2LoadsIndex2AndTheOptionStores2WhileTheButtonStores3) {
    LevelManagerController& controller = PrefabLevels(3);
    Interface();
    Frames(1);
    struct Case {
        const std::string& list;
        const std::string& load;
        // Both lists choose index 2. The option keeps that index, while the separate button stores
        // 2 + 1 = 3.
        int stored;
        bool windowCloses;
    };
    const Case cases[] = {{kDropDown, kConfirm, 2, true}, {kLevelList, kLoadButton, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        // Starting each case from 0 proves that the stored value comes from this tap and was not
        // left by the case before.
        Statistics::SetCurrentLevelIndex(0);
        OpenPanel();
        Choose(c.list, 2);
        EXPECT_EQ(List(c.list).Caption(), "Level 2");
        Tap(c.load);
        EXPECT_EQ(LevelInPlay(controller), "L2");
        EXPECT_EQ(Statistics::CurrentLevelIndex(), c.stored);
        EXPECT_EQ(Window()->IsShown(), !c.windowCloses);
        Frames(20);  // past the fade-out, so the next tap reaches the panel's button
        // Both cases load the same level, so the name alone cannot tell a replacement from a
        // second copy. The count can.
        EXPECT_EQ(world.FindObjectsOfType<Level>().size(), 1u) << "the level in play was replaced";
    }
}

TEST_F(LevelOptionsTest, ConfirmingWithoutTouchingTheListLoadsAndStoresIndex0) {
    LevelManagerController& controller = PrefabLevels(3);
    // The stored 2 differs from the expected 0, so this also shows that an untouched list does not
    // start from the stored index.
    Statistics::SetCurrentLevelIndex(2);
    Interface();
    Frames(1);
    OpenPanel();
    Tap(kConfirm);
    EXPECT_EQ(LevelInPlay(controller), "L0");
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
}

TEST_F(LevelOptionsTest, WithLevelScenesTheOptionListsScenePathsAndLoadsByPositionTheSeparateListStaysEmpty) {
    LevelManagerController& controller = SceneLevels();
    Interface();
    Frames(1);
    EXPECT_EQ(List(kDropDown).Options(), (Strings{"scenes/SceneLevel0.json", "scenes/SceneLevel1.json"}));
    EXPECT_TRUE(List(kLevelList).Options().empty());

    // The list has only two scenes, so a 5 that survives the tap means the button wrote no index.
    Statistics::SetCurrentLevelIndex(5);
    OpenPanel();
    // Taken before the tap, because the haptics are looked up by the frame they were played in.
    const auto frame = world.FrameCount();
    Tap(kLoadButton);
    EXPECT_EQ(haptics.InFrame(frame), std::vector<platform::HapticPreset>{platform::HapticPreset::LightImpact})
        << "the click feedback still plays";
    // A scene's level is looked for only after three frames, here as after the confirm below, so a
    // null here is not just a load still under way.
    Frames(3);
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 5);
    EXPECT_EQ(world.FindObjectOfType<Level>(), nullptr) << "nothing was loaded";

    Choose(kDropDown, 1);
    Tap(kConfirm);
    // The index is stored and the window closed right after the tap, before the frames that bring
    // in the level.
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 1);
    EXPECT_FALSE(Window()->IsShown());
    Frames(3);
    ASSERT_NE(controller.Current()->CurrentLevel(), nullptr);
    EXPECT_EQ(LevelInPlay(controller), "SceneLevel1");
    // Position 1 in the list is the scene with build index 2, so the two numbers must not be
    // swapped for each other.
    EXPECT_EQ(controller.Current()->CurrentLevel()->GetObject().GetScene().BuildIndex(), 2);
}

TEST_F(LevelOptionsTest, WithoutAControllerTheListsStayEmptyAndConfirmingOnlyStoresTheIndex) {
    // Any value but 0 would do. It shows that confirming writes the index even when no level can
    // be loaded.
    Statistics::SetCurrentLevelIndex(4);
    Interface();
    Frames(1);
    EXPECT_TRUE(List(kDropDown).Options().empty());
    EXPECT_TRUE(List(kLevelList).Options().empty());
    OpenPanel();
    Tap(kConfirm);
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
    EXPECT_FALSE(Window()->IsShown());
    EXPECT_EQ(world.FindObjectOfType<Level>(), nullptr);
}

}  // namespace level_options_test
