// The level managers: which level loads, when it is announced, and how completions advance the
// stored counters, for level templates and for level scenes.

#include "flow/base/Statistics.h"
#include "flow/levels/LevelManagerController.h"
#include "flow/levels/PrefabBasedLevelHolder.h"
#include "flow/levels/PrefabsContainer.h"
#include "flow/levels/RandomNoRepeate.h"
#include "flow/levels/ScenesContainer.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace level_manager_test {

using platform::Prefs;
using platform::SceneObject;
using platform::TemplateRef;
using platform::World;

// Both fixtures resolve their relative paths against this directory, "templates/..." in
// PrefabLevels and "scenes/..." in SceneLevels.
const std::filesystem::path kLevels = std::filesystem::path(CANDY_TEST_FIXTURES) / "levels";

// A game scene holding only the level manager, fed a container built here.
class PrefabLevels : public ::testing::Test {
protected:
    // Statistics keeps its counters in the current Prefs, so installing the fixture's own object
    // gives each test a fresh player: index 0, player level 1. The asset root is shared by the
    // whole process, hence the copy that TearDown puts back.
    void SetUp() override {
        Prefs::SetCurrent(&prefs);
        previousRoot = platform::Assets::Root();
        platform::Assets::SetRoot(kLevels);
        for (const char* name : {"templates/L0.json", "templates/L1.json", "templates/L2.json"})
            container.levels.emplace_back(name);
        container.debugLevel = TemplateRef("templates/Debug.json");
    }
    // Runs before the fixture's members are destroyed, so the current Prefs pointer is cleared
    // while the object it names still exists.
    void TearDown() override {
        platform::Assets::SetRoot(previousRoot);
        Prefs::SetCurrent(nullptr);
    }

    // Builds the holder and the manager, then runs one frame. Whatever a test wants the manager to
    // start with, such as a stored index, a debug flag or another level list, is set before this
    // call.
    PrefabBasedLevelManager& Start(bool randomizer, int levels = 3) {
        // Shrinks the list when a test wants fewer levels: 1 keeps just the first entry, and the
        // default 3 leaves the list from SetUp as it is. The L0 filler is used only for a count
        // above the current size.
        container.levels.resize(static_cast<std::size_t>(levels), TemplateRef("templates/L0.json"));
        SceneObject& holder = world.CreateObject("Levels");
        holder.GetTransform().SetPosition({5, 0, 2});
        holder.AddComponent<PrefabBasedLevelHolder>();
        SceneObject& o = world.CreateObjectForBuild("LevelManagerController", nullptr, nullptr);
        auto* controller = o.AddComponent<LevelManagerController>();
        auto* manager = o.AddComponent<PrefabBasedLevelManager>();
        // Assigned between CreateObjectForBuild and EndBuild, so the container and the flag are in
        // place when the components come to life.
        manager->_prefabsContainer = &container;
        manager->_levelRandomizerAfterAllLevelsCompleted = randomizer;
        world.EndBuild(o);
        controller->Initialize();
        EXPECT_EQ(controller->Current(), manager);
        manager->OnLevelLoaded.Subscribe([this] { ++loaded; });
        manager->OnLevelCompleted.Subscribe([this] { ++completed; });
        manager->OnLevelNotPassed.Subscribe([this] { ++notPassed; });
        world.Tick(0.02f);  // the manager's first frame
        return *manager;
    }

    // Loads the stored level, waits for its announcement, returns the root's name.
    std::string LoadAndWait(LevelManagerBase& manager) {
        const int before = loaded;
        manager.LoadLevel();
        world.Tick(0.02f);
        EXPECT_EQ(loaded, before + 1) << "one announcement per load";
        return manager.CurrentLevel() ? manager.CurrentLevel()->GetObject().Name() : "";
    }

    Prefs prefs;
    World world;
    PrefabsContainer container;
    std::filesystem::path previousRoot;
    int loaded = 0, completed = 0, notPassed = 0;
};

TEST_F(PrefabLevels, FreshInstallLoadsTheFirstEntryUnderTheHolderAndAnnouncesItOnce) {
    auto& manager = Start(false);
    manager.LoadLevel();
    ASSERT_NE(manager.CurrentLevel(), nullptr) << "the root exists right away";
    EXPECT_EQ(loaded, 0) << "announced before the level's first frame, not inside the call";
    world.Tick(0.02f);
    EXPECT_EQ(loaded, 1);
    world.Tick(0.02f);
    EXPECT_EQ(loaded, 1);
    SceneObject& root = manager.CurrentLevel()->GetObject();
    EXPECT_EQ(root.Name(), "L0");
    EXPECT_EQ(root.GetTransform().Parent(), &world.Find("Levels")->GetTransform());
    // Start put the holder at (5, 0, 2), so a root left at the world's origin would fail here.
    EXPECT_EQ(root.GetTransform().Position(), glm::vec3(5, 0, 2));
    EXPECT_FALSE(manager.CurrentLevel()->LevelStarted());
}

