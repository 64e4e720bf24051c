// The show and hide protocol, run over both window bases: every case holds for CanvasGroupBased
// and for CanvasBasedWindow alike. What only one base does is in its own test file.

#include "ui/windows/CanvasBasedWindow.h"
#include "ui/windows/CanvasGroupBased.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "tests/ui/InFrame.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace window_base_test {

using platform::CanvasGroup;
using platform::World;
using Strings = std::vector<std::string>;

// Frames of 1/16 s add up exactly: a 0.5 s delay is 8 frames, a 0.25 s fade 4.
constexpr float kFrame = 1.0f / 16;

/// A CanvasGroupBased that passes its hook on.
class GroupProbe : public UI::CanvasGroupBased {
public:
    std::function<void(bool)> onEnableEnd;
    void OnEnableEnd(bool value) override {
        if (onEnableEnd) onEnableEnd(value);
    }
    static void Describe(platform::TypeBuilder<GroupProbe>& t) { t.Inherit<UI::CanvasGroupBased>(); }
};

}  // namespace window_base_test

CANDY_COMPONENT(window_base_test::GroupProbe)

namespace window_base_test {

using Note = std::function<void(const char* what, bool value)>;

// Each base: a window that starts hidden (transparent, taking no touches) with a show delay of
// 0.5 s, a fade-in of 0.25 s and a fade-out of 0.5 s; how it announces; what it says without parts.
struct GroupBased {
    using Window = GroupProbe;
    using Base = UI::CanvasGroupBased;
    static constexpr const char* kTemplate = R"({"name": "Window", "id": "w",
        "components": [
          {"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}},
          {"type": "GroupProbe", "fields": {"_canvasGroup": {"ref": "w"}, "_showDelay": 0.5,
                                            "_fadeInDuration": 0.25, "_fadeOutDuration": 0.5}}]})";
    /// OnEnableAll as "all", OnEnableInteractable as "touch", OnEnableEnd as "end".
    static std::vector<platform::ScopedConnection> Watch(Window& w, Note note) {
        w.onEnableEnd = [note](bool v) { note("end", v); };
        std::vector<platform::ScopedConnection> c;
        c.emplace_back(w.OnEnableAll.Subscribe([note](bool v) { note("all", v); }));
        c.emplace_back(w.OnEnableInteractable.Subscribe([note](bool v) { note("touch", v); }));
        return c;
    }
    static constexpr bool kAnnouncesTouches = true;
    static Strings MissingParts() { return {"Bare: CanvasGroupBased has no _canvasGroup"}; }
};

struct CanvasBased {
    using Window = UI::CanvasBasedWindow;
    using Base = UI::CanvasBasedWindow;
    static constexpr const char* kTemplate = R"({"name": "Window",
        "components": [
          {"type": "Canvas", "enabled": false},
          {"type": "CanvasGroup", "fields": {"_alpha": 0, "_interactable": false, "_blocksRaycasts": false}},
          {"type": "CanvasBasedWindow", "fields": {"_showDelay": 0.5, "_fadeInDuration": 0.25,
                                                   "_fadeOutDuration": 0.5}}]})";
    /// OnEnabled as "all".
    static std::vector<platform::ScopedConnection> Watch(Window& w, Note note) {
        std::vector<platform::ScopedConnection> c;
        c.emplace_back(w.OnEnabled.Subscribe([note](bool v) { note("all", v); }));
        return c;
    }
    static constexpr bool kAnnouncesTouches = false;
    static Strings MissingParts() {
        return {"Bare: CanvasBasedWindow has no canvas", "Bare: CanvasBasedWindow has no canvas group"};
    }
};

template <class Kind>
struct WindowBaseTest : ::testing::Test {
    World world;
    std::unique_ptr<platform::Template> tpl = platform::Template::Parse(Kind::kTemplate, "window.json");
    platform::SceneObject& object = tpl->Instantiate();
    typename Kind::Window& window = *object.GetComponent<typename Kind::Window>();
    CanvasGroup& group = *object.GetComponent<CanvasGroup>();
    /// Every announcement with the frame it came in: "frame what value".
    Strings events;
    std::vector<platform::ScopedConnection> watching = Kind::Watch(window, [this](const char* what, bool v) {
        events.push_back(fmt::format("{} {} {}", world.FrameCount(), what, v));
    });

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Act(std::function<void()> action) { testing_ui::InFrame(world, kFrame, std::move(action)); }
    bool TakesTouches() const { return group.Interactable() && group.BlocksRaycasts(); }
    void ShowNow() {
        window.Enable(true, 0, 0);
        events.clear();
    }
    /// `all` without the touch announcements when the base makes none.
    static Strings Announced(Strings all) {
        if (!Kind::kAnnouncesTouches)
            std::erase_if(all, [](const std::string& e) {
                return e.find(" touch ") != std::string::npos || e.find(" end ") != std::string::npos;
            });
        return all;
    }
};

struct KindNames {
    template <class Kind>
    static std::string GetName(int) {
        return std::is_same_v<Kind, GroupBased> ? "CanvasGroupBased" : "CanvasBasedWindow";
    }
};

using Kinds = ::testing::Types<GroupBased, CanvasBased>;
TYPED_TEST_SUITE(WindowBaseTest, Kinds, KindNames);

