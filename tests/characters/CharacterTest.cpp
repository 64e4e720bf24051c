#include "characters/Character.h"

#include "platform/content/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "resources/Heap.h"
#include "resources/Resource.h"
#include "resources/ResourceData.h"
#include "resources/ResourcesPool.h"
#include "tests/resources/ResourcesFixture.h"
#include "tests/support/CrossFades.h"
#include "tests/support/StandInCharacter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace character_test {

using testsupport::StandInCharacter;

using resources_fixture::Kind;

// Frames of 1/64 s add up exactly: a heap's 0.25 s delay is 16 frames, the 0.75 s interval 48. A
// pool resource's flight (0.4 s) lands within the interval.
constexpr float kDt = 1.0f / 64;
constexpr int kDelayFrames = 16;
constexpr int kIntervalFrames = 48;
// A loop started in frame 0 checks first in this frame, and again this many frames after a transfer.
constexpr std::int64_t kFirstPass = kDelayFrames + 1;
constexpr std::int64_t kNextPass = kIntervalFrames + 1;
// Enough frames for a flight to land.
constexpr int kFlightFrames = 30;

constexpr const char* kCharacter = R"({"name": "Hero", "components": [
    {"type": "Rigidbody", "id": "body", "fields": {"_isKinematic": true}},
    {"type": "StandInCharacter", "fields": {"_rigidbody": {"ref": "body"}, "_modelTransform": {"ref": "model"},
      "_animator": {"ref": "animator"}, "_myHeap": {"ref": "stack"}, "_actionInterval": 0.75, "_rotateSpeed": 360}}],
  "children": [
    {"name": "Model", "id": "model", "components": [{"type": "Animator", "id": "animator", "fields": {
      "_states": [{"name": "Default"}, {"name": "Carry"}, {"name": "Gathering"}],
      "_parameters": [{"name": "move_speed"}]}}]},
    {"name": "Stack", "components": [{"type": "Heap", "id": "stack", "fields": {"_maxCount": 8}}]}]})";

using testsupport::Fade;

using Frames = std::vector<std::int64_t>;

/// A character spawned from kCharacter, with the cross-fades its animator was asked for.
struct Trader {
    StandInCharacter* character = nullptr;
    Heap* stack = nullptr;
    platform::Ref<platform::Animator> animator;
    testsupport::CrossFades crossFades;
    std::vector<Fade>& fades = crossFades.fades;

    /// Records the animator's last cross-fade if it is new; called after every frame.
    void Note() {
        if (animator) crossFades.Note(*animator);
    }
};

// Characters with a stack of 8 and an animator, the shipped pool, and heaps to trade with.
struct CharacterTest : resources_fixture::ResourcesTest {
    std::vector<std::unique_ptr<Trader>> traders;
    Trader& hero;

    CharacterTest() : hero((MakePool(), AddTrader())) {}

    Trader& AddTrader() {
        auto& t = *traders.emplace_back(std::make_unique<Trader>());
        t.character = Spawn(kCharacter).GetComponent<StandInCharacter>();
        t.stack = t.character->Stack();
        t.animator = t.character->Model()->GetComponent<platform::Animator>();
        return t;
    }
    /// A heap with a 0.25 s delay; `preferred` names a data asset, or is empty for none.
    Heap& Station(const std::string& preferred = "", int max = 10) {
        const std::string kind = preferred.empty() ? "null" : R"({"asset": ")" + preferred + R"("})";
        return MakeHeap(R"({"_actionDelay": 0.25, "_maxCount": )" + std::to_string(max) +
                        R"(, "_preferredResource": )" + kind + "}");
    }
    /// Lands pool resources of `kinds` in `heap`, bottom first.
    static void Fill(Heap& heap, const std::vector<Kind>& kinds) {
        for (Kind k : kinds) ResourcesPool::Get(k)->GoTo(heap);
    }
    static void Fill(Heap& heap, int sugars) {
        Fill(heap, std::vector<Kind>(static_cast<std::size_t>(sugars), Kind::Sugar));
    }
    static std::vector<Kind> Kinds(const Heap& heap) {
        std::vector<Kind> kinds;
        for (const Resource* r : heap.Resources()) kinds.push_back(r->Type());
        return kinds;
    }
    /// The frames in which an item leaves `heap`: the frames of the transfers out of it.
    static void RecordMoves(Heap& heap, Frames& frames) {
        heap.Removed.Subscribe([&frames](Kind) { frames.push_back(platform::Time::FrameCount()); });
    }
    /// Ticks up to `frame`, then runs `action` inside it, as a trigger or a state would.
    void AtFrame(std::int64_t frame, std::function<void()> action) {
        TickUntil(frame);
        TickWith(kDt, std::move(action));
        NoteAll();
    }
    /// Ticks until `frame` is the next one.
    void TickUntil(std::int64_t frame) {
        ASSERT_LE(world.FrameCount(), frame);
        Tick(static_cast<int>(frame - world.FrameCount()));
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Tick(kDt);
            NoteAll();
        }
    }
    void NoteAll() {
        for (auto& t : traders) t->Note();
    }
};

