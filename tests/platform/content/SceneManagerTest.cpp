/*
 * Drives a SceneManager through a World whose frames are stepped by hand, and checks which scenes
 * are loaded, what components see when they are created and what is logged when a request cannot
 * be met. A load request changes nothing until the next tick, so the tests look at the state both
 * before and after Frame. SceneTestMarker writes a line to the global g_created from OnCreate,
 * which turns creation order and visibility into strings that can be compared. The asset root is
 * global as well: opening a manager changes it, and the fixture puts it back.
 */
#include "platform/content/SceneManager.h"

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace scene_manager_test {

namespace fs = std::filesystem;
using platform::Assets;
using platform::AsyncOperation;
using platform::CaptureLog;
using platform::Phase;
using platform::Ref;
using platform::Scene;
using platform::SceneManager;
using platform::SceneObject;
using platform::TypeBuilder;
using Names = std::vector<std::string>;

// Lines from SceneTestMarker::OnCreate in the order of creation. It is a global because the scene
// loader makes the components, so a test has no chance to hand them a list.
std::vector<std::string> g_created;

// The component that the fixture scenes attach to their objects. One text and one reference are
// enough to tell whether fields are filled in before OnCreate runs.
class SceneTestMarker : public platform::Component {
public:
    std::string _label;
    Ref<SceneObject> _other;
    // Ties the keys used in scene files to the members that receive their values.
    static void Describe(TypeBuilder<SceneTestMarker>& t) {
        t.Field("_label", &SceneTestMarker::_label).Field("_other", &SceneTestMarker::_other);
    }

protected:
    // Records what a scene coming to life sees: its references, and whether Boot's Loader is still there.
    void OnCreate() override {
        // For a marker labelled "player" that refers to Floor this gives "player other=Floor
        // scene=Game loader=gone"; an empty reference is written as "-". Loader is looked up in
        // the whole world, so "gone" means that the old scene can no longer be found by name.
        g_created.push_back(fmt::format("{} other={} scene={} loader={}", _label, _other ? _other->Name() : "-",
                                        GetObject().GetScene().Name(),
                                        GetObject().GetWorld().Find("Loader") ? "visible" : "gone"));
    }
};
// Registers the type by name, which is how a scene file asks for it.
CANDY_COMPONENT(SceneTestMarker)

class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("candy-scenes") {}
};

// Members are initialised in the order they are declared, and the fixture depends on that: world
// must exist, and the old asset root must be saved, before Open runs for scenes.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override { g_created.clear(); }
    // The root belongs to the whole process, so leaving it changed would alter what later tests
    // load.
    void TearDown() override { Assets::SetRoot(_previousRoot); }

    // The names come in the manager's own order, so one comparison checks both which scenes are
    // loaded and at which index each stands.
    Names Loaded() const {
        Names names;
        for (int i = 0; i < scenes.SceneCount(); ++i) names.push_back(scenes.GetSceneAt(i)->Name());
        return names;
    }
    // One whole frame of 0.02 seconds. Requested loads are carried out in here.
    void Frame() { world.Tick(0.02f); }

    // Normalised and with forward slashes, the form in which the log messages print paths.
    const std::string fixtures = fs::path(CANDY_TEST_FIXTURES).lexically_normal().generic_string();
    fs::path _previousRoot = Assets::Root();  // before the scene manager changes it
    platform::World world;
    SceneManager& scenes = SceneManager::Open(world, CANDY_TEST_FIXTURES);
};

TEST_F(SceneManagerTest, BuildListNamesTheScenes) {
    EXPECT_EQ(scenes.BuildListSize(), 4);
    EXPECT_EQ(scenes.ScenePathByBuildIndex(0), "scenes/Boot.json");
    // Missing.json is listed although there is no such file: the list is read without looking for
    // the scenes it names.
    EXPECT_EQ(scenes.ScenePathByBuildIndex(3), "scenes/Missing.json");
    // An index on either side of the range 0 to 3 gives an empty path.
    EXPECT_EQ(scenes.ScenePathByBuildIndex(4), "");
    EXPECT_EQ(scenes.ScenePathByBuildIndex(-1), "");
    EXPECT_EQ(&SceneManager::Current(), &scenes);
    EXPECT_EQ(Assets::Root(), fs::path(CANDY_TEST_FIXTURES));
}

