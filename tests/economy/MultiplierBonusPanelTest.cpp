/*
 * Swings a pointer back and forth over a travel cut into valued ranges, and checks the values
 * announced on the way and the one announced on a stop. Make builds the panel from JSON and
 * subscribes before any tick, because the first frame places the pointer and already reports a
 * range. Frames then advances the sweep, and the tests read the needle's angle or the slider's
 * local x. The layout tests at the end tick nothing: they call the range methods directly on a
 * fresh panel and compare the ends of the ranges.
 */
#include "economy/MultiplierBonusPanel.h"

#include "economy/MultipierBonusData.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace multiplier_bonus_panel_test {

using MoveType = MultiplierBonusPanel::MoveType;

// Frames of 1/16 s; a sweep of one second is 16 frames.
constexpr float kFrame = 1.0f / 16;

// The scale of the examples: two outer ranges worth 2 around a middle one worth 5.
constexpr const char* kRanges = R"([{"multiplyScoreValue": 2, "minMaxOffset": [-90, -30]},
                                    {"multiplyScoreValue": 5, "minMaxOffset": [-30, 30]},
                                    {"multiplyScoreValue": 2, "minMaxOffset": [30, 90]}])";

// The two raw pointers refer to objects inside the instantiated panel, so they dangle after
// DestroyNow until the next Make sets them again. Make does not clear changes and finals; a test
// that builds several panels has to do that itself.
struct MultiplierBonusPanelTest : ::testing::Test {
    platform::World world;
    std::unique_ptr<platform::Template> tpl;
    MultiplierBonusPanel* panel = nullptr;
    platform::Transform* pointer = nullptr;
    std::vector<float> changes;
    std::vector<float> finals;

