#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace animator_test {

using namespace platform;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kDefault = Animator::StringToHash("Default");
constexpr int kCarry = Animator::StringToHash("Carry");
constexpr int kGathering = Animator::StringToHash("Gathering");
constexpr int kMoveSpeed = Animator::StringToHash("move_speed");
static_assert(kDefault != kCarry && kCarry != kGathering, "distinct names hash apart");

// A character-like controller: three looping states and a float parameter.
class AnimatorTest : public ::testing::Test {
protected:
    Animator& MakeCharacter(const char* name = "Hero") {
        auto* a = world.CreateObject(name).AddComponent<Animator>();
        a->AddParameter({"move_speed", Animator::ParameterType::Float, 0.0f});
        for (const char* state : {"Default", "Carry", "Gathering"}) a->AddState({state, 1.0f, true, 1.0f, ""});
        return *a;
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(kDt);
    }

    World world;
};

TEST_F(AnimatorTest, CrossFadeRunsForItsDurationFromTheTargetsStart) {
    Animator& a = MakeCharacter();
    EXPECT_EQ(a.CurrentStateHash(), kDefault) << "the first state by default";
    EXPECT_EQ(a.CurrentStateName(), "Default");
    a.CrossFade(kGathering, 0.0f);
    Tick(30);
    EXPECT_NEAR(a.CurrentStateTime(), 0.5f, 1e-4f);

    // 0.25 s at 60 frames per second: 15 frames. The current state is the one faded from until then.
    a.CrossFade(kCarry, 0.25f);
    EXPECT_EQ(a.LastCrossFade().stateHash, kCarry);
    EXPECT_EQ(a.LastCrossFade().duration, 0.25f);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.NextStateHash(), kCarry);
    Tick(14);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.CurrentStateHash(), kGathering);
    EXPECT_NEAR(a.TransitionProgress(), 14.0f / 15.0f, 1e-4f);
    Tick();
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.CurrentStateHash(), kCarry);
    EXPECT_EQ(a.NextStateHash(), 0);
    EXPECT_NEAR(a.CurrentStateTime(), 0.25f, 1e-4f) << "the target started at its beginning";

    // Back to a state played before: it starts over too. A looping state plays on past its length.
    a.CrossFade("Gathering", 0.0f);
    EXPECT_EQ(a.CurrentStateHash(), kGathering);
    EXPECT_EQ(a.CurrentStateTime(), 0.0f);
    EXPECT_EQ(a.LastCrossFade().number, 3);
    Tick(90);
    EXPECT_NEAR(a.NormalizedTime(), 1.5f, 1e-4f);

    // A state added after first use; it does not loop, so it holds at its end.
    a.AddState({"Wave", 0.5f, false, 1.0f, ""});
    a.CrossFade("Wave", 0.0f);
    Tick(60);
    EXPECT_EQ(a.CurrentStateName(), "Wave");
    EXPECT_FLOAT_EQ(a.CurrentStateTime(), 0.5f);
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ACrossFadeDuringAnotherFadesFromItsTarget) {
    Animator& a = MakeCharacter();
    a.CrossFade(kCarry, 0.5f);
    Tick(3);
    a.CrossFade(kGathering, 0.1f);
    EXPECT_EQ(a.CurrentStateHash(), kCarry);
    EXPECT_EQ(a.NextStateHash(), kGathering);
    EXPECT_NEAR(a.CurrentStateTime(), 3 * kDt, 1e-5f) << "Carry keeps the time it had played";
    Tick(6);
    EXPECT_EQ(a.CurrentStateHash(), kGathering);
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    Animator& a = MakeCharacter();
    CaptureLog log;
    for (int i = 0; i < 3; ++i) {
        a.CrossFade("Dance", 0.2f);
        a.SetFloat("speed", 2.0f);
        EXPECT_EQ(a.GetFloat("speed"), 0.0f);
        a.SetTrigger(kMoveSpeed);  // a float, not a trigger
    }
    EXPECT_EQ(a.CurrentStateHash(), kDefault);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.LastCrossFade().stateHash, Animator::StringToHash("Dance")) << "the call is recorded as asked";
    EXPECT_EQ(a.LastCrossFade().number, 3);
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Count("Animator on \"Hero\": CrossFade: no state named \"Dance\""), 1);
    EXPECT_EQ(log.Count("Animator on \"Hero\": SetFloat: no parameter named \"speed\""), 1);
    EXPECT_EQ(log.Count("Animator on \"Hero\": SetTrigger: \"move_speed\" is not a trigger"), 1);
}