TEST_F(SceneManagerTest, LoadSceneReplacesTheScenesAtTheNextFrame) {
    ASSERT_TRUE(scenes.LoadScene(0));
    // A new world already has one scene, Untitled, and a load replaces that one too.
    EXPECT_EQ(Loaded(), Names{"Untitled"});
    Frame();
    EXPECT_EQ(Loaded(), Names{"Boot"});
    EXPECT_EQ(&world.ActiveScene(), scenes.GetSceneByBuildIndex(0));
    // A Ref turns empty when its object is destroyed. A raw pointer would dangle and could not be
    // tested later on.
    Ref<SceneObject> loader = world.Find("Loader");
    ASSERT_TRUE(loader);

    ASSERT_TRUE(scenes.LoadScene(1));
    EXPECT_EQ(Loaded(), Names{"Boot"}) << "nothing changes before the next frame";
    EXPECT_TRUE(world.Find("Loader"));
    Frame();
    EXPECT_EQ(Loaded(), Names{"Game"});
    Scene& game = world.ActiveScene();
    EXPECT_EQ(game.Name(), "Game");
    EXPECT_EQ(game.BuildIndex(), 1);
    EXPECT_FALSE(loader) << "the old scene's objects are destroyed by the end of that frame";
    Names roots;
    for (auto* o : game.RootObjects()) roots.push_back(o->Name());
    EXPECT_EQ(roots, (Names{"Player", "Floor", "Crate"}));
    EXPECT_EQ(world.Find("Crate")->GetTransform().Position(), glm::vec3(1, 0, 0));
    EXPECT_NE(world.Find("Floor/Tile"), nullptr);
    // References between root objects are wired before any OnCreate, and the old scene is out of sight by then.
    EXPECT_EQ(g_created, (Names{"boot other=- scene=Boot loader=visible", "player other=Floor scene=Game loader=gone",
                                "prop other=- scene=Game loader=gone"}));
}

TEST_F(SceneManagerTest, LoadSceneFileReadsFilesOutsideTheBuildList) {
    ASSERT_TRUE(scenes.LoadSceneFile("scenes/Extra.json"));
    Frame();
    EXPECT_EQ(Loaded(), Names{"Extra"}) << "named after the file when the scene has no name";
    EXPECT_EQ(world.ActiveScene().BuildIndex(), -1);
    EXPECT_NE(world.Find("ExtraThing"), nullptr);

    // The path is built from the fixture folder instead of being written as in the build list, yet
    // it must be recognised as the same file.
    ASSERT_TRUE(scenes.LoadSceneFile(fs::path(CANDY_TEST_FIXTURES) / "scenes/Game.json"));
    Frame();
    EXPECT_EQ(world.ActiveScene().BuildIndex(), 1) << "a file in the build list gets its index";
    EXPECT_EQ(Loaded(), Names{"Game"});

    // As a command line names it: relative to the working directory, here a fresh folder, so
    // the same words do not also name a file under the assets root.
    const fs::path previous = fs::current_path();
    // The process id keeps two test runs at the same time from sharing this folder.
    const fs::path here = fs::temp_directory_path() / ("candy-cwd-" + std::to_string(::getpid()));
    fs::create_directories(here);
    // The working directory is global to the process. Until it is restored no ASSERT may leave the
    // test, which is why the results are kept in bools and checked only after the cleanup.
    fs::current_path(here);
    // fs::relative measures from the current directory, so this has to come after the change.
    const fs::path fromHere = fs::relative(fs::path(CANDY_TEST_FIXTURES) / "scenes/Boot.json");
    const bool alsoUnderRoot = fs::exists(fs::path(CANDY_TEST_FIXTURES) / fromHere);
    // Only the request is made from the temporary folder. The frame that reads the file runs when
    // the folder is gone, so the manager must have settled the path by now.
    const bool loaded = scenes.LoadSceneFile(fromHere);
    fs::current_path(previous);
    fs::remove_all(here);
    ASSERT_FALSE(alsoUnderRoot);
    ASSERT_TRUE(loaded);
    Frame();
    EXPECT_EQ(Loaded(), Names{"Boot"});
    EXPECT_EQ(world.ActiveScene().BuildIndex(), 0);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveLoads) {
    scenes.LoadScene(0);
    Frame();
    Ref<SceneObject> keeper = &world.CreateObject("Keeper");
    // Other is the control: it is made the same way as Keeper but not marked, so the load has to
    // destroy it.
    Ref<SceneObject> other = &world.CreateObject("Other");
    world.DontDestroyOnLoad(*keeper);
    scenes.LoadScene(1);
    Frame();
    Frame();
    ASSERT_TRUE(keeper);
    EXPECT_FALSE(other);
    EXPECT_EQ(&keeper->GetScene(), &world.PersistentScene());
    EXPECT_EQ(world.Find("Keeper"), keeper.Get());
    EXPECT_EQ(Loaded(), Names{"Game"}) << "the persistent scene is not counted";
}

