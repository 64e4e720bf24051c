// The FPS counter and its panel option: toggling shows and hides the overlay, stores the choice
// and relabels the button; the counter starts shown whatever was stored.

#include "tests/devpanel/DevPanelFixture.h"

#include "devpanel/FpsCounterDevOption.h"
#include "devpanel/FpsOverlay.h"
#include "platform/canvas/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace fps_counter_test {

using namespace testing_devpanel;

struct FpsCounterTest : DevPanelFixture {
    std::string Label() const { return Find(kFpsText).GetComponent<platform::Text>()->GetText(); }
    // Reads only the overlay's own active flag, not that of its parents.
    bool OverlayShown() const { return Find("FpsCounter/FpsOverlay").ActiveSelf(); }
};

TEST_F(FpsCounterTest, TogglingTwiceReturnsOverlayAndTextAndLeaves1Stored) {
    Counter();
    Interface();
    Frames(1);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Label(), "Hide FPS counter");
    EXPECT_FALSE(prefs.HasKey("showFpsCounterKey"));
    OpenPanel();
    struct Step {
        bool shown;
        const char* label;
        int stored;
    };
    // The steps build on each other: the first tap hides the shown overlay and stores 0, the
    // second shows it again and stores 1.
    const Step steps[] = {{false, "Show FPS counter", 0}, {true, "Hide FPS counter", 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        Tap(kFpsSwitch);
        EXPECT_EQ(OverlayShown(), s.shown);
        EXPECT_EQ(world.FindObjectOfType<FpsCounter>()->IsShow(), s.shown);
        EXPECT_EQ(Label(), s.label);
        // The fallback of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(prefs.GetInt("showFpsCounterKey", -1), s.stored);
        EXPECT_TRUE(Window()->IsShown()) << "the FPS option never closes the window";
    }
}

TEST_F(FpsCounterTest, WithoutACounterTheOptionOffersToShowAndDoesNothing) {
    Interface();
    Frames(1);
    EXPECT_EQ(Label(), "Show FPS counter");
    OpenPanel();
    Tap(kFpsSwitch);
    EXPECT_EQ(Label(), "Show FPS counter");
    // With no counter to toggle, the tap must not store a choice either.
    EXPECT_FALSE(prefs.HasKey("showFpsCounterKey"));
}

TEST_F(FpsCounterTest, TheCounterStartsShownWhateverWasStoredAndStoresEachChoice) {
    prefs.SetInt("showFpsCounterKey", 0);
    FpsCounter& counter = Counter();
    EXPECT_TRUE(counter.IsShow());
    EXPECT_TRUE(OverlayShown());
    // The repeated false checks that setting the same value again keeps the overlay hidden and 0
    // stored; it must not act as a toggle.
    for (const bool value : {false, false, true}) {
        counter.SetActiveFpsCounter(value);
        EXPECT_EQ(prefs.GetInt("showFpsCounterKey", -1), value ? 1 : 0);
        EXPECT_EQ(counter.IsShow(), value);
        EXPECT_EQ(OverlayShown(), value);
    }
}

TEST_F(FpsCounterTest, TheOverlayShowsTheFrameRateOfItsLastInterval) {
    Counter();
    auto& text = *Find("FpsCounter/FpsOverlay/FpsText").GetComponent<platform::Text>();
    // Twelve ticks of 0.05 s make 0.6 s at 1 / 0.05 = 20 frames a second.
    for (int i = 0; i < 12; ++i) world.Tick(0.05f);
    EXPECT_EQ(text.GetText(), "FPS 20");
    // Sixty ticks of 0.02 s make 1.2 s at 1 / 0.02 = 50 frames a second. An average that still
    // included the earlier slow frames would come out below 50.
    for (int i = 0; i < 60; ++i) world.Tick(0.02f);
    EXPECT_EQ(text.GetText(), "FPS 50");
    EXPECT_NEAR(Find("FpsCounter/FpsOverlay").GetComponent<FpsOverlay>()->Fps(), 50.0f, 0.01f);
}

}  // namespace fps_counter_test