    /// A panel over `travel` with `ranges` (JSON) and extra fields; it starts with the first frame.
    void Make(const std::string& travel = "[-90, 90]", const std::string& ranges = kRanges,
              const std::string& extra = "") {
        // Doubled braces come out as single ones. The extra text lands right after the list of
        // ranges, so it must start with a comma or be empty. The pointer's y and z of 4 and 2 are
        // non-zero so that a test can tell whether a move keeps them.
        tpl = platform::Template::Parse(fmt::format(R"({{"name": "Panel",
                "components": [{{"type": "MultiplierBonusPanel", "fields": {{"moveRangePointer": {},
                  "pointer": {{"ref": "pointer"}}, "_multiplierBonusDatas": {}{}}}}}],
                "children": [{{"name": "Pointer", "id": "pointer", "position": [0, 4, 2]}}]}})",
                                                    travel, ranges, extra),
                                        "panel.json");
        auto& root = tpl->Instantiate();
        panel = root.GetComponent<MultiplierBonusPanel>();
        pointer = &root.Find("Pointer")->GetTransform();
        // Subscribing here, before the first tick, is what lets changes hold the range reported at
        // the start.
        panel->OnChangeMultiplyValue.Subscribe([this](float v) { changes.push_back(v); });
        panel->OnGetFinalMultiplyValue.Subscribe([this](float v) { finals.push_back(v); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    /// The needle's angle in (-180, 180].
    float Angle() const {
        const float z = pointer->LocalEulerAngles().z;
        // An angle of 270 becomes -90, while exactly 180 stays 180.
        return z > 180.0f ? z - 360.0f : z;
    }
    glm::vec2 Range(int i) const { return panel->MultiplierBonusDatas()[static_cast<std::size_t>(i)].MinMaxOffset(); }
};

TEST_F(MultiplierBonusPanelTest, TheNeedleReportsEachRangeItPassesThroughTheTop) {
    Make();
    Frames(1);  // starts at the min end and reports it at once
    EXPECT_NEAR(Angle(), -90.0f, 1e-3f);
    EXPECT_EQ(changes, std::vector<float>{2});
    // Eight frames of 1/16 s are half of a one-second sweep, so the needle has turned 90 of its
    // 180 degrees, from -90 to 0.
    Frames(8);  // half a sweep: straight up
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
    Frames(8);
    EXPECT_NEAR(Angle(), 90.0f, 1e-3f);
    Frames(16 + 8);  // back down to the min end and up again to the top
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
    // Out: 2, 5, 2. Back down: 5, 2. Up again: 5. Turning round at an end adds nothing, because
    // the needle is still in the range it had already reported.
    EXPECT_EQ(changes, (std::vector<float>{2, 5, 2, 5, 2, 5}));
}

TEST_F(MultiplierBonusPanelTest, StoppingFreezesTheNeedleAndReportsTheRangeItIsIn) {
    struct Case {
        int frames;
        float angle;
        float final;
    };
    // With a sweep of 1.8 s the needle turns 100 degrees a second: 10 degrees a frame of 0.1 s.
    for (const Case c : {Case{10, 10.0f, 5}, Case{14, 50.0f, 2}, Case{22, 50.0f, 2}, Case{3, -60.0f, 2}}) {
        SCOPED_TRACE(c.frames);
        changes.clear();
        finals.clear();
        Make("[-90, 90]", kRanges, R"(, "moveDuration": 1.8)");
        world.Tick(0.1f);  // the start
        for (int i = 0; i < c.frames; ++i) world.Tick(0.1f);
        ASSERT_NEAR(Angle(), c.angle, 1e-2f);
        panel->StopMovePointer();
        EXPECT_EQ(finals, std::vector<float>{c.final});
        // The count is taken after the stop, since stopping may itself announce a range. Ten more
        // frames must then add nothing.
        const auto reported = changes.size();
        for (int i = 0; i < 10; ++i) world.Tick(0.1f);
        EXPECT_NEAR(Angle(), c.angle, 1e-2f) << "the swing is killed where it stands";
        EXPECT_EQ(changes.size(), reported) << "the range check is stopped";
        // The old panel has to go before the next case, or its own ticks would keep adding to the
        // shared vectors.
        world.DestroyNow(panel->GetObject());
    }
}

TEST_F(MultiplierBonusPanelTest, EachSweepPassesThroughTheWholeScaleWhateverTheTravel) {
    struct Case {
        const char* what;
        float min;
        float max;
        MoveType type;
        bool inverse;
    };
    // The wide travels matter because a turn can also go the short way round. From -120 to 120 the
    // sweep is 240 degrees through the top, while the short way is 120 degrees through the bottom;
    // the quarter positions below tell them apart.
    const Case cases[] = {
        {"a needle over less than half a turn", -45, 45, MoveType::LocalRotate, false},
        {"a needle over half a turn round the top", -90, 90, MoveType::LocalRotate, false},
        {"a needle over half a turn off the top", -60, 120, MoveType::LocalRotate, false},
        {"the same, swept from the max end", -60, 120, MoveType::LocalRotate, true},
        {"a needle over two thirds of a turn", -120, 120, MoveType::LocalRotate, false},
        {"a needle over nearly a whole turn", -170, 170, MoveType::LocalRotate, false},
        {"a slider across zero", -200, 200, MoveType::LocalMove, false},
        {"a slider on one side of zero", 50, 450, MoveType::LocalMove, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changes.clear();
        // Three equal ranges along the travel, worth 1, 2 and 3 from the min end.
        const float third = (c.max - c.min) / 3;
        Make(fmt::format("[{}, {}]", c.min, c.max),
             fmt::format(R"([{{"multiplyScoreValue": 1, "minMaxOffset": [{}, {}]}},
                             {{"multiplyScoreValue": 2, "minMaxOffset": [{}, {}]}},
                             {{"multiplyScoreValue": 3, "minMaxOffset": [{}, {}]}}])",
                         c.min, c.min + third, c.min + third, c.min + 2 * third, c.min + 2 * third, c.max),
             fmt::format(R"(, "moveType": {}, "isInverseMove": {})", static_cast<int>(c.type), c.inverse));
        // Only a needle honours isInverseMove, so a slider is expected to start at its min end
        // whatever the flag says.
        const bool fromMax = c.inverse && c.type == MoveType::LocalRotate;
        const float from = fromMax ? c.max : c.min;
        const float to = fromMax ? c.min : c.max;
        auto position = [&] { return c.type == MoveType::LocalMove ? pointer->LocalPosition().x : Angle(); };
        Frames(1);
        EXPECT_NEAR(position(), from, 1e-2f);
        for (int quarter = 1; quarter <= 4; ++quarter) {
            Frames(4);
            // For the travel from -60 to 120 each quarter is 45 degrees, so the needle should
            // stand at -15, 30, 75 and 120.
            EXPECT_NEAR(position(), from + (to - from) * static_cast<float>(quarter) / 4, 1e-2f) << quarter << "/4 out";
        }
        Frames(8);
        EXPECT_NEAR(position(), (from + to) / 2, 1e-2f) << "half way back";
        Frames(8);
        EXPECT_NEAR(position(), from, 1e-2f);
        // The range at the far end appears once, as the pointer turns round inside it; the others
        // on the path are entered once out and once back.
        EXPECT_EQ(changes, fromMax ? (std::vector<float>{3, 2, 1, 2, 3}) : (std::vector<float>{1, 2, 3, 2, 1}));
        world.DestroyNow(panel->GetObject());
    }
}

