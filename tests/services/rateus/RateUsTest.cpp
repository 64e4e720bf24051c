/*
 * Plays the rating popup from counted wins to its end: shown on the third win, rated by tapping a
 * star or closed, then shrunk away. The fixture builds the services from JSON, Start runs the
 * manager's first frame, Win reports a won level inside a frame, and Frames lets the animations
 * advance. Results are read from three places: the popup held by the manager, the stored
 * preferences and the URLs opened on the recording device. Start has to come before the wins,
 * since without a manager they are not counted. The final test instantiates the popup template on
 * its own to check its layout.
 */
#include "services/rateus/RateUsManager.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "services/rateus/RateUsHandler.h"
#include "services/rateus/RateUsPopUp.h"
#include "services/rateus/RateUsStarElement.h"
#include "services/settings/MyBuildSettings.h"

#include "tests/services/ServicesFixture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/InFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rate_us_test {

using platform::Prefs;
using platform::SceneObject;
using Quillmoor::Scripts::RateUsPopUp::RateUsHandler;
using Quillmoor::Scripts::RateUsPopUp::RateUsManager;
using Quillmoor::Scripts::RateUsPopUp::RateUsStarElement;
using Quillmoor::Scripts::Settings::MyBuildSettings;
using Popup = Quillmoor::Scripts::RateUsPopUp::RateUsPopUp;

// Frames of 1/16 s add up exactly: each 0.25 s scale animation is 4 frames.
constexpr float kFrame = 1.0f / 16;

// Both components sit on one object, so when the manager takes its object away the build settings
// go with it.
const char* const kServices = R"({"name": "Services", "components": [
    {"type": "MyBuildSettings"},
    {"type": "RateUsManager", "fields": {"rateUsPopUpPrefab": {"template": "templates/RateUsPopUp.json"}}}]})";

struct RateUsTest : testing_services::ServicesFixture {
    RateUsTest() : ServicesFixture(kFrame) {}

    /// A fresh game scene holding the services; runs the manager's first frame.
    void Start() {
        // Looked up before the first tick because a switched-off manager is still present here and
        // disappears during that tick. A failed ASSERT in a helper leaves only the helper, so the
        // test itself would continue.
        ASSERT_NE(CreateServices(kServices).GetComponent<RateUsManager>(), nullptr);
        world->Tick(kFrame);
    }
    RateUsManager* Manager() const { return RateUsManager::Instance(); }
    // Null without a manager as well as without a live popup, so tests can ask at any point.
    Popup* Current() const { return Manager() ? Manager()->currentPopUp.Get() : nullptr; }
    // Counts popups in the whole world, which also catches one that the manager no longer holds.
    int PopupCount() const { return static_cast<int>(world->FindObjectsOfType<Popup>(true).size()); }
    /// A level won, reported from inside a frame as the main controller does.
    void Win() {
        testing_ui::InFrame(*world, kFrame, [] { RateUsManager::IncreaseNumberOfSessions(); });
    }
    // Stars are numbered from 1 as on screen. at() throws for a number outside the list.
    SceneObject& Star(Popup& popup, int number) { return popup.starElements.at(number - 1)->GetObject(); }
    /// How many stars are lit, checking that the lit ones come first.
    int LitStars(Popup& popup) {
        int lit = 0;
        for (auto& element : popup.starElements) {
            const bool on = element->star->ActiveSelf();
            if (on) {
                // The address difference is the index of this star, and lit is the number of lit
                // stars before it; they match only without gaps. With stars 1 and 3 lit, the third
                // has index 2 while lit is 1, and the check fails.
                EXPECT_EQ(lit, &element - &popup.starElements[0]) << "lit stars come first";
                ++lit;
            }
        }
        return lit;
    }
    float ContentScale(Popup& popup) const { return popup.ContentTransform()->LocalScale().x; }

    const std::string storePage = "market://details?id=" + platform::ApplicationIdentifier();
};

