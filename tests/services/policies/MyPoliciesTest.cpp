/*
 * Tests the consent step of the game: when it asks the player, when it counts as settled and what
 * it stores. Most tests build a scene from JSON, listen to the manager and then run the first
 * frame, in which it shows the popup, reports acceptance or leaves silently. While the popup is
 * open the step waits, and the accept button stores both answers, reports once and removes the
 * manager. Creation and first frame are kept apart so that a listener is in place before the
 * report. The last test opens the popup directly from its template, without a manager.
 */
#include "services/policies/MyPoliciesManager.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/RectTransform.h"
#include "platform/content/Assets.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "services/policies/MyPoliciesHandler.h"
#include "services/policies/MyPoliciesPopUp.h"
#include "services/policies/PolicyPages.h"
#include "services/settings/MyBuildSettings.h"

#include "tests/services/ServicesFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace my_policies_test {

using platform::Prefs;
using platform::Ref;
using platform::SceneObject;
using Quillmoor::Scripts::PolicesPopUp::MyPoliciesHandler;
using Quillmoor::Scripts::PolicesPopUp::MyPoliciesManager;
using Quillmoor::Scripts::PolicesPopUp::MyPoliciesPopUp;
using Quillmoor::Scripts::PolicesPopUp::PolicyPages;
using Quillmoor::Scripts::Settings::MyBuildSettings;

constexpr float kFrame = 1.0f / 60;

struct MyPoliciesTest : testing_services::ServicesFixture {
    MyPoliciesTest() : ServicesFixture(kFrame) {}

    /// A fresh game scene holding the services, the manager's fields given as JSON; the first
    /// frame is left to the test, so it can listen first.
    MyPoliciesManager& Create(const std::string& managerFields = "") {
        // The extra fields are joined in after the popup template with a leading comma, so callers
        // pass bare JSON members such as "android": false, without outer braces.
        MyPoliciesManager& manager = *CreateServices(
                                          R"({"name": "Services", "components": [{"type": "MyBuildSettings"},
                {"type": "MyPoliciesManager", "fields": {"policiesPopUpPrefab": {"template": "templates/MyPoliciesPopUp.json"})" +
                                          (managerFields.empty() ? "" : ", " + managerFields) + "}}]}")
                                          .GetComponent<MyPoliciesManager>();
        // Subscribed before any frame runs. A manager with settled consent reports in its first
        // frame, and a later listener would miss it.
        manager.OnPoliciesAccepted.Subscribe([this] { ++accepted; });
        return manager;
    }
    MyPoliciesPopUp* Popup() const { return world->FindObjectOfType<MyPoliciesPopUp>(true); }
    /// A finger tap on the centre of the element at `path`.
    void Tap(const std::string& path) {
        SceneObject* element = world->Find(path);
        // A failed assertion leaves only this helper. The calling test goes on and fails at its
        // own checks.
        ASSERT_NE(element, nullptr) << path;
        ServicesFixture::Tap(*element);
    }
    /// With an answer missing: the popup shows, waits, and the accept button settles it.
    void AskedThenAccepted();
    // Has to run before the services are created, so that they start with the replaced settings.
    void WriteSettings(const std::string& text) {
        assets.Write("Resources/Quillmoor.json", text);
        platform::SetAssetsDir(assets.Path());
    }

    testsupport::TempDir assets{"candy-policies"};
    // Counts the reports instead of noting just one, so a second report is noticed. Tests with
    // several rows set it back to 0.
    int accepted = 0;
};

const char* const kPopup = "Services/MyPoliciesPopUp";

TEST_F(MyPoliciesTest, WithAnAnswerMissingThePopupAsksAndAcceptingStoresBoth) {
    struct Case {
        const char* name;
        int privacy, terms;  // stored before; -1: none
    };
    // The last row stores an explicit 0 for the terms, which must lead to the popup just as a
    // missing answer does.
    for (const Case c : {Case{"only the privacy policy", 1, -1}, Case{"only the terms", -1, 1},
                         Case{"first launch", -1, -1}, Case{"terms stored as 0", 1, 0}}) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        accepted = 0;
        // A row value of -1 leaves the key out of the store, while 0 is really written.
        if (c.privacy >= 0) prefs.SetInt("PrivacyPolicyAccepted", c.privacy);
        if (c.terms >= 0) prefs.SetInt("TermOfServiceAccepted", c.terms);
        AskedThenAccepted();
    }
}