// A machine-like controller: a trigger starts a one-shot state that returns by its exit time; its
// rate follows a float parameter.
void AddMachine(Animator& a) {
    a.AddParameter({"Speed", Animator::ParameterType::Float, 1.0f});
    a.AddParameter({"Work", Animator::ParameterType::Trigger, 0.0f});
    a.AddState({"idle", 1.0f, true, 1.0f, ""});
    a.AddState({"work", 0.5f, false, 1.0f, "Speed"});
    a.AddTransition({"idle", "work", "Work", 1.0f, 0.0f});
    a.AddTransition({"work", "idle", "", 1.0f, 0.0f});
}

TEST_F(AnimatorTest, TriggersAndExitTimesDriveTransitions) {
    constexpr int kWork = Animator::StringToHash("work"), kIdle = Animator::StringToHash("idle");
    struct Case {
        float speed;
        int framesToIdle;  // after the trigger's frame; -1: stays in "work"
    };
    const Case cases[] = {{1.0f, 30}, {2.0f, 15}, {0.0f, -1}};
    for (const auto& c : cases) {
        auto* a = world.CreateObject("Machine").AddComponent<Animator>();
        AddMachine(*a);
        a->SetFloat("Speed", c.speed);
        EXPECT_EQ(a->GetFloat("Speed"), c.speed);
        a->SetTrigger("Work");
        EXPECT_TRUE(a->GetTrigger(Animator::StringToHash("Work")));
        Tick();
        EXPECT_EQ(a->CurrentStateHash(), kWork) << c.speed;
        EXPECT_FALSE(a->GetTrigger(Animator::StringToHash("Work"))) << "the transition took the trigger";
        int frames = 0;
        while (a->CurrentStateHash() == kWork && frames < 100) {
            Tick();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToIdle < 0 ? 100 : c.framesToIdle) << c.speed;
        if (c.framesToIdle >= 0) {
            EXPECT_EQ(a->CurrentStateHash(), kIdle);
        }
        world.DestroyNow(a->GetObject());
    }

    // A reset trigger starts nothing; a trigger no transition takes stays set.
    auto* a = world.CreateObject("Machine").AddComponent<Animator>();
    AddMachine(*a);
    a->SetTrigger("Work");
    a->ResetTrigger("Work");
    Tick();
    EXPECT_EQ(a->CurrentStateHash(), kIdle);
    a->CrossFade(kWork, 0.0f);
    a->SetTrigger("Work");
    Tick(5);
    EXPECT_TRUE(a->GetTrigger(Animator::StringToHash("Work")));
}

// Cross-fades to "Carry" from its update in frame 2, as game code does.
class CarryOnFrameTwo : public Component {
public:
    Animator* animator = nullptr;

protected:
    void OnUpdate() override {
        if (Time::FrameCount() == 2) animator->CrossFade(kCarry, 0.1f);
    }
};