TEST_F(RateUsTest, TheThirdAndSixthWinsShowThePopup) {
    Start();
    ASSERT_NE(Manager(), nullptr);
    for (const int win : {1, 2}) {
        Win();
        EXPECT_EQ(RateUsHandler::NumberOfSessions(), win);
        EXPECT_EQ(PopupCount(), 0);
    }
    Win();
    // The win that shows the popup also sets the counter back to 0, which starts the next round of
    // three.
    EXPECT_EQ(RateUsHandler::NumberOfSessions(), 0);
    ASSERT_NE(Current(), nullptr);
    Popup& popup = *Current();
    EXPECT_EQ(popup.GetTransform().Parent(), &Manager()->GetTransform());
    // The popup appears at scale 0 in the frame of the win; growing starts with the frames after
    // it.
    EXPECT_EQ(ContentScale(popup), 0.0f);
    Frames(2);
    // Two of the four frames have passed. Only "between 0 and 1" is checked, so the test does not
    // depend on the curve of the animation.
    EXPECT_GT(ContentScale(popup), 0.0f);
    EXPECT_LT(ContentScale(popup), 1.0f);
    Frames(2);
    EXPECT_EQ(popup.ContentTransform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(LitStars(popup), 0);

    // Closing shrinks it away; nothing is rated.
    Tap(popup.closeButton->GetObject());
    Frames(2);
    // The popup stays alive while it shrinks, so the reference can still be used for the scale
    // check below.
    ASSERT_NE(Current(), nullptr);
    EXPECT_LT(ContentScale(popup), 1.0f);
    Frames(2);
    // The popup is destroyed by now, so the local reference must not be touched from here on.
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_TRUE(device.OpenedURLs().empty());
    EXPECT_FALSE(RateUsHandler::NeverShowPopup());

    // The labels count wins over the whole test; the stored counter goes through 1 and 2 again.
    for (const int win : {4, 5}) {
        SCOPED_TRACE(win);
        Win();
        EXPECT_EQ(PopupCount(), 0);
    }
    Win();
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_EQ(RateUsHandler::NumberOfSessions(), 0);
}

TEST_F(RateUsTest, TheTappedStarAndThoseBeforeItLightAndFourOrFiveOpensTheStore) {
    for (int tapped = 1; tapped <= 5; ++tapped) {
        SCOPED_TRACE(tapped);
        // Each round needs empty preferences. Otherwise the flag stored by the four-star round
        // would keep the popup from appearing in the five-star round.
        prefs.DeleteAll();
        device.ClearOpenedURLs();
        Start();
        for (int i = 0; i < 3; ++i) Win();
        Frames(4);
        ASSERT_NE(Current(), nullptr);
        Popup& popup = *Current();
        int high = 0, low = 0, closed = 0;
        // Subscribed before the tap, because the rating is reported during it. The counters are
        // local to the round and captured by reference.
        popup.OnRatedHigh.Subscribe([&] { ++high; });
        popup.OnRatedNotHigh.Subscribe([&] { ++low; });
        popup.OnClosed.Subscribe([&] { ++closed; });

        Tap(Star(popup, tapped));
        const bool ratedHigh = tapped >= 4;
        EXPECT_EQ(LitStars(popup), tapped);
        EXPECT_EQ(high, ratedHigh ? 1 : 0);
        EXPECT_EQ(low, ratedHigh ? 0 : 1);
        // Rating does not raise OnClosed at the moment of the tap; this is read before the
        // shrinking frames run.
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(device.OpenedURLs(), ratedHigh ? std::vector<std::string>{storePage} : std::vector<std::string>{});
        EXPECT_EQ(RateUsHandler::NeverShowPopup(), ratedHigh);
        // The fallback of -1 tells a key that was never written from one that holds 0.
        EXPECT_EQ(prefs.GetInt("NeverShowPopup", -1), ratedHigh ? 1 : -1) << "a low rating stores nothing";
        Frames(4);
        EXPECT_EQ(PopupCount(), 0) << "either way the popup shrinks away and goes";

        // The counter keeps cycling; the popup returns only after a low rating.
        for (int i = 0; i < 3; ++i) Win();
        // Three more wins bring the counter round to 0 even when the popup is suppressed, so the
        // popup count below is what tells the two outcomes apart.
        EXPECT_EQ(RateUsHandler::NumberOfSessions(), 0);
        EXPECT_EQ(PopupCount(), ratedHigh ? 0 : 1);
        EXPECT_EQ(device.OpenedURLs().size(), ratedHigh ? 1u : 0u);
    }
}

TEST_F(RateUsTest, OnlyTheFirstTapOnAStarCounts) {
    Start();
    for (int i = 0; i < 3; ++i) Win();
    Frames(4);
    Popup& popup = *Current();
    int high = 0, low = 0, fifthSelected = 0;
    popup.OnRatedHigh.Subscribe([&] { ++high; });
    popup.OnRatedNotHigh.Subscribe([&] { ++low; });
    // Index 4 is the fifth star. This counter shows that the second tap really landed, so the
    // unchanged rating comes from the popup ignoring it and not from a missed tap.
    popup.starElements[4]->OnSelected.Subscribe([&](RateUsStarElement*) { ++fifthSelected; });

    Tap(Star(popup, 2));
    // Follows at once, while the popup is still there to receive it.
    Tap(Star(popup, 5));
    EXPECT_EQ(fifthSelected, 1) << "the second tap reached its star";
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 0);
    // The second tap must not light more stars either: two stay lit, not five.
    EXPECT_EQ(LitStars(popup), 2);
    EXPECT_TRUE(device.OpenedURLs().empty());
    EXPECT_FALSE(RateUsHandler::NeverShowPopup());
}