void MyPoliciesTest::AskedThenAccepted() {
    // The default of -1 keeps a missing key apart from a stored 0, so the later check can tell
    // that neither answer was touched.
    const int terms = prefs.GetInt("TermOfServiceAccepted", -1), privacy = prefs.GetInt("PrivacyPolicyAccepted", -1);
    Create();
    EXPECT_EQ(Popup(), nullptr) << "nothing before the first frame";
    Frames(1);
    ASSERT_NE(Popup(), nullptr);
    // A checked reference rather than a plain pointer, because the popup is destroyed further down
    // and the test has to ask whether it still exists.
    Ref<SceneObject> popup = &Popup()->GetObject();
    EXPECT_EQ(popup.Get(), world->Find(kPopup)) << "copied under the manager";
    EXPECT_TRUE(world->Find("Services/MyPoliciesPopUp/Content")->ActiveInHierarchy()) << "Init shows the content";
    // Half a second of frames without a tap: the popup must not settle by itself.
    Frames(30);
    EXPECT_TRUE(popup) << "it waits for the player";
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(prefs.GetInt("TermOfServiceAccepted", -1), terms) << "nothing stored while asking";
    EXPECT_EQ(prefs.GetInt("PrivacyPolicyAccepted", -1), privacy);
    EXPECT_FALSE(MyPoliciesManager::IsPoliciesAccepted());

    Tap(std::string(kPopup) + "/Content/AcceptButton");
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(prefs.GetInt("PrivacyPolicyAccepted"), 1);
    EXPECT_EQ(prefs.GetInt("TermOfServiceAccepted"), 1);
    EXPECT_TRUE(MyPoliciesManager::IsPoliciesAccepted());
    // The answers are in the store but not yet saved, so writing them out is left to someone else.
    EXPECT_TRUE(prefs.HasUnsavedChanges()) << "not flushed here";
    EXPECT_FALSE(popup);
    EXPECT_FALSE(services) << "the manager removes itself with the popup";
    EXPECT_EQ(MyPoliciesManager::Instance(), nullptr);
    // Two more frames show that the report is not repeated after the manager has gone.
    Frames(2);
    EXPECT_EQ(accepted, 1);
}