// Each step loads the stored level, completes it and checks what was written. The stored index is
// what links one step to the next, since LoadLevel() without an argument reads it.
TEST_F(PrefabLevels, WithoutTheRandomizerTheListIsReplayedInOrderForever) {
    auto& manager = Start(false);
    struct Step {
        const char* loads;
        int nextIndex, playerLevel;
        bool allCompleted;
    };
    // Completing L2 moves the index from 2 past the end of the three entries and back to 0, and
    // sets the all-completed flag. The flag then stays set through the second round, while the
    // player level keeps climbing from 4 to 7 and never wraps.
    const Step steps[] = {{"L0", 1, 2, false}, {"L1", 2, 3, false}, {"L2", 0, 4, true},
                          {"L0", 1, 5, true},  {"L1", 2, 6, true},  {"L2", 0, 7, true}};
    int storedWhenHeard = -1;
    // The stored index names the next level before anybody hears of the completion.
    manager.OnLevelCompleted.Subscribe([&] { storedWhenHeard = Statistics::CurrentLevelIndex(); });
    for (const Step& s : steps) {
        EXPECT_EQ(LoadAndWait(manager), s.loads);
        const int before = completed;
        manager.CurrentLevel()->OnLevelCompleted.Raise();
        EXPECT_EQ(storedWhenHeard, s.nextIndex);
        EXPECT_EQ(completed, before + 1);
        EXPECT_EQ(Statistics::CurrentLevelIndex(), s.nextIndex) << s.loads;
        EXPECT_EQ(Statistics::PlayerLevel(), s.playerLevel);
        EXPECT_EQ(Statistics::AllLevelsCompleted(), s.allCompleted);
        // A level that raises its completion twice must not advance the counters twice, or the
        // player would skip a level.
        manager.CurrentLevel()->OnLevelCompleted.Raise();
        EXPECT_EQ(completed, before + 1) << "the manager detached at the first completion";
    }
}

// order[i] is the index stored after completion i. The first two come from the in-order pass; from
// the third on, the list has been finished and the index is drawn.
TEST_F(PrefabLevels, WithTheRandomizerLevelsAfterTheEndAreDrawnWithoutImmediateRepeats) {
    // Fixes the sequence of draws, so the test gives the same result on each run.
    platform::Random::Seed(11);
    auto& manager = Start(true);
    std::vector<int> order;
    for (int i = 0; i < 40; ++i) {
        LoadAndWait(manager);
        manager.CurrentLevel()->OnLevelCompleted.Raise();
        order.push_back(Statistics::CurrentLevelIndex());
    }
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 2);
    EXPECT_TRUE(Statistics::AllLevelsCompleted());
    std::set<int> seen;
    for (std::size_t i = 2; i < order.size(); ++i) {
        ASSERT_GE(order[i], 0);
        ASSERT_LT(order[i], 3);
        seen.insert(order[i]);
        // The check starts at i = 3 because order[2] is the first draw. The 2 before it was
        // reached in order, so nothing is asked of that pair.
        if (i > 2) {
            EXPECT_NE(order[i], order[i - 1]) << "draw " << i;
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

// With one entry there is no other index to draw, so the rule against repeats has to give way.
// Five completions still raise the player level from 1 to 6.
TEST_F(PrefabLevels, ASingleLevelWithTheRandomizerIsAlwaysIndexZero) {
    auto& manager = Start(true, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LoadAndWait(manager), "L0");
        manager.CurrentLevel()->OnLevelCompleted.Raise();
        EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
    }
    EXPECT_EQ(Statistics::PlayerLevel(), 6);
}

// With three levels, a stored 7 loads index 2 without being corrected in storage. Completion then
// restarts the list at 0; a plain remainder, (7 + 1) % 3 = 2, would fail here.
TEST_F(PrefabLevels, AStoredIndexPastTheEndLoadsTheLastLevelAndIsRewrittenOnlyAtCompletion) {
    Statistics::SetCurrentLevelIndex(7);
    auto& manager = Start(false);
    EXPECT_EQ(LoadAndWait(manager), "L2");
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 7);
    manager.CurrentLevel()->OnLevelCompleted.Raise();
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
    EXPECT_TRUE(Statistics::AllLevelsCompleted());
}