TEST_F(MultiplierBonusPanelTest, StoppingJustAfterAPointerCrossedIntoARangeReportsThatRange) {
    struct Case {
        MoveType type;
        int frames;
        float position;
        float final;
    };
    // 10 units a frame of 0.1 s; the middle range runs from -25 to 25, so each of these frames is
    // the first one past a boundary: the range check of that frame still saw the range before.
    const Case cases[] = {
        {MoveType::LocalRotate, 7, -20, 5},   // up across -25
        {MoveType::LocalRotate, 12, 30, 2},   // up across 25
        {MoveType::LocalRotate, 25, 20, 5},   // back down across 25
        {MoveType::LocalRotate, 30, -30, 2},  // back down across -25
        {MoveType::LocalMove, 7, -20, 5},    {MoveType::LocalMove, 25, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} after {} frames", c.type == MoveType::LocalMove ? "slider" : "needle", c.frames));
        changes.clear();
        finals.clear();
        Make("[-90, 90]", R"([{"multiplyScoreValue": 2, "minMaxOffset": [-90, -25]},
                              {"multiplyScoreValue": 5, "minMaxOffset": [-25, 25]},
                              {"multiplyScoreValue": 2, "minMaxOffset": [25, 90]}])",
             fmt::format(R"(, "moveDuration": 1.8, "moveType": {})", static_cast<int>(c.type)));
        world.Tick(0.1f);  // the start
        for (int i = 0; i < c.frames; ++i) world.Tick(0.1f);
        const float at = c.type == MoveType::LocalMove ? pointer->LocalPosition().x : Angle();
        ASSERT_NEAR(at, c.position, 1e-2f);
        // In the first case the last check saw the pointer at -30, in a range worth 2, but it now
        // stands at -20. Stopping therefore has to look at the position again before it reports,
        // or the final value would be 2 instead of 5.
        panel->StopMovePointer();
        EXPECT_EQ(finals, std::vector<float>{c.final});
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), c.final) << "the range stopped in is announced as entered";
        // The current value must agree with both events, so code that reads it after a stop gets
        // the same number as the listeners.
        EXPECT_EQ(panel->CurrentMultiplyValue(), c.final);
        world.DestroyNow(panel->GetObject());
    }
}