TEST_F(SceneManagerTest, AsyncLoadCompletesOnALaterFrame) {
    scenes.LoadScene(0);
    Frame();
    // The request is made in the middle of a frame.
    std::shared_ptr<AsyncOperation> op;
    std::int64_t requestedAt = -1;
    std::vector<std::int64_t> completedAt;
    bool builtWhenCompleted = false;
    // The hook runs in each frame but makes only one request, since op is set after that. It holds
    // references to this test's locals, so the world must not be ticked after the test body ends.
    world.AddPhaseHook(Phase::Render, [&] {
        if (op) return;
        requestedAt = world.FrameCount();
        op = scenes.LoadSceneAsync(1);
        op->Completed.Subscribe([&](AsyncOperation& done) {
            EXPECT_EQ(&done, op.get());
            completedAt.push_back(world.FrameCount());
            // Looks for an object of the new scene, to show that Completed is raised after the
            // scene is built and not merely after its file is read.
            builtWhenCompleted = world.Find("Player") != nullptr;
        });
    });
    Frame();
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(op->Progress(), 0.0f);
    EXPECT_TRUE(completedAt.empty());
    EXPECT_EQ(Loaded(), Names{"Boot"});

    Frame();
    // One entry, one frame on: a request made in frame 5 must give exactly {6}.
    EXPECT_EQ(completedAt, std::vector<std::int64_t>{requestedAt + 1});
    EXPECT_TRUE(builtWhenCompleted);
    EXPECT_TRUE(op->Succeeded());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(Loaded(), (Names{"Boot", "Game"})) << "additive";
    EXPECT_EQ(world.ActiveScene().Name(), "Boot") << "an additive load leaves the active scene";
    EXPECT_EQ(scenes.GetSceneByBuildIndex(1), scenes.GetSceneAt(1));
    Frame();
    EXPECT_EQ(completedAt.size(), 1u) << "raised once";

    // With false the load replaces instead of adding, so Boot and Game both make way for the Boot
    // loaded here.
    auto replace = scenes.LoadSceneAsync(0, false);
    EXPECT_FALSE(replace->IsDone());
    Frame();
    EXPECT_TRUE(replace->Succeeded());
    EXPECT_EQ(Loaded(), Names{"Boot"});
    EXPECT_EQ(&world.ActiveScene(), scenes.GetSceneAt(0));
}

TEST_F(SceneManagerTest, AsyncUnloadHidesAtOnceAndCompletesLater) {
    scenes.LoadScene(0);
    Frame();
    scenes.LoadSceneAsync(1);
    Frame();
    Scene* game = scenes.GetSceneByBuildIndex(1);
    ASSERT_NE(game, nullptr);
    Ref<SceneObject> player = world.Find("Player");
    ASSERT_TRUE(player);

    int calls = 0;
    auto op = scenes.UnloadSceneAsync(*game);
    op->Completed.Subscribe([&](AsyncOperation&) { ++calls; });
    EXPECT_EQ(Loaded(), Names{"Boot"});
    EXPECT_EQ(world.Find("Player"), nullptr);
    EXPECT_EQ(scenes.GetSceneByBuildIndex(1), nullptr);
    EXPECT_TRUE(player) << "hidden, not yet destroyed";
    EXPECT_FALSE(op->IsDone());
    // Destruction and completion are a frame apart: this frame destroys the objects with no
    // callback yet, and the next one raises Completed.
    Frame();
    EXPECT_FALSE(player);
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(op->Succeeded());

    CaptureLog log;
    // A refused request still returns an operation, so the caller can wait for it as usual. It is
    // not done at once and ends without success at the next frame.
    auto refused = scenes.UnloadSceneAsync(world.PersistentScene());
    EXPECT_EQ(log.Count("UnloadSceneAsync: scene \"DontDestroyOnLoad\" is the persistent scene"), 1);
    EXPECT_FALSE(refused->IsDone());
    Frame();
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->Succeeded());
    EXPECT_EQ(Loaded(), Names{"Boot"});
}