TEST_F(PrefabLevels, ANegativeStoredIndexLoadsTheFirstLevel) {
    Statistics::SetCurrentLevelIndex(-4);
    auto& manager = Start(false);
    EXPECT_EQ(LoadAndWait(manager), "L0");
}

// The debug level replaces only what is loaded. The stored 1 still counts as the level being
// played, so completion stores 1 + 1 = 2.
TEST_F(PrefabLevels, TheDebugLevelLoadsWhateverTheIndexAndCompletingItAdvancesFromTheStoredValue) {
    container.isDebug = true;
    Statistics::SetCurrentLevelIndex(1);
    auto& manager = Start(false);
    EXPECT_EQ(LoadAndWait(manager), "Debug");
    manager.CurrentLevel()->OnLevelCompleted.Raise();
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 2);
}

// The plain load reads index 0, and LoadLevel(2) shows L2 without touching that. Completion
// therefore stores 0 + 1 = 1; counting from the loaded id 2 would wrap to 0 instead.
TEST_F(PrefabLevels, LoadingByIdAdvancesFromTheIndexTheLastPlainLoadRead) {
    auto& manager = Start(false);
    LoadAndWait(manager);
    manager.LoadLevel(2);
    world.Tick(0.02f);
    EXPECT_EQ(manager.CurrentLevel()->GetObject().Name(), "L2");
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0) << "a direct load leaves the stored index alone";
    manager.CurrentLevel()->OnLevelCompleted.Raise();
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 1);
}

TEST_F(PrefabLevels, ANewLoadReplacesTheLevelInPlayAtTheEndOfTheFrame) {
    auto& manager = Start(false);
    LoadAndWait(manager);
    Level* first = manager.CurrentLevel();
    // The Ref turns false once the level is destroyed, which the raw pointer can't show.
    platform::Ref<Level> old(first);
    manager.LoadLevel();
    EXPECT_NE(manager.CurrentLevel(), first);
    // The replaced level lives until the end of the frame, so it can still raise events here. The
    // raw pointer must not be used after the Tick below.
    first->OnLevelCompleted.Raise();
    EXPECT_EQ(completed, 0) << "the replaced level is no longer followed";
    world.Tick(0.02f);
    EXPECT_FALSE(old);
    EXPECT_EQ(world.FindObjectsOfType<Level>().size(), 1u);
}

// The first outcome settles the level: a second failure and a late completion are both ignored, so
// neither the index nor the player level moves.
TEST_F(PrefabLevels, AFailureIsForwardedOnceAndTheStoredIndexStays) {
    auto& manager = Start(false);
    LoadAndWait(manager);
    manager.CurrentLevel()->OnLevelLosing.Raise();
    manager.CurrentLevel()->OnLevelLosing.Raise();
    manager.CurrentLevel()->OnLevelCompleted.Raise();
    EXPECT_EQ(notPassed, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 0);
    EXPECT_EQ(Statistics::PlayerLevel(), 1);
}

TEST_F(PrefabLevels, ATemplateWithoutALevelRootIsReportedAndNothingIsAnnounced) {
    // Replaced before Start, whose resize to 1 then keeps this entry.
    container.levels = {TemplateRef("templates/NotALevel.json")};
    auto& manager = Start(false, 1);
    platform::CaptureLog log;
    manager.LoadLevel();
    world.Tick(0.02f);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(manager.CurrentLevel(), nullptr);
    EXPECT_TRUE(log.Contains("NotALevel.json has no Level"));
}

// Builds its own controller instead of calling Start, because the kind has to be chosen before
// EndBuild. The object is given the template manager on purpose: the controller must remove it and
// add the scene manager itself.
TEST_F(PrefabLevels, TheControllerKeepsOnlyTheManagerOfTheChosenKind) {
    SceneObject& o = world.CreateObjectForBuild("Controller", nullptr, nullptr);
    auto* controller = o.AddComponent<LevelManagerController>();
    controller->_baseType = LevelManagerBaseType::Scenes;
    o.AddComponent<PrefabBasedLevelManager>()->_prefabsContainer = &container;
    // Must exist before EndBuild, since the message is logged during that call.
    platform::CaptureLog log;  // no ScenesContainer in these fixtures
    world.EndBuild(o);
    EXPECT_EQ(LevelManagerController::BaseType(), LevelManagerBaseType::Scenes);
    EXPECT_EQ(o.GetComponent<PrefabBasedLevelManager>(), nullptr);
    ASSERT_NE(o.GetComponent<SceneBasedLevelManager>(), nullptr);
    EXPECT_EQ(controller->Current(), o.GetComponent<SceneBasedLevelManager>());
    EXPECT_EQ(controller->GetPrefabBasedLevelManager(), nullptr);
    // These bytes are intended: the game logs the text mis-encoded.
    EXPECT_EQ(log.Count("Íå ñîçäàí ScenesContainer"), 1);
}