TEST_F(MultiplierBonusPanelTest, InverseMoveStartsTheNeedleAtTheMaxEnd) {
    // The outer ranges have different values here, 1 and 3. With equal ones the order 3, 5, 1
    // could not be told from a sweep that starts at the min end.
    Make("[-90, 90]", R"([{"multiplyScoreValue": 1, "minMaxOffset": [-90, -30]},
                          {"multiplyScoreValue": 5, "minMaxOffset": [-30, 30]},
                          {"multiplyScoreValue": 3, "minMaxOffset": [30, 90]}])",
         R"(, "isInverseMove": true)");
    Frames(1);
    EXPECT_NEAR(Angle(), 90.0f, 1e-3f);
    Frames(4);
    // Four frames are a quarter of the sweep, so the needle has come 45 of the 180 degrees down
    // from 90.
    EXPECT_NEAR(Angle(), 45.0f, 1e-3f);
    Frames(12);
    EXPECT_NEAR(Angle(), -90.0f, 1e-3f);
    EXPECT_EQ(changes, (std::vector<float>{3, 5, 1}));
}

TEST_F(MultiplierBonusPanelTest, TheSliderMovesAlongLocalXAndIgnoresInverseMove) {
    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse);
        changes.clear();
        Make("[-200, 200]", R"([{"multiplyScoreValue": 1, "minMaxOffset": [-200, 0]},
                                {"multiplyScoreValue": 4, "minMaxOffset": [0, 200]}])",
             fmt::format(R"(, "moveType": "LocalMove", "isInverseMove": {})", inverse));
        Frames(1);
        EXPECT_EQ(pointer->LocalPosition(), glm::vec3(-200, 4, 2)) << "x set to the min end, y and z kept";
        // The travel is 400 units in 16 frames, or 25 a frame: four frames bring the marker from
        // -200 to -100.
        Frames(4);
        EXPECT_NEAR(pointer->LocalPosition().x, -100.0f, 1e-3f);
        Frames(12);
        EXPECT_NEAR(pointer->LocalPosition().x, 200.0f, 1e-3f);
        EXPECT_FLOAT_EQ(pointer->LocalPosition().y, 4.0f);
        Frames(16);
        EXPECT_NEAR(pointer->LocalPosition().x, -200.0f, 1e-3f);
        // On the way back the marker sits exactly on the shared end 0: the first range is entered
        // there, then the second, which stays current until the marker leaves it.
        EXPECT_EQ(changes, (std::vector<float>{1, 4, 1, 4, 1}));
        world.DestroyNow(panel->GetObject());
    }
}

TEST_F(MultiplierBonusPanelTest, TheCurveEasesEachSweep) {
    Make();
    // Slow at both ends: a quarter of the time covers less than a quarter of the way.
    panel->moveCurve = platform::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    Frames(1 + 4);
    // An even sweep would stand at -45 after a quarter of the time. The margin of 10 degrees makes
    // sure that the curve, and not rounding, holds the needle back.
    EXPECT_LT(Angle(), -45.0f - 10.0f);
    Frames(4);
    EXPECT_NEAR(Angle(), 0.0f, 1e-2f);
    // Eight frames finish the way up to 90 and four begin the return, where an even sweep would
    // already be down at 45. Easing is applied to each sweep afresh.
    Frames(8 + 4);  // a quarter of the way back
    EXPECT_GT(Angle(), 45.0f + 10.0f);
}

TEST_F(MultiplierBonusPanelTest, OnASharedEndBothRangesAreReportedAndTheLaterStays) {
    Make();
    Frames(1);
    // The sweep is stopped so that the test can place the needle by hand. The first range, worth
    // 2, is the current one from here on.
    panel->StopMovePointer();
    changes.clear();
    pointer->SetLocalEulerAngles({0, 0, 60});
    panel->CheckCurrentMultiply();
    pointer->SetLocalEulerAngles({0, 0, -30});
    panel->CheckCurrentMultiply();
    // At 60 the third range reports 2 although the current value was already 2, so ranges are
    // compared and not their values. At -30 the first range reports 2, then the second reports 5
    // and stays current.
    EXPECT_EQ(changes, (std::vector<float>{2, 2, 5}));
    pointer->SetLocalEulerAngles({0, 0, 10});
    panel->CheckCurrentMultiply();
    EXPECT_EQ(changes.size(), 3u) << "already in the middle range";
    pointer->SetLocalEulerAngles({0, 0, 150});  // in no range: the last one entered stays
    panel->CheckCurrentMultiply();
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(panel->CurrentMultiplyValue(), 5.0f);
    pointer->SetLocalEulerAngles({0, 0, 270});  // reads as -90
    panel->CheckCurrentMultiply();
    // The outer end belongs to the first range, so -90 enters it and reports 2.
    EXPECT_EQ(changes.back(), 2.0f);
}