TEST_F(CharacterTest, TemplateSetsTheFieldsAndTheConstructorTheDefaults) {
    StandInCharacter& c = *hero.character;
    EXPECT_FLOAT_EQ(c.RotateSpeed(), 360.0f);
    EXPECT_FLOAT_EQ(c.ActionInterval(), 0.75f);
    ASSERT_NE(c.Body(), nullptr);
    EXPECT_EQ(&c.Body()->GetObject(), &c.GetObject());
    EXPECT_EQ(c.Model()->Name(), "Model");
    EXPECT_EQ(hero.stack->GetObject().Name(), "Stack");

    auto& bare =
        *Spawn(R"({"name": "Bare", "components": [{"type": "StandInCharacter"}]})").GetComponent<StandInCharacter>();
    EXPECT_FLOAT_EQ(bare.RotateSpeed(), 720.0f);
    EXPECT_FLOAT_EQ(bare.ActionInterval(), 0.5f);
    EXPECT_EQ(bare.Stack(), nullptr);
    EXPECT_EQ(Character::DefaultAnimationStateName, platform::Animator::StringToHash("Default"));
    EXPECT_EQ(Character::CarryAnimationStateName, platform::Animator::StringToHash("Carry"));
    EXPECT_EQ(Character::GatheringAnimationStateName, platform::Animator::StringToHash("Gathering"));
    EXPECT_EQ(Character::AnimationMoveSpeed, platform::Animator::StringToHash("move_speed"));

    // Without a stack or an animator a character moves nothing and animates nothing.
    Heap& source = Station();
    Fill(source, 2);
    AtFrame(0, [&] {
        bare.StartTakeHeap(source);
        bare.SetCarryAnimation(0.25f);
    });
    Tick(kDelayFrames + 3 * kNextPass);
    EXPECT_EQ(source.RealCount(), 2);
}

TEST_F(CharacterTest, AnimationCommandsCrossFadeOnTheAnimatorAndSetTheSpeed) {
    AtFrame(0, [&] { hero.character->SetGatheringAnimation(0.1f); });
    AtFrame(1, [&] { hero.character->SetCarryAnimation(0.2f); });
    AtFrame(2, [&] { hero.character->SetDefaultAnimation(0.3f); });
    EXPECT_EQ(hero.fades, (std::vector<Fade>{{0, Character::GatheringAnimationStateName, 0.1f},
                                             {1, Character::CarryAnimationStateName, 0.2f},
                                             {2, Character::DefaultAnimationStateName, 0.3f}}));
    EXPECT_EQ(hero.animator->NextStateHash(), Character::DefaultAnimationStateName);
    hero.character->SetSpeed(0.5f);
    EXPECT_FLOAT_EQ(hero.animator->GetFloat("move_speed"), 0.5f);
}

// The first pass comes the heap's delay and a frame after the start; the next one the interval and
// a frame after a transfer; while nothing can move the loop checks every frame. "Default" plays for
// the item that empties the stack, and only for it.
TEST_F(CharacterTest, FillGivesOneItemAPassAndFadesToDefaultWhenTheStackEmpties) {
    Heap& tray = Station("Sugar");
    Fill(*hero.stack, 3);
    Frames moves;
    RecordMoves(*hero.stack, moves);
    AtFrame(0, [&] { hero.character->StartFillHeap(tray); });
    TickUntil(kFirstPass + 2 * kNextPass + kFlightFrames);
    const std::int64_t third = kFirstPass + 2 * kNextPass;
    EXPECT_EQ(moves, (Frames{kFirstPass, kFirstPass + kNextPass, third}));
    EXPECT_EQ(hero.fades, (std::vector<Fade>{{third, Character::DefaultAnimationStateName, 0.25f}}));
    EXPECT_EQ(tray.RealCount(), 3);
    EXPECT_EQ(tray.GoalCount(), 3);

    // Still polling once the interval is over: an item that comes later goes in the next frame, and
    // empties the stack again.
    TickUntil(third + kNextPass + 5);
    const std::int64_t now = world.FrameCount();
    Fill(*hero.stack, 1);
    Tick(1);
    EXPECT_EQ(moves.back(), now);
    EXPECT_EQ(hero.fades.size(), 2u);
}