// Level scenes loaded next to a host scene, from the fixtures' own build list.
class SceneLevels : public ::testing::Test {
protected:
    // Loads the host scene at build index 0 first, then builds the manager in the world beside it.
    // The container lists three scenes, of which only two are in the build list.
    void SetUp() override {
        Prefs::SetCurrent(&prefs);
        previousRoot = platform::Assets::Root();
        scenes = &platform::SceneManager::Open(world, kLevels);
        scenes->LoadScene(0);
        world.Tick(0.02f);
        for (const char* path : {"scenes/L0.json", "scenes/L1.json", "scenes/Unlisted.json"})
            container._allScenes.push_back(platform::SceneReference{path});
        SceneObject& o = world.CreateObjectForBuild("LevelManagerController", nullptr, nullptr);
        o.AddComponent<LevelManagerController>()->_baseType = LevelManagerBaseType::Scenes;
        manager = o.AddComponent<SceneBasedLevelManager>();
        manager->_scenesContainer = &container;
        world.EndBuild(o);
        manager->OnLevelLoaded.Subscribe([this] { ++loaded; });
        SceneBasedLevelManager::OnSceneChangeProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
        world.Tick(0.02f);
    }
    void TearDown() override {
        scenes = nullptr;
        platform::Assets::SetRoot(previousRoot);
        Prefs::SetCurrent(nullptr);
    }
    // Loading a scene takes several frames, unlike a template, so these tests wait a few frames
    // before they look at the result.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.02f);
    }

    Prefs prefs;
    World world;
    platform::SceneManager* scenes = nullptr;
    ScenesContainer container;
    SceneBasedLevelManager* manager = nullptr;
    std::filesystem::path previousRoot;
    int loaded = 0;
    std::vector<float> progress;
};

TEST_F(SceneLevels, OnlyListedScenesCountAndTheStoredLevelLoadsAdditively) {
    ASSERT_EQ(manager->Scenes().size(), 2u) << "a scene outside the build list is left out";
    EXPECT_EQ(container.GetActiveSceneNames(), (std::vector<std::string>{"scenes/L0.json", "scenes/L1.json"}));
    Statistics::SetCurrentLevelIndex(1);
    manager->LoadLevel();
    EXPECT_EQ(loaded, 0);
    Frames(3);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(manager->CurrentLevel(), nullptr);
    // Container index and build index differ: stored index 1 is scenes/L1.json, which has build
    // index 2 because the host scene takes 0.
    EXPECT_EQ(manager->CurrentLevel()->GetObject().GetScene().BuildIndex(), 2);
    EXPECT_NE(scenes->GetSceneByBuildIndex(0), nullptr) << "the host scene stays";
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
}

// Reloading the same level means two copies of one scene can overlap for a while, so finding the
// level by scene path alone could return the copy that is going away.
TEST_F(SceneLevels, ARestartFindsTheReloadedScenesLevelNotTheUnloadingOne) {
    manager->LoadLevel();
    Frames(3);
    platform::Ref<Level> first(manager->CurrentLevel());
    ASSERT_TRUE(first);
    manager->LoadLevel();
    Frames(4);
    EXPECT_EQ(loaded, 2);
    EXPECT_FALSE(first) << "the old scene is gone";
    ASSERT_NE(manager->CurrentLevel(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Level>().size(), 1u);
    // Shows that the manager listens to the new copy: its completion moves the stored index from 0
    // to 1.
    manager->CurrentLevel()->OnLevelCompleted.Raise();
    EXPECT_EQ(Statistics::CurrentLevelIndex(), 1);
}

// The first scene can't be unloaded when the second load is requested, so it has to be dropped
// later without being announced. Exactly one 1.0 in the progress list shows that the first routine
// didn't also run to its end.
TEST_F(SceneLevels, ALoadAskedForWhileAnotherIsOnItsWayLeavesOneLevelScene) {
    manager->LoadLevel();
    manager->LoadLevel(1);  // before the first scene exists, so nothing can be unloaded yet
    Frames(4);
    EXPECT_EQ(loaded, 1) << "announced for the newest load";
    ASSERT_NE(manager->CurrentLevel(), nullptr);
    EXPECT_EQ(manager->CurrentLevel()->GetObject().GetScene().BuildIndex(), 2);
    EXPECT_EQ(world.FindObjectsOfType<Level>().size(), 1u);
    EXPECT_EQ(scenes->SceneCount(), 2) << "the host and one level scene";
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0f), 1) << "one progress routine at a time";
}