TEST_F(MultiplierBonusPanelTest, AnUnknownMoveTypeIsAnOutOfRangeError) {
    // A file cannot give one: the value names no move type.
    EXPECT_THROW(Make("[-90, 90]", kRanges, R"(, "moveType": 7)"), platform::AssetError);

    platform::CaptureLog log;
    Make();
    // The cast gets past the check made on file data and puts the bad value directly into the live
    // panel.
    panel->moveType = static_cast<MultiplierBonusPanel::MoveType>(7);
    Frames(3);
    // Three frames give one message, so the failed start is not tried again on each frame. Called
    // directly, the same methods let the exception through to the caller.
    EXPECT_EQ(log.Count("Panel: MultiplierBonusPanel: unknown move type 7"), 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_THROW(panel->StartMovePointer(), std::out_of_range);
    EXPECT_THROW(panel->CheckCurrentMultiply(), std::out_of_range);
}

// Layout ------------------------------------------------------------------------------------

TEST_F(MultiplierBonusPanelTest, AverageValuesCutsTheTravelIntoContiguousRanges) {
    struct Case {
        const char* travel;
        int count;
        std::vector<glm::vec2> ranges;
    };
    const Case cases[] = {
        {"[-90, 90]", 4, {{-90, -45}, {-45, 0}, {0, 45}, {45, 90}}},
        {"[-90, 90]", 1, {{-90, 90}}},
        // On one side of zero the step is too long and the last ranges are squeezed at the max end.
        {"[10, 50]", 3, {{10, 30}, {30, 50}, {50, 50}}},
        {"[-90, 90]", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} in {}", c.travel, c.count));
        std::string ranges = "[";
        // The entries carry a value and no ends, so the ends checked below must come from
        // AverageValues. A count of 0 builds an empty list, which has to stay empty.
        for (int i = 0; i < c.count; ++i) ranges += (i ? ", " : "") + fmt::format(R"({{"multiplyScoreValue": {}}})", i);
        Make(c.travel, ranges + "]", R"(, "moveType": "LocalMove")");
        panel->AverageValues();
        ASSERT_EQ(panel->MultiplierBonusDatas().size(), c.ranges.size());
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(Range(static_cast<int>(i)), c.ranges[i]) << i;
            // Besides the ends, the layout has to give each range its owning panel and the whole
            // travel, while the value read from the file is left alone.
            EXPECT_EQ(panel->MultiplierBonusDatas()[i].Panel(), panel);
            EXPECT_EQ(panel->MultiplierBonusDatas()[i].GlobalRange(), panel->MoveRangePointer());
            EXPECT_EQ(panel->MultiplierBonusDatas()[i].MultiplyScoreValue(), static_cast<float>(i)) << "kept";
        }
        world.DestroyNow(panel->GetObject());
    }
}

TEST_F(MultiplierBonusPanelTest, ValidationAndInitRangesGiveAnEmptyListOneRange) {
    Make("[-60, 20]", "[]");
    panel->OnValidate();
    ASSERT_EQ(panel->MultiplierBonusDatas().size(), 1u);
    EXPECT_EQ(panel->MultiplierBonusDatas()[0].Panel(), panel);
    EXPECT_EQ(panel->MultiplierBonusDatas()[0].GlobalRange(), glm::vec2(-60, 20));
    EXPECT_EQ(Range(0), glm::vec2(0, 0)) << "validation only initialises it";
    // A second validation must not add another range, since the list is no longer empty.
    panel->OnValidate();
    EXPECT_EQ(panel->MultiplierBonusDatas().size(), 1u);

    panel->MultiplierBonusDatas().clear();
    // Unlike validation, InitRanges also lays the new range out, so it covers the whole travel
    // from -60 to 20.
    panel->InitRanges();
    ASSERT_EQ(panel->MultiplierBonusDatas().size(), 1u);
    EXPECT_EQ(Range(0), glm::vec2(-60, 20));
}