TEST_F(AnimatorTest, AnimatorsAdvanceInTheirPhaseOnlyWhileActive) {
    std::vector<float> seen;  // the time an animator shows to the hook right after the animators phase
    Animator& a = MakeCharacter();
    world.AddPhaseHook(Phase::Navigation, [&] { seen.push_back(a.CurrentStateTime()); });
    Tick(2);

    // A cross-fade asked for in an update has advanced by that frame's time when the frame ends.
    Animator& b = MakeCharacter("Buyer");
    b.GetObject().AddComponent<CarryOnFrameTwo>()->animator = &b;
    Tick();
    EXPECT_EQ(b.LastCrossFade().frame, 2);
    EXPECT_NEAR(b.TransitionProgress(), kDt / 0.1f, 1e-4f);

    a.GetObject().SetActive(false);
    Tick(3);
    a.GetObject().SetActive(true);
    Tick();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_NEAR(seen[2], 3 * kDt, 1e-6f);
    EXPECT_NEAR(seen[5], 3 * kDt, 1e-6f) << "paused while inactive";
    EXPECT_NEAR(seen[6], 4 * kDt, 1e-6f) << "and resumed";

    // Parameters and states are usable before the animator's own creation step.
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    auto* early = hidden.AddComponent<Animator>();
    AddMachine(*early);
    early->SetFloat("Speed", 3.0f);
    EXPECT_EQ(early->GetFloat("Speed"), 3.0f);
    EXPECT_EQ(early->CurrentStateName(), "idle");
}

TEST(AnimatorWorlds, EachWorldAdvancesItsOwnAnimators) {
    // Worlds made one after another, possibly at the same address, each drive their own.
    for (int round = 0; round < 3; ++round) {
        auto world = std::make_unique<World>();
        auto* a = world->CreateObject("Hero").AddComponent<Animator>();
        a->AddState({"Default", 1.0f, true, 1.0f, ""});
        world->Tick(0.5f);
        EXPECT_NEAR(a->CurrentStateTime(), 0.5f, 1e-6f) << "round " << round;
    }
}

TEST_F(AnimatorTest, ControllerAuthoredInFields) {
    const auto tpl = Template::Parse(R"({"name": "Press", "components": [{"type": "Animator", "fields": {
        "_states": [{"name": "idle"}, {"name": "open", "length": 2, "loop": false}, {"name": "work", "speed": 2}],
        "_parameters": [{"name": "OpenSpeed", "defaultValue": 0.5}, {"name": "Work", "type": "Trigger"}],
        "_transitions": [{"to": "work", "trigger": "Work", "duration": 0.5},
                         {"from": "idle", "to": "nowhere", "trigger": "Work"},
                         {"from": "open", "to": "idle", "duration": 0},
                         {"to": "idle"}],
        "_defaultState": "open"}}]})",
                                     "press.json");
    CaptureLog log;
    SceneObject& press = tpl->Instantiate();
    auto* a = press.GetComponent<Animator>();
    EXPECT_EQ(log.Count("Animator on \"Press\": _transitions[1]: no state named \"nowhere\"; ignored"), 1);
    EXPECT_EQ(log.Count("Animator on \"Press\": _transitions[3]: a transition from any state needs a trigger; ignored"),
              1);
    EXPECT_EQ(a->CurrentStateName(), "open");
    EXPECT_EQ(a->GetFloat("OpenSpeed"), 0.5f);

    // "open" holds at its end (2 s), then leaves for "idle" by exit time; any state takes "Work".
    Tick(119);
    EXPECT_EQ(a->CurrentStateName(), "open");
    Tick();
    EXPECT_EQ(a->CurrentStateName(), "idle");
    EXPECT_NEAR(a->NormalizedTime(), 0.0f, 1e-6f);
    // The trigger is taken in the next animators phase; the 0.5 s fade runs from the frame after.
    a->SetTrigger("Work");
    Tick(30);
    EXPECT_EQ(a->CurrentStateName(), "idle");
    EXPECT_EQ(a->NextStateHash(), Animator::StringToHash("work"));
    Tick();
    EXPECT_EQ(a->CurrentStateName(), "work");
    EXPECT_NEAR(a->CurrentStateTime(), 2 * 0.5f, 1e-4f) << "played at twice the rate";

    try {
        Template::Parse(R"({"name": "Bad", "components": [{"type": "Animator", "fields": {
            "_parameters": [{"name": "Work", "type": "Bool"}]}}]})",
                        "bad.json");
        ADD_FAILURE() << "an unknown parameter type was accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json: components[0].fields._parameters[0].type: \"Bool\" is not a"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace animator_test