TEST_F(SceneManagerTest, BadRequestsLogAndChangeNothing) {
    scenes.LoadScene(0);
    Frame();
    Ref<SceneObject> loader = world.Find("Loader");
    struct Case {
        const char* name;
        std::function<bool()> request;
        bool accepted;  // the fault shows only when the file is read, at the frame start
        std::string expected;
    };
    // The accepted flag depends on when a fault is found. An index is checked against the list at
    // once, and so is whether a directly named file exists, but a listed file is not opened before
    // the frame. Nope.json is therefore refused on request, while Missing.json is accepted and
    // fails later.
    const std::vector<Case> cases = {
        {"index below the list", [&] { return scenes.LoadScene(-1); }, false,
         "LoadScene: build index -1 is outside the build list (4 scenes in " + fixtures + "/build.json)"},
        {"index past the list", [&] { return scenes.LoadScene(4); }, false,
         "LoadScene: build index 4 is outside the build list"},
        {"broken scene file", [&] { return scenes.LoadScene(2); }, true,
         fixtures + "/scenes/Broken.json: objects[1].components[0].fields._label: expected a string, got integer"},
        {"scene file missing", [&] { return scenes.LoadScene(3); }, true,
         fixtures + "/scenes/Missing.json: no such file"},
        {"no such file", [&] { return scenes.LoadSceneFile("scenes/Nope.json"); }, false,
         "LoadSceneFile: " + fixtures + "/scenes/Nope.json: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of 1 below belongs to this request alone.
        CaptureLog log;
        EXPECT_EQ(c.request(), c.accepted);
        Frame();
        EXPECT_EQ(log.CountContaining(c.expected), 1);
        EXPECT_EQ(Loaded(), Names{"Boot"});
        // The name Boot alone could also come from a reload; the living object shows that the
        // scene was left untouched.
        EXPECT_TRUE(loader);
    }

    CaptureLog log;
    auto outside = scenes.LoadSceneAsync(9);
    auto broken = scenes.LoadSceneAsync(2);
    EXPECT_TRUE(log.Contains("LoadSceneAsync: build index 9 is outside the build list"));
    Frame();
    // An index outside the list and a broken file reach the caller in the same way: the operation
    // is done but has not succeeded.
    for (auto* op : {outside.get(), broken.get()}) {
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
    }
    EXPECT_NE(broken->Error().find("Broken.json: objects[1]"), std::string::npos) << broken->Error();
    EXPECT_EQ(Loaded(), Names{"Boot"});
}

TEST_F(SceneManagerTest, ASceneFileWithANumberTooLargeIsNamed) {
    TempDir dir;
    std::ofstream(dir.Path() / "Huge.json")
        << "{\"name\": \"Huge\", \"objects\": [\n  {\"name\": \"A\", \"scale\": [1, 1, 2e999]}]}";
    const Names before = Loaded();
    CaptureLog log;
    // The request is accepted because the file exists; its content is read only in the frame.
    ASSERT_TRUE(scenes.LoadSceneFile(dir.Path() / "Huge.json"));
    Frame();
    EXPECT_EQ(
        log.CountContaining(dir.Path().lexically_normal().generic_string() +
                            "/Huge.json: malformed JSON: number overflow at line 2, column 33: 2e999 is too large"),
        1);
    EXPECT_EQ(Loaded(), before);
}

TEST_F(SceneManagerTest, BrokenBuildListIsReported) {
    // An empty optional means that no build.json is written at all. The other cases put exactly
    // one fault into the file.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "build.json: no such file"},
        {R"({"scenes": [)", "build.json: malformed JSON: "},
        {R"({"scenes": "scenes/Boot.json"})", "build.json: scenes: expected an array, got string"},
        {R"({"scenes": ["scenes/Boot.json", 2]})", "build.json: scenes[1]: expected a string, got integer"},
        {R"({"scene": []})", "build.json: scene: unknown key"},
        {"{\"scenes\": [\"scenes/Boot.json\"],\n \"x\": -1e999}",
         "build.json: malformed JSON: number overflow at line 2, column 7: -1e999 is too large for a double"},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(expected);
        TempDir dir;
        if (content) std::ofstream(dir.Path() / "build.json") << *content;
        CaptureLog log;
        // Opens another manager on the fixture's world for each folder. This moves the asset root
        // each time, and TearDown restores the root saved at the start.
        SceneManager& manager = SceneManager::Open(world, dir.Path());
        EXPECT_EQ(log.CountContaining(dir.Path().lexically_normal().generic_string() + "/" + expected), 1);
        // A list that cannot be read counts as empty, so even index 0 is refused.
        EXPECT_EQ(manager.BuildListSize(), 0);
        EXPECT_FALSE(manager.LoadScene(0));
    }
}

}  // namespace scene_manager_test