TEST_F(MultiplierBonusPanelTest, RecalculateAllRangesEvensOutAnUnevenScale) {
    // This scale has a gap from -20 to -10 and an overlap from 35 to 40. The old ends are dropped
    // and the travel of 180 is cut into three ranges of 60.
    Make("[-90, 90]", R"([{"minMaxOffset": [-80, -20]}, {"minMaxOffset": [-10, 40]}, {"minMaxOffset": [35, 70]}])");
    panel->RecalculateAllRanges();
    ASSERT_EQ(panel->MultiplierBonusDatas().size(), 3u);
    EXPECT_EQ(Range(0), glm::vec2(-90, -30));
    EXPECT_EQ(Range(1), glm::vec2(-30, 30));
    EXPECT_EQ(Range(2), glm::vec2(30, 90));
}

TEST_F(MultiplierBonusPanelTest, RecalculateRangesFitsTheNeighboursToAnEditedRange) {
    struct Case {
        const char* what;
        int index;
        glm::vec2 edited;
        std::vector<glm::vec2> expected;
    };
    // Four ranges of 45 degrees: -90..-45, -45..0, 0..45, 45..90.
    const Case cases[] = {
        {"first min pinned to the travel", 0, {-80, -45}, {{-90, -45}, {-45, 0}, {0, 45}, {45, 90}}},
        {"min inside the previous range moves its max", 1, {-60, 0}, {{-90, -60}, {-60, 0}, {0, 45}, {45, 90}}},
        {"min below the previous min: set to it, nothing else",
         1,
         {-100, 10},
         {{-90, -45}, {-90, 10}, {0, 45}, {45, 90}}},
        {"max inside the next range moves its min", 1, {-45, 20}, {{-90, -45}, {-45, 20}, {20, 45}, {45, 90}}},
        {"max beyond the next max: set to the next min", 1, {-45, 60}, {{-90, -45}, {-45, 0}, {0, 45}, {45, 90}}},
        {"last max pinned to the travel", 3, {45, 80}, {{-90, -45}, {-45, 0}, {0, 45}, {45, 90}}},
        {"both ends of a middle range", 2, {-20, 60}, {{-90, -45}, {-45, -20}, {-20, 60}, {60, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The braces survive because the list is passed to the formatter as an argument and not as
        // part of its pattern.
        Make("[-90, 90]", "[{}, {}, {}, {}]");
        panel->AverageValues();
        // This has to be a reference into the panel's list: an edited copy would be ignored, as
        // the next test shows.
        MultipierBonusData& data = panel->MultiplierBonusDatas()[static_cast<std::size_t>(c.index)];
        data.ChangeOffset(c.edited);
        // In the last case range 2 becomes -20 to 60, so the range before it must end at -20
        // instead of 0 and the one after it must begin at 60 instead of 45.
        panel->RecalculateRanges(data);
        // Comparing the whole list also catches a neighbour that moved when it should have stayed.
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(Range(static_cast<int>(i)), c.expected[i]) << i;
        world.DestroyNow(panel->GetObject());
    }
}

TEST_F(MultiplierBonusPanelTest, RecalculateRangesIgnoresARangeOfAnotherList) {
    Make("[-90, 90]", "[{}, {}]");
    panel->AverageValues();
    // A copy has the same panel and travel as the original but is not an element of the list, so
    // editing it must leave both real ranges as they were.
    MultipierBonusData stranger = panel->MultiplierBonusDatas()[0];
    stranger.ChangeOffset({-10, 10});
    panel->RecalculateRanges(stranger);
    EXPECT_EQ(Range(0), glm::vec2(-90, 0));
    EXPECT_EQ(Range(1), glm::vec2(0, 90));
}

}  // namespace multiplier_bonus_panel_test
