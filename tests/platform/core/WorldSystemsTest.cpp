// The world's systems (one instance per type, made on first use, destroyed after the objects,
// newest first) and removable phase hooks.

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace world_systems_test {

using platform::Component;
using platform::HookToken;
using platform::Phase;
using platform::World;

// Systems and components write here from constructors and destructors, so the order of a teardown
// can still be read once the world is gone.
std::vector<std::string> g_events;

// A system that says when it comes and goes.
template <int N>
struct Named {
    // Each number gives a distinct type and so a distinct system. Named<2> writes "system2 made"
    // and later "system2 gone".
    explicit Named(World& w) : world(&w) { g_events.push_back(Name() + " made"); }
    ~Named() { g_events.push_back(Name() + " gone"); }
    static std::string Name() { return "system" + std::to_string(N); }
    World* world;
    int uses = 0;
};
using First = Named<1>;
using Second = Named<2>;
using Third = Named<3>;

// Uses First when made and again when it goes.
struct NeedsFirst {
    // First is requested in the initializer list, so it is complete before this system is. That
    // makes it the older of the two, and it is still there when this destructor runs.
    explicit NeedsFirst(World& w) : world(w), first(w.System<First>()) { g_events.push_back("needs-first made"); }
    ~NeedsFirst() {
        // Comparing addresses shows that the world still holds the same First, not merely some
        // instance of it.
        g_events.push_back(world.FindSystem<First>() == &first ? "needs-first gone, first still there"
                                                               : "needs-first gone, first missing");
    }
    World& world;
    First& first;
};

// Counts its frames through a hook it adds when made and removes when it goes.
struct Ticker {
    // The hook captures this, so it must not outlive the object. The token is kept for the
    // destructor to remove it.
    explicit Ticker(World& w) : world(w), hook(w.AddPhaseHook(Phase::Render, [this] { ++frames; })) {}
    ~Ticker() { world.RemovePhaseHook(hook); }
    World& world;
    HookToken hook;
    int frames = 0;
};

// Asks for itself while it is being made.
struct AsksForItself {
    // The request comes while the world is still constructing this same type, so there is no
    // finished instance to return.
    explicit AsksForItself(World& w) { w.System<AsksForItself>(); }
};

// Reaches a system from its OnDestroy, as a component of a going world does.
struct UsesSystemWhenDestroyed : Component {
    // Looks First up without creating it, so the event tells whether it existed at that moment.
    // The request for Second may create a system in the middle of the teardown.
    void OnDestroy() override {
        First* found = GetObject().GetWorld().FindSystem<First>();
        g_events.push_back(found ? "component destroyed, system there" : "component destroyed, system missing");
        if (found) ++found->uses;
        // A system first asked for now is made, and goes with the others.
        GetObject().GetWorld().System<Second>();
    }
};

// The event list is global, so it is emptied before each test. Otherwise events from an earlier
// test would show up in the comparisons.
struct WorldSystems : ::testing::Test {
    WorldSystems() { g_events.clear(); }
};

TEST_F(WorldSystems, ASystemIsMadeOnFirstUseWithItsWorld) {
    World world;
    EXPECT_TRUE(g_events.empty());
    First& first = world.System<First>();
    EXPECT_EQ(first.world, &world);
    EXPECT_EQ(&world.System<First>(), &first) << "one per world";
    EXPECT_EQ(world.FindSystem<First>(), &first);
    EXPECT_EQ(g_events, (std::vector<std::string>{"system1 made"}));

    World other;
    EXPECT_EQ(other.FindSystem<First>(), nullptr) << "each world has its own";
    EXPECT_NE(&other.System<First>(), &first);
    EXPECT_EQ(other.System<First>().world, &other);
}

TEST_F(WorldSystems, FindSystemNeverMakesOne) {
    World world;
    world.System<First>();
    // Asked twice, because a failed lookup must not leave an entry behind that the next one would
    // find.
    EXPECT_EQ(world.FindSystem<Second>(), nullptr);
    EXPECT_EQ(world.FindSystem<Second>(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"system1 made"}));
    const World& constWorld = world;
    EXPECT_EQ(constWorld.FindSystem<Third>(), nullptr);
}

TEST_F(WorldSystems, SystemsGoAfterTheObjectsNewestFirst) {
    {
        World world;
        world.System<Second>();
        // The order of creation is Second, First, NeedsFirst, Third. First counts as older than
        // NeedsFirst although NeedsFirst was requested before it, and the teardown runs through
        // that order backwards.
        world.System<NeedsFirst>();  // makes First on its way
        world.System<Third>();
        world.CreateObject("user").AddComponent<UsesSystemWhenDestroyed>();
        world.CreateObject("child", &world.CreateObject("parent").GetTransform())
            .AddComponent<UsesSystemWhenDestroyed>();
        // Drops the "made" events, so the list below holds only what the end of the scope adds.
        // Second already exists, so the components' requests for it add no event.
        g_events.clear();
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{
                            "component destroyed, system there",
                            "component destroyed, system there",
                            "system3 gone",
                            "needs-first gone, first still there",
                            "system1 gone",
                            "system2 gone",
                        }));
}