// Only items of the target's preferred kind move, and only while it has room; a loop that can move
// nothing keeps checking, so an item goes as soon as the target takes it.
TEST_F(CharacterTest, FillMovesOnlyThePreferredKindWhileThereIsRoom) {
    struct Case {
        const char* what;
        std::string preferred;
        int max;
        std::vector<Kind> carried;
        std::vector<Kind> kept;       // once the loop has run a while
        std::vector<Kind> keptLater;  // one frame after the target takes sugar, with room
    };
    const std::vector<Case> cases = {
        {"no preferred kind", "", 10, {Kind::Sugar, Kind::Sugar}, {Kind::Sugar, Kind::Sugar}, {Kind::Sugar}},
        {"none of the preferred kind",
         "Honey",
         10,
         {Kind::Sugar, Kind::Caramel},
         {Kind::Sugar, Kind::Caramel},
         {Kind::Caramel}},
        {"target full", "Sugar", 1, {Kind::Sugar}, {Kind::Sugar}, {}},
        {"others stay",
         "Sugar",
         10,
         {Kind::Honey, Kind::Sugar, Kind::Caramel, Kind::Sugar},
         {Kind::Honey, Kind::Caramel},
         {Kind::Honey, Kind::Caramel}},
    };
    std::vector<std::pair<Trader*, Heap*>> runs;
    for (const Case& c : cases) {
        Trader& t = runs.empty() ? hero : AddTrader();
        Heap& target = Station(c.preferred, c.max);
        if (c.max == 1) Fill(target, 1);
        Fill(*t.stack, c.carried);
        runs.emplace_back(&t, &target);
    }
    AtFrame(0, [&] {
        for (auto [t, target] : runs) t->character->StartFillHeap(*target);
    });
    Tick(kDelayFrames + 10 * kNextPass);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Kinds(*runs[i].first->stack), cases[i].kept);
        runs[i].second->SetResource(ResourcesPool::DataOf(Kind::Sugar), 10);
    }
    Tick(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Kinds(*runs[i].first->stack), cases[i].keptLater);
        const bool emptied = cases[i].keptLater.empty();
        EXPECT_EQ(runs[i].first->fades.size(), emptied ? 1u : 0u) << "Default only when the stack empties";
    }
}

TEST_F(CharacterTest, TakeTakesTheTopItemAPassAndFadesToCarryOnTheFirst) {
    Heap& field = Station();
    Fill(field, {Kind::Sugar, Kind::Honey, Kind::Caramel});
    Frames moves;
    RecordMoves(field, moves);
    AtFrame(0, [&] { hero.character->StartTakeHeap(field); });
    TickUntil(kFirstPass + 2 * kNextPass + kFlightFrames);
    EXPECT_EQ(moves, (Frames{kFirstPass, kFirstPass + kNextPass, kFirstPass + 2 * kNextPass}));
    EXPECT_EQ(Kinds(*hero.stack), (std::vector<Kind>{Kind::Caramel, Kind::Honey, Kind::Sugar}));
    EXPECT_EQ(hero.fades, (std::vector<Fade>{{kFirstPass, Character::CarryAnimationStateName, 0.25f}}));
}

// "Carry" plays for the item that brings the stack's count to 1, and only for it; a full stack takes
// nothing; an empty source is checked every frame.
TEST_F(CharacterTest, TakeFillsTheStackUpToItsCapacity) {
    struct Case {
        const char* what;
        int carried, offered;
        int stackThen;  // once the loop has run a while
        int carryFades;
        int stackLater;  // one frame after one more item is offered
    };
    const std::vector<Case> cases = {
        {"empty-handed", 0, 2, 2, 1, 3},
        {"already carrying", 1, 2, 3, 0, 4},
        {"room for one", 7, 3, 8, 0, 8},
        {"source empty", 0, 0, 0, 1, 1},
    };
    std::vector<std::pair<Trader*, Heap*>> runs;
    for (const Case& c : cases) {
        Trader& t = runs.empty() ? hero : AddTrader();
        Heap& source = Station();
        Fill(*t.stack, c.carried);
        Fill(source, c.offered);
        runs.emplace_back(&t, &source);
    }
    AtFrame(0, [&] {
        for (auto [t, source] : runs) t->character->StartTakeHeap(*source);
    });
    Tick(kDelayFrames + 10 * kNextPass);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(runs[i].first->stack->RealCount(), cases[i].stackThen);
        Fill(*runs[i].second, 1);
    }
    Tick(1 + kFlightFrames);  // the check, then the flight
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Case& c = cases[i];
        EXPECT_EQ(runs[i].first->stack->RealCount(), c.stackLater);
        EXPECT_EQ(runs[i].second->RealCount(), c.carried + c.offered + 1 - c.stackLater);
        ASSERT_EQ(static_cast<int>(runs[i].first->fades.size()), c.carryFades);
        for (const Fade& f : runs[i].first->fades) EXPECT_EQ(f.state, Character::CarryAnimationStateName);
    }
}