TEST_F(RateUsTest, WithTheFlagOffTheManagerGoesAndNothingIsCounted) {
    testsupport::TempDir assets("candy-rateus");
    assets.Write("Resources/Quillmoor.json", R"({"Policies": true, "RateUs": false})");
    // Has to be set before Start, which creates the services and runs the frame in which the
    // manager acts on the flag.
    platform::SetAssetsDir(assets.Path());
    Start();
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_FALSE(RateUsManager::IsInitialized());
    EXPECT_FALSE(services) << "the manager's whole object goes";
    for (int i = 0; i < 3; ++i) Win();
    // Asks for the key itself, since a count of 0 would not show whether something had been
    // written.
    EXPECT_FALSE(prefs.HasKey("NumberOfSessions"));
    EXPECT_EQ(PopupCount(), 0);
}

TEST_F(RateUsTest, OnlyAStoredOneMeansNeverShow) {
    struct Case {
        int stored;
        bool neverShow;
    };
    // Only exactly 1 counts as true; 2 and -1 do not, although both are non-zero. No manager has
    // been started at this point, so the static question has to work without an instance.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        prefs.SetInt("NeverShowPopup", c.stored);
        EXPECT_EQ(RateUsHandler::NeverShowPopup(), c.neverShow);
        EXPECT_EQ(RateUsManager::NeverShowPopup(), c.neverShow);
    }
    prefs.SetInt("NeverShowPopup", 2);
    Start();
    for (int i = 0; i < 3; ++i) Win();
    EXPECT_EQ(PopupCount(), 1) << "2 counts as false";
}

TEST_F(RateUsTest, TheHandlerWritesWithoutFlushing) {
    testsupport::TempDir data("candy-rateus-prefs");
    {
        Prefs file(data / "prefs.sqlite3");
        // The handler writes to whatever preferences are current, so a file-backed store takes the
        // place of the fixture's own for this block.
        Prefs::SetCurrent(&file);
        RateUsHandler::SetNumberOfSessions(2);
        RateUsHandler::SetNeverShowPopup(true);
        // Both values can be read back below although they are still unsaved; saving is left to
        // someone else.
        EXPECT_TRUE(file.HasUnsavedChanges());
        EXPECT_EQ(file.GetInt("NumberOfSessions"), 2);
        EXPECT_EQ(file.GetInt("NeverShowPopup"), 1);
        RateUsHandler::SetNeverShowPopup(false);
        // Setting the flag to false stores a 0 and does not remove the key, in which case -1 would
        // come back.
        EXPECT_EQ(file.GetInt("NeverShowPopup", -1), 0);
        // Must happen before the block ends, or the current preferences would point at a destroyed
        // object.
        Prefs::SetCurrent(&prefs);
    }
}

TEST_F(RateUsTest, ThePopupSitsAboveTheScreensWithEveryStarAndTheCloseButtonTappable) {
    // Starts an empty world without services, so the popup comes straight from its template and no
    // manager is involved.
    world.emplace();
    SceneObject& root = platform::Assets::Template("templates/RateUsPopUp.json").Instantiate();
    world->Tick(kFrame);
    Popup* popup = root.GetComponent<Popup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(root.Name(), "RateUsPopUp");
    auto* canvas = root.GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_EQ(canvas->RenderMode(), platform::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_GT(canvas->SortingOrder(), 0) << "the game screens sort at 0";
    EXPECT_EQ(popup->content->Name(), "Content");
    EXPECT_EQ(popup->content.Get(), root.Find("Content"));
    EXPECT_EQ(popup->closeButton->Name(), "CloseButton");
    ASSERT_EQ(popup->starElements.size(), 5u);

    // Gathers the close button and the five stars, six elements that go through the same checks
    // below.
    std::vector<SceneObject*> tappable{&popup->closeButton->GetObject()};
    for (int i = 0; i < 5; ++i) {
        auto& star = *popup->starElements[static_cast<std::size_t>(i)];
        EXPECT_EQ(star.Name(), "Star" + std::to_string(i + 1));
        ASSERT_TRUE(star.star);
        EXPECT_EQ(star.star->Name(), "Star");
        EXPECT_FALSE(star.star->ActiveSelf()) << "stars start out";
        tappable.push_back(&star.GetObject());
    }
    const platform::RectTransform::Rect screen{{0.0f, 0.0f}, {1080.0f, 1920.0f}};
    auto& events = platform::EventSystem::Of(*world);
    for (SceneObject* element : tappable) {
        SCOPED_TRACE(element->Path());
        const auto rect = element->GetComponent<platform::RectTransform>()->ScreenRect();
        // With both opposite corners on the 1080 x 1920 screen, the whole rectangle is on it.
        EXPECT_TRUE(screen.Contains(rect.min) && screen.Contains(rect.max));
        EXPECT_GE(rect.Size().x, 100.0f);
        // The hit test at the centre must return the element itself, so nothing drawn over it may
        // take the tap.
        EXPECT_EQ(events.PointerTarget(rect.Center()), element);
    }
    EXPECT_EQ(events.PointerTarget({20.0f, 20.0f}), &root) << "the popup keeps taps off the game below";
}

}  // namespace rate_us_test