TEST_F(WorldSystems, ASystemMadeDuringTheTeardownGoesToo) {
    {
        World world;
        // No system exists yet, so OnDestroy finds First missing and then has Second made. Second
        // must still be destroyed before the world is gone.
        world.CreateObject("user").AddComponent<UsesSystemWhenDestroyed>();
        g_events.clear();
    }
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"component destroyed, system missing", "system2 made", "system2 gone"}));
}

TEST_F(WorldSystems, ASystemThatAsksForItselfWhileBeingMadeIsRefused) {
    World world;
    EXPECT_THROW(world.System<AsksForItself>(), std::logic_error);
    // The exception leaves no half-made system behind for a lookup to find.
    EXPECT_EQ(world.FindSystem<AsksForItself>(), nullptr);
}

TEST_F(WorldSystems, ASystemsHookRunsUntilItGoes) {
    // Held by pointer so that the test can end the world itself. The ticker reference is invalid
    // after the reset and is not used again.
    auto world = std::make_unique<World>();
    Ticker& ticker = world->System<Ticker>();
    int after = 0;
    world->AddPhaseHook(Phase::Render, [&] { ++after; });
    for (int i = 0; i < 3; ++i) world->Tick(0.02f);
    EXPECT_EQ(ticker.frames, 3);
    EXPECT_EQ(after, 3);
    world.reset();  // the ticker removes its hook from a world whose objects are gone
}

// Removing hooks ---------------------------------------------------------------------------------

TEST_F(WorldSystems, HooksCanBeRemovedWhileTheirPhaseRuns) {
    struct Case {
        const char* name;
        // With remover 2 and removed 0, the first frame still calls "0123": taking out an earlier
        // hook must not make the run skip hook 3. The second frame calls "123". With remover 1 and
        // removed 2, hook 2 is already left out of the first frame.
        int remover;             // the hook that removes one
        int removed;             // the hook it removes
        std::string firstFrame;  // hooks 0..3 called, in order
        std::string nextFrame;
    };
    const std::vector<Case> cases = {
        {"itself", 1, 1, "0123", "023"},           {"a later one", 1, 2, "013", "013"},
        {"an earlier one", 2, 0, "0123", "123"},   {"the first, itself", 0, 0, "0123", "123"},
        {"the last, itself", 3, 3, "0123", "012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::string calls;
        // The vector has its full size before any hook is added, and the hooks read it by
        // reference. A token stored late in the loop is therefore visible to a hook added early.
        std::vector<HookToken> tokens(4);
        for (int i = 0; i < 4; ++i)
            tokens[static_cast<std::size_t>(i)] = world.AddPhaseHook(Phase::Render, [&, i] {
                calls += static_cast<char>('0' + i);
                // A remover that is still registered runs again in the second frame and passes a
                // token whose hook is already gone. That must change nothing.
                if (i == c.remover) world.RemovePhaseHook(tokens[static_cast<std::size_t>(c.removed)]);
            });
        world.Tick(0.02f);
        EXPECT_EQ(calls, c.firstFrame);
        calls.clear();
        world.Tick(0.02f);
        EXPECT_EQ(calls, c.nextFrame);
    }
}

TEST_F(WorldSystems, RemovingAHookOutsideARunAndTwiceIsSafe) {
    World world;
    int a = 0, b = 0;
    HookToken ta = world.AddPhaseHook(Phase::FrameEnd, [&] { ++a; });
    world.AddPhaseHook(Phase::FrameEnd, [&] { ++b; });
    EXPECT_TRUE(ta);
    world.Tick(0.02f);
    world.RemovePhaseHook(ta);
    world.RemovePhaseHook(ta);
    // A default token stands for no hook, and removing it must leave b registered, which therefore
    // counts both frames.
    world.RemovePhaseHook(HookToken{});
    world.Tick(0.02f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(WorldSystems, AHookAddedAndRemovedDuringARunKeepsTheOthersInOrder) {
    World world;
    std::string calls;
    HookToken added;
    world.AddPhaseHook(Phase::Input, [&] {
        calls += 'a';
        // The token stays set after its hook is removed, so the hook is added only in the first
        // frame. That frame gives "abn" and the next two "ab" each.
        if (!added)
            added = world.AddPhaseHook(Phase::Input, [&] {
                calls += 'n';
                // The new hook is called later in the run and not from within AddPhaseHook, so
                // added already holds its token when this line reads it.
                world.RemovePhaseHook(added);  // a hook that runs once
            });
    });
    world.AddPhaseHook(Phase::Input, [&] { calls += 'b'; });
    for (int i = 0; i < 3; ++i) world.Tick(0.02f);
    EXPECT_EQ(calls, "abnabab") << "added during a run: called later in that run, once";
}

}  // namespace world_systems_test