TEST_F(SceneLevels, ASceneWithoutALevelIsReportedAndNothingIsAnnounced) {
    container._allScenes.push_back(platform::SceneReference{"scenes/NoLevel.json"});
    platform::CaptureLog log;
    // The container now holds L0, L1, Unlisted and NoLevel. Unlisted is filtered out, so index 2
    // means NoLevel, and the manager must see an entry added after its start.
    manager->LoadLevel(2);
    Frames(3);
    EXPECT_EQ(loaded, 0);
    // These bytes are intended: the game logs the text mis-encoded.
    EXPECT_EQ(log.Count("Íå íàéäåí êîìïîíåíò Level íà ïîäãðóæàåìîé ñöåíå."), 1);
}

// An unmatched debug path doesn't fall back to the stored level: only the host scene remains. The
// second half shows that this failed request doesn't block a later valid one.
TEST_F(SceneLevels, ADebugPathNamingNoListedSceneLoadsNothing) {
    container._isDebug = true;
    container._debugSceneLevel = "scenes/L7.json";
    manager->LoadLevel();
    Frames(3);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(scenes->SceneCount(), 1);
    container._debugSceneLevel = "scenes/L1.json";
    manager->LoadLevel();
    Frames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(manager->CurrentLevel()->GetObject().GetScene().BuildIndex(), 2);
}

// Twelve draws from four indices empty the bag three times, so the neighbours at draws 3 and 4,
// and at 7 and 8, straddle a refill. Twenty seeds are tried because a single one could avoid
// repeats by luck.
TEST(RandomNoRepeateTest, TheFirstBagIsAPermutationAndNoIndexRepeatsAcrossRefills) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        platform::Random::Seed(seed);
        RandomNoRepeate bag;
        bag.Init(4);
        std::vector<int> draws;
        for (int i = 0; i < 12; ++i) draws.push_back(bag.GetAvailable());
        std::vector<int> first(draws.begin(), draws.begin() + 4);
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3})) << "seed " << seed;
        for (std::size_t i = 1; i < draws.size(); ++i) EXPECT_NE(draws[i], draws[i - 1]) << "seed " << seed;
    }
}

// The argument of GetAvailableAtId is a position in the remaining list, not an index value. A
// refused position returns -1 and leaves the bag unchanged.
TEST(RandomNoRepeateTest, OutOfRangeIdsAndEmptyBags) {
    RandomNoRepeate bag;
    bag.Init(3);
    const auto before = bag.Available();
    EXPECT_EQ(bag.GetAvailableAtId(-1), -1);
    EXPECT_EQ(bag.GetAvailableAtId(3), -1);
    EXPECT_EQ(bag.Available(), before);
    // Position 2 of {0, 1, 2} holds 2, and taking it leaves {0, 1}.
    EXPECT_EQ(bag.GetAvailableAtId(2), 2);
    EXPECT_EQ(bag.Available(), (std::vector<int>{0, 1}));

    RandomNoRepeate empty;
    empty.Init(0);
    EXPECT_EQ(empty.GetAvailable(), -1);

    // A refill holds the last index back; asking for the bag's last position then is refused.
    RandomNoRepeate two;
    two.Init(2);
    // Position 0 is taken twice: first it yields 0 and leaves {1}, then it yields 1 and empties
    // the bag. The refill holds back that 1, leaving only {0}, so position 1 doesn't exist yet.
    two.GetAvailableAtId(0);
    two.GetAvailableAtId(0);
    EXPECT_EQ(two.GetAvailableAtId(1), -1);
    EXPECT_EQ(two.GetAvailableAtId(0), 0) << "1 was last: the new bag starts with 0, then puts 1 back";
    EXPECT_EQ(two.Available(), (std::vector<int>{1}));
}

}  // namespace level_manager_test