// A second start for the same heap replaces the loop: one item a pass, from the full delay again.
TEST_F(CharacterTest, StartTakeHeapTwiceRunsOneLoopThatBeginsWithTheFullDelay) {
    Heap& field = Station();
    Fill(field, 5);
    Frames moves;
    RecordMoves(field, moves);
    AtFrame(0, [&] { hero.character->StartTakeHeap(field); });
    constexpr std::int64_t kRestart = kDelayFrames / 2;
    AtFrame(kRestart, [&] { hero.character->StartTakeHeap(field); });
    TickUntil(kRestart + kFirstPass + 2 * kNextPass + 1);
    EXPECT_EQ(moves, (Frames{kRestart + kFirstPass, kRestart + kFirstPass + kNextPass,
                             kRestart + kFirstPass + 2 * kNextPass}));
}

// Fill and take loops live apart, per heap: stopping one leaves the others running, and stopping
// what does not run changes nothing.
TEST_F(CharacterTest, StopEndsOnlyTheLoopItNames) {
    Heap& a = Station();
    Heap& b = Station();
    Fill(a, 5);
    Fill(b, 5);
    Frames fromA, fromB;
    RecordMoves(a, fromA);
    RecordMoves(b, fromB);
    AtFrame(0, [&] {
        hero.character->StartTakeHeap(a);
        hero.character->StartTakeHeap(b);
    });
    AtFrame(kFirstPass + 2, [&] {
        hero.character->StopFillHeap(a);  // a has no fill loop
        hero.character->StopTakeHeap(b);
        hero.character->StopTakeHeap(b);
    });
    TickUntil(kFirstPass + 2 * kNextPass + 1);
    EXPECT_EQ(fromA, (Frames{kFirstPass, kFirstPass + kNextPass, kFirstPass + 2 * kNextPass}));
    EXPECT_EQ(fromB, (Frames{kFirstPass}));
}

// A heap destroyed while a loop works on it (a level unloaded, a build site done) ends that loop;
// the character's other loops and later loops for new heaps carry on.
TEST_F(CharacterTest, ALoopWhoseHeapIsDestroyedEnds) {
    Heap& waiting = Station();  // destroyed during the first delay
    Heap& working = Station();  // destroyed between two passes
    Heap& kept = Station();
    Heap& tray = Station("Honey");
    Fill(waiting, 3);
    Fill(working, 3);
    Fill(kept, 2);
    Fill(*hero.stack, {Kind::Honey, Kind::Honey, Kind::Honey});
    Frames fromKept;
    RecordMoves(kept, fromKept);
    AtFrame(0, [&] {
        hero.character->StartTakeHeap(waiting);
        hero.character->StartTakeHeap(working);
        hero.character->StartTakeHeap(kept);
        hero.character->StartFillHeap(tray);
    });
    AtFrame(10, [&] { world.DestroyNow(waiting.GetObject()); });
    AtFrame(kFirstPass + 2, [&] {
        world.DestroyNow(working.GetObject());
        world.DestroyNow(tray.GetObject());
    });
    constexpr std::int64_t kLater = 100;
    Heap& fresh = Station();
    Fill(fresh, 2);
    Frames fromFresh;
    RecordMoves(fresh, fromFresh);
    AtFrame(kLater, [&] { hero.character->StartTakeHeap(fresh); });
    TickUntil(kLater + kFirstPass + kNextPass + 1);
    EXPECT_EQ(fromKept, (Frames{kFirstPass, kFirstPass + kNextPass}));
    EXPECT_EQ(fromFresh, (Frames{kLater + kFirstPass, kLater + kFirstPass + kNextPass}));
}

// A destroyed character takes its loops along; one whose stack is gone moves nothing.
TEST_F(CharacterTest, LoopsEndWithTheCharacterAndMoveNothingWithoutItsStack) {
    Trader& other = AddTrader();
    Heap& first = Station();
    Heap& second = Station();
    Fill(first, 5);
    Fill(second, 5);
    Frames fromFirst, fromSecond;
    RecordMoves(first, fromFirst);
    RecordMoves(second, fromSecond);
    AtFrame(0, [&] {
        hero.character->StartTakeHeap(first);
        other.character->StartTakeHeap(second);
    });
    AtFrame(kFirstPass + 2, [&] {
        world.Destroy(hero.character->GetObject());
        world.Destroy(other.stack->GetObject());
    });
    Tick(200);
    EXPECT_EQ(fromFirst, (Frames{kFirstPass}));
    EXPECT_EQ(fromSecond, (Frames{kFirstPass}));
    EXPECT_EQ(first.RealCount(), 4);
    EXPECT_EQ(second.RealCount(), 4);
}

}  // namespace character_test