TYPED_TEST(WindowBaseTest, ShowWaitsItsDelayFadesInAndTakesTouchesOnlyAtTheEnd) {
    this->Act([&] { this->window.Enable(true); });  // frame 0
    this->Frames(7);
    EXPECT_FALSE(this->window.IsShown()) << "nothing changes during the delay";
    EXPECT_EQ(this->group.Alpha(), 0.0f);
    EXPECT_TRUE(this->events.empty());

    this->Frames(2);  // the delay ends in frame 8; the fade has advanced once by frame 9
    EXPECT_TRUE(this->window.IsShown());
    EXPECT_GT(this->group.Alpha(), 0.0f);
    EXPECT_LT(this->group.Alpha(), 1.0f);
    EXPECT_FALSE(this->TakesTouches()) << "no touches while fading in";

    this->Frames(2);
    EXPECT_FALSE(this->TakesTouches()) << "the fade-in ends in frame 12";
    this->Frames(1);
    EXPECT_EQ(this->group.Alpha(), 1.0f);
    EXPECT_TRUE(this->TakesTouches());
    EXPECT_EQ(this->events, this->Announced({"8 all true", "12 touch true", "12 end true"}));
}

TYPED_TEST(WindowBaseTest, HideFadesOutAtOnceAndKeepsTouchesUntilTheEnd) {
    this->ShowNow();
    this->Frames(3);
    this->Act([&] { this->window.Enable(false); });  // frame 3; the fade-out's 0.5 s end in frame 11
    EXPECT_FALSE(this->window.IsShown()) << "a hide never waits for the show delay";
    EXPECT_EQ(this->events, Strings{"3 all false"});
    this->Frames(7);
    EXPECT_GT(this->group.Alpha(), 0.0f);
    EXPECT_TRUE(this->TakesTouches()) << "still taking touches while fading out";
    this->Frames(1);
    EXPECT_EQ(this->group.Alpha(), 0.0f);
    EXPECT_FALSE(this->TakesTouches());
    EXPECT_EQ(this->events, this->Announced({"3 all false", "11 touch false", "11 end false"}));
}

TYPED_TEST(WindowBaseTest, ExplicitZerosActWithinTheCall) {
    this->window.Enable(true, 0, 0);
    EXPECT_TRUE(this->window.IsShown());
    EXPECT_EQ(this->group.Alpha(), 1.0f);
    EXPECT_TRUE(this->TakesTouches());
    EXPECT_EQ(this->events, this->Announced({"0 all true", "0 touch true", "0 end true"}));

    this->window.Enable(false);  // the configured 0.5 s fade-out
    EXPECT_FALSE(this->window.IsShown());
    EXPECT_EQ(this->group.Alpha(), 1.0f) << "fading, not cut";
    EXPECT_TRUE(this->TakesTouches());

    this->window.Enable(false, -1, 0);
    EXPECT_EQ(this->group.Alpha(), 0.0f) << "an explicit zero cuts";
    EXPECT_FALSE(this->TakesTouches());
}

TYPED_TEST(WindowBaseTest, HideDuringAPendingShowCancelsItOnlyWhenItFades) {
    struct Case {
        float fadeOut;
        bool shownAfterDelay;
    };
    for (const Case c : {Case{-1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.fadeOut);
        this->window.Enable(false, 0, 0);
        this->window.Enable(true);
        this->Frames(2);
        this->window.Enable(false, -1, c.fadeOut);
        EXPECT_FALSE(this->window.IsShown());
        this->Frames(20);  // well past the show delay and every fade
        EXPECT_EQ(this->window.IsShown(), c.shownAfterDelay);
        EXPECT_EQ(this->group.Alpha(), c.shownAfterDelay ? 1.0f : 0.0f);
        EXPECT_EQ(this->TakesTouches(), c.shownAfterDelay);
    }
}

TYPED_TEST(WindowBaseTest, OverlappingFadesLetTheLastToEndDecide) {
    this->ShowNow();
    this->Act([&] { this->window.Enable(false, 0, 1.0f); });  // ends in frame 16
    this->Frames(2);
    this->Act([&] { this->window.Enable(true, 0, 0.25f); });  // ends in frame 7, inside the fade-out
    this->Frames(4);
    EXPECT_TRUE(this->window.IsShown());
    EXPECT_TRUE(this->TakesTouches()) << "the show's touch switch replaced the hide's";
    this->Frames(12);
    EXPECT_EQ(this->group.Alpha(), 0.0f) << "the fade-out ended last";
    EXPECT_TRUE(this->TakesTouches());
}

TYPED_TEST(WindowBaseTest, ATouchSwitchDueWhileInactiveIsMadeWhenTheWindowIsActiveAgain) {
    this->Act([&] { this->window.Enable(true, 0, 0.25f); });
    this->Frames(4);
    ASSERT_TRUE(this->TakesTouches());
    this->Act([&] { this->window.Enable(false); });
    this->object.SetActive(false);  // stops the routine that would end the touches after the fade-out
    this->Frames(12);
    EXPECT_TRUE(this->TakesTouches());
    this->object.SetActive(true);
    EXPECT_FALSE(this->TakesTouches());
    this->Act([&] { this->window.Enable(true, 0, 0.25f); });
    this->object.SetActive(false);
    this->object.SetActive(true);
    EXPECT_TRUE(this->TakesTouches()) << "a show's switch comes due the same way";
}

TYPED_TEST(WindowBaseTest, AWindowWithoutItsPartsIsReportedAndStillRunsTheProtocol) {
    platform::CaptureLog log;
    auto& bare = this->world.CreateObject("Bare");
    auto* w = bare.template AddComponent<typename TypeParam::Base>();
    for (const std::string& line : TypeParam::MissingParts()) EXPECT_EQ(log.Count(line), 1) << line;
    w->Enable(true, 0, 0.5f);
    this->Frames(10);
    EXPECT_TRUE(w->IsShown());
    w->Enable(false, 0, 0.5f);
    this->Frames(10);
    EXPECT_FALSE(w->IsShown());
}

}  // namespace window_base_test