TEST_F(MyPoliciesTest, SettledConsentIsReportedWithoutAPopup) {
    struct Case {
        const char* name;
        bool storedBefore;
        const char* managerFields;
        const char* settings;  // nullptr: the shipped file
    };
    // The last two rows store nothing beforehand, yet both answers must end up as 1. The third
    // also shows that with android off the step is reported as accepted even when the build switch
    // is off.
    const Case cases[] = {
        {"accepted in an earlier launch", true, "", nullptr},
        {"android off", false, R"("android": false)", nullptr},
        {"android off skips the build switch", false, R"("android": false)", R"({"Policies": false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        accepted = 0;
        if (c.storedBefore) {
            MyPoliciesHandler::SetPrivacyPolicyAccepted(true);
            MyPoliciesHandler::SetTermsOfServiceAccepted(true);
        }
        if (c.settings) WriteSettings(c.settings);
        MyPoliciesManager& manager = Create(c.managerFields);
        // A value that differs from the expected 0, so the check below also fails if the listener
        // never runs.
        std::size_t childrenWhenReported = 99;
        // The children are counted during the report because the manager is gone once the frame
        // has ended.
        manager.OnPoliciesAccepted.Subscribe([&] { childrenWhenReported = manager.GetTransform().Children().size(); });
        Frames(1);
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(childrenWhenReported, 0u) << "no popup was made";
        EXPECT_EQ(prefs.GetInt(MyPoliciesHandler::PrivacyPolicyAcceptedWord), 1);
        EXPECT_EQ(prefs.GetInt(MyPoliciesHandler::TermsOfServiceAcceptedWord), 1);
        EXPECT_FALSE(services) << "gone in its first frame";
        // Goes back to the shipped settings, so a replaced file does not affect the next row.
        platform::SetAssetsDir({});
    }
}

TEST_F(MyPoliciesTest, TheDocumentButtonsOpenTheirPagesAndKeepThePopup) {
    struct Case {
        const char* button;
        const char* url;
    };
    const Case cases[] = {{"PrivacyPolicyButton", "https://example.com/privacy.html"},
                          {"TermsOfUseButton", "https://example.com/terms.html"}};
    Create(
        R"("privacyPolicyURL": "https://example.com/privacy.html", "termsOfServictyURL": "https://example.com/terms.html")");
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each row must see only the page opened by its own tap.
        device.ClearOpenedURLs();
        Tap(std::string(kPopup) + "/Content/" + c.button);
        EXPECT_EQ(device.OpenedURLs(), std::vector<std::string>{c.url});
        Frames(2);
        // Opening a document is not an answer: the popup and the manager stay, nothing is reported
        // and neither key is written.
        EXPECT_NE(Popup(), nullptr);
        EXPECT_TRUE(services);
        EXPECT_EQ(accepted, 0);
        EXPECT_FALSE(prefs.HasKey("PrivacyPolicyAccepted"));
        EXPECT_FALSE(prefs.HasKey("TermOfServiceAccepted"));
    }
}

TEST_F(MyPoliciesTest, ThePagesDefaultToTheBuildSettings) {
    // Created without extra fields, so the values below are the manager's own defaults.
    MyPoliciesManager& manager = Create();
    EXPECT_EQ(manager.privacyPolicyURL, PolicyPages::PrivacyPolicyURL);
    EXPECT_EQ(manager.termsOfServictyURL, PolicyPages::TermsOfUseURL);
    EXPECT_TRUE(manager.privacyPolicyURL.ends_with("/privacy-policy.html"));
    EXPECT_TRUE(manager.termsOfServictyURL.ends_with("/terms-of-use.html"));
    EXPECT_TRUE(manager.iOS);
    EXPECT_TRUE(manager.android);
    Frames(1);
    // The terms are tapped first, against the order of the previous test, so the list of opened
    // pages shows that each button has its own address.
    Tap(std::string(kPopup) + "/Content/TermsOfUseButton");
    Tap(std::string(kPopup) + "/Content/PrivacyPolicyButton");
    EXPECT_EQ(device.OpenedURLs(), (std::vector<std::string>{std::string(PolicyPages::TermsOfUseURL),
                                                             std::string(PolicyPages::PrivacyPolicyURL)}));
}

// Leaving silently differs from settled consent: the manager goes away too, but nobody is told and
// nothing is stored, so the answers remain missing.
TEST_F(MyPoliciesTest, WithTheFlagOffTheStepDisappearsSilently) {
    WriteSettings(R"({"Policies": false, "RateUs": true})");
    Create();
    Frames(1);
    EXPECT_FALSE(services);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(accepted, 0);
    EXPECT_FALSE(prefs.HasKey("PrivacyPolicyAccepted"));
    EXPECT_FALSE(prefs.HasKey("TermOfServiceAccepted"));
}

TEST_F(MyPoliciesTest, OnlyStoredOnesCountAsAccepted) {
    struct Case {
        int privacy, terms;
        bool accepted;
    };
    // Only an exact 1 counts. The rows with 2 would pass if the code merely asked for a value
    // other than 0.
    for (const Case c :
         {Case{1, 1, true}, Case{1, 0, false}, Case{0, 1, false}, Case{2, 1, false}, Case{1, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.privacy << " " << c.terms);
        prefs.SetInt("PrivacyPolicyAccepted", c.privacy);
        prefs.SetInt("TermOfServiceAccepted", c.terms);
        EXPECT_EQ(MyPoliciesManager::IsPoliciesAccepted(), c.accepted);
        EXPECT_EQ(MyPoliciesHandler::PrivacyPolicyAccepted(), c.privacy == 1);
        EXPECT_EQ(MyPoliciesHandler::TermsOfServiceAccepted(), c.terms == 1);
    }
    MyPoliciesHandler::SetTermsOfServiceAccepted(false);
    // Taking an answer back writes 0 and does not remove the key, otherwise the default of -1
    // would come back.
    EXPECT_EQ(prefs.GetInt("TermOfServiceAccepted", -1), 0);
}

TEST_F(MyPoliciesTest, ThePopupStartsHiddenSitsAboveTheScreensAndEveryButtonIsTappable) {
    // A new world holding just the popup, so nothing else can take the taps.
    world.emplace();
    SceneObject& root = platform::Assets::Template("templates/MyPoliciesPopUp.json").Instantiate();
    EXPECT_EQ(root.Name(), "MyPoliciesPopUp");
    ASSERT_NE(root.GetComponent<MyPoliciesPopUp>(), nullptr);
    SceneObject* content = root.Find("Content");
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->ActiveSelf()) << "Init is what shows it";
    auto* canvas = root.GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_GT(canvas->SortingOrder(), 0) << "the game screens sort at 0";

    bool acceptedByPopup = false;
    // Hands over the two page addresses and the action for acceptance. Until this call the content
    // stays hidden.
    root.GetComponent<MyPoliciesPopUp>()->Init("https://example.com/p", "https://example.com/t",
                                               [&] { acceptedByPopup = true; });
    EXPECT_TRUE(content->ActiveInHierarchy());
    world->Tick(kFrame);
    const platform::RectTransform::Rect screen{{0.0f, 0.0f}, {1080.0f, 1920.0f}};
    auto& events = platform::EventSystem::Of(*world);
    for (const char* name : {"AcceptButton", "PrivacyPolicyButton", "TermsOfUseButton"}) {
        SCOPED_TRACE(name);
        SceneObject* button = content->Find(name);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetComponent<MyButton>(), nullptr);
        ASSERT_NE(button->Find("Label"), nullptr);
        const auto rect = button->GetComponent<platform::RectTransform>()->ScreenRect();
        // With both corners on the screen the whole button is, as it is an upright rectangle.
        EXPECT_TRUE(screen.Contains(rect.min) && screen.Contains(rect.max));
        EXPECT_GE(rect.Size().y, 100.0f);
        // The button itself must be the target at its centre, so the label lying on it may not
        // catch the tap.
        EXPECT_EQ(events.PointerTarget(rect.Center()), button);
    }
    // This point near the corner lies outside the buttons, so the popup's root has to catch it.
    EXPECT_EQ(events.PointerTarget({20.0f, 20.0f}), &root) << "the popup keeps taps off the game below";
    const glm::vec2 accept =
        content->Find("AcceptButton")->GetComponent<platform::RectTransform>()->ScreenRect().Center();
    // Press and release are both given before the tick, so a tap within a single frame has to be
    // enough.
    platform::Input::PointerDown(0, accept);
    platform::Input::PointerUp(0, accept);
    world->Tick(kFrame);
    EXPECT_TRUE(acceptedByPopup);
}

}  // namespace my_policies_test
